#pragma once

#include "FilterCondition.h"
#include "GridColumn.h"
#include "GridTableView.h"

#include <QFrame>
#include <QList>
#include <QPointer>
#include <QString>

class QMenu;
class QScrollBar;
class QTableView;

class TDataSetModel;
class TDBNavigator;
class TDataSource;
class TGridFilterHeader;
class TGridFilterModel;
class TGridFooter;
class TGridRowDelegate;
class TGridStyle;
class TGridSummaries;

// Read-only data grid over a data source: whole-row selection that follows the
// data set's current row and moves it, even/odd row styles, a filter row under
// the column header and a footer of per-column summaries over the rows the
// filter row leaves visible.
class TDBGrid : public QFrame
{
    Q_OBJECT

public:
    explicit TDBGrid(QWidget *parent = nullptr);
    ~TDBGrid() override;

    void SetDataSource(TDataSource *source);
    TDataSource *DataSource() const;

    void SetColumns(const QList<TGridColumn> &columns);
    const QList<TGridColumn> &Columns() const;
    // The width a column needs: its Width, caption, widest text and footer,
    // in the fonts the grid has now.
    int NeededWidth(int column) const;
    int ColumnIndex(const QString &fieldName) const; // case-insensitive; -1 when absent

    void SetRowStyles(TGridStyle *even, TGridStyle *odd);

    void SetFilterRowVisible(bool visible);
    bool FilterRowVisible() const;
    // The text of a column's filter cell, as the operator types it.
    void SetFilterText(int column, const QString &text);
    QString FilterText(int column) const;
    void ClearFilter();
    // The active conditions in words, or "<Filter is Empty>" (both translatable).
    QString FilterDescription() const;
    // The operators that fit the column, "(All)" first; choosing one rewrites
    // the column's filter text. The caller owns the menu.
    QMenu *CreateOperatorMenu(int column, QWidget *parent = nullptr);

    void SetFooterVisible(bool visible);
    bool FooterVisible() const;
    QString FooterText(int column) const;
    double FooterValue(int column) const;

    // The navigator under the rows: first, prior, next and last over the
    // rows shown. Hidden until asked for.
    void SetNavigatorVisible(bool visible);
    bool NavigatorVisible() const;
    TDBNavigator *Navigator() const { return m_navigator; }

    // Shown on a right click in the rows; not owned.
    void SetPopupMenu(QMenu *menu);

    // Data-set row of the selected grid row; -1 when none is selected.
    int SelectedRow() const;

    QTableView *View() const { return m_view; }
    TDataSetModel *Model() const { return m_model; }
    TGridFilterModel *FilterModel() const { return m_filter; }
    TGridFilterHeader *FilterHeader() const { return m_header; }

signals:
    void DoubleClicked();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void changeEvent(QEvent *event) override;

private:
    void FitColumns();
    void ApplyFilter();
    void UpdateFilterToolTip();
    void UpdateFooter();
    void SyncSelection(bool layoutFirst);
    void OnCurrentChanged(const QModelIndex &current);
    void ShowPopup(const QPoint &pos);
    QString ComposeFilter(int column, TFilterCondition::Op op, const QString &operand) const;

    TDataSetModel *m_model;
    TGridFilterModel *m_filter;
    TGridSummaries *m_summaries;
    TGridTableView *m_view;
    TGridFilterHeader *m_header;
    TGridRowDelegate *m_delegate;
    TGridFooter *m_footer;
    QScrollBar *m_hscroll;
    TDBNavigator *m_navigator;
    QPointer<QMenu> m_popup;
    QPointer<TGridStyle> m_even;
    QPointer<TGridStyle> m_odd;
    int m_syncing = 0; // while the rows change, selection moves come from Qt, not the operator
};
