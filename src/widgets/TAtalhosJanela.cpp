#include "TAtalhosJanela.h"

#include <QAction>
#include <QApplication>
#include <QKeyEvent>
#include <QShortcut>
#include <QWidget>

TAtalhosJanela::TAtalhosJanela(QWidget *janela)
    : QObject(janela), m_janela(janela)
{
    qApp->installEventFilter(this);
}

TAtalhosJanela::~TAtalhosJanela()
{
    qApp->removeEventFilter(this);
}

bool TAtalhosJanela::DaJanela(const QKeyEvent *key) const
{
    if (!m_janela)
        return false;
    const QKeySequence tecla(key->keyCombination());
    const auto ativa = [](const QWidget *dono) { return dono == nullptr || dono->isEnabled(); };
    for (const QAction *action : m_janela->actions())
        if (action->isEnabled() && action->shortcuts().contains(tecla))
            return true;
    for (const QShortcut *atalho : m_janela->findChildren<QShortcut *>())
        if (atalho->isEnabled() && ativa(qobject_cast<QWidget *>(atalho->parent())) && atalho->keys().contains(tecla))
            return true;
    return false;
}

bool TAtalhosJanela::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() != QEvent::ShortcutOverride || !watched->isWidgetType() || !m_janela)
        return false;
    if (static_cast<QWidget *>(watched)->window() != m_janela)
        return false;
    if (!DaJanela(static_cast<QKeyEvent *>(event)))
        return false;
    // Not delivered, and not accepted: the shortcut map runs the command.
    event->ignore();
    return true;
}
