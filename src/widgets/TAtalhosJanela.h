#pragma once

#include <QList>
#include <QObject>
#include <QPointer>

class QKeyEvent;
class QShortcut;
class QWidget;

// Gives a window's commands their keys from every control of the window:
// an edit box would otherwise keep Ctrl+Z, Ctrl+Del and the like for its own
// text editing. Only enabled commands win; a disabled one leaves the key to
// the control.
class TAtalhosJanela : public QObject
{
    Q_OBJECT

public:
    explicit TAtalhosJanela(QWidget *janela);
    ~TAtalhosJanela() override;

    // True when an enabled command or shortcut of the window answers the key.
    bool DaJanela(const QKeyEvent *key) const;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    const QList<QPointer<QShortcut>> &Atalhos() const;

    QPointer<QWidget> m_janela;
    // The window's shortcuts, searched again only after a child came or went:
    // a scanner's every key would otherwise walk the whole window.
    mutable QList<QPointer<QShortcut>> m_atalhos;
    mutable bool m_atalhosEmDia = false;
};
