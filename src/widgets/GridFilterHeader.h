#pragma once

#include <QHeaderView>
#include <QList>
#include <QPoint>
#include <QString>

class QLabel;
class QLineEdit;

// Column header with a filter row under it: one line edit per column in a
// strip kept free by the header's bottom viewport margin, moved with the
// sections on resize and scroll. While every edit is empty and none has the
// focus, the strip shows the "Click here to define a filter" hint.
class TGridFilterHeader : public QHeaderView
{
    Q_OBJECT

public:
    explicit TGridFilterHeader(QWidget *parent = nullptr);

    void SetFilterVisible(bool visible);
    bool FilterVisible() const { return m_filterVisible; }
    QString FilterText(int column) const;
    void SetFilterText(int column, const QString &text);
    void ClearFilters();
    QLineEdit *FilterEdit(int column) const; // nullptr when out of range
    void SetFilterToolTip(const QString &text);
    QLabel *Hint() const { return m_hint; }

    QSize sizeHint() const override;

signals:
    void FilterChanged(int column, const QString &text);
    void OperatorMenuRequested(int column, const QPoint &globalPos);

public slots:
    void PlaceFilters();

protected:
    void updateGeometries() override;
    // Without highlighted sections a new current row changes nothing here.
    QRegion visualRegionForSelection(const QItemSelection &selection) const override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    int FilterHeight() const;
    void SyncEdits();
    void UpdateHint();
    void UpdateTexts();

    QList<QLineEdit *> m_edits;
    QLabel *m_hint;
    bool m_filterVisible = true;
};
