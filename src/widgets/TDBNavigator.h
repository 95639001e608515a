#pragma once

#include <QPointer>
#include <QWidget>

#include "DataSource.h"

class QAbstractItemView;
class QToolButton;

enum class TNavigatorButton { First, Prior, Next, Last };

// Record navigator on a data source: first, prior, next and last buttons,
// each enabled when the current position allows its move.
class TDBNavigator : public QWidget
{
    Q_OBJECT

public:
    explicit TDBNavigator(QWidget *parent = nullptr);

    void SetDataSource(TDataSource *source);
    TDataSource *DataSource() const { return m_source; }
    // A grid's navigator moves over the rows the view shows (its filter may
    // hide some) instead of the data set's; the data source is then unused.
    void SetView(QAbstractItemView *view);

    QToolButton *Button(TNavigatorButton which) const;
    // Does the button's move, when the button is enabled.
    void Click(TNavigatorButton which);

private:
    void Move(TNavigatorButton which);
    void UpdateButtons();
    void Retranslate();

    QPointer<TDataSource> m_source;
    QPointer<QAbstractItemView> m_view;
    QToolButton *m_buttons[4];
};
