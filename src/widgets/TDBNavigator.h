#pragma once

#include <QPointer>
#include <QWidget>

#include "DataSource.h"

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

    QToolButton *Button(TNavigatorButton which) const;
    // Does the button's move, when the button is enabled.
    void Click(TNavigatorButton which);

private:
    void Move(TNavigatorButton which);
    void UpdateButtons();
    void Retranslate();

    QPointer<TDataSource> m_source;
    QToolButton *m_buttons[4];
};
