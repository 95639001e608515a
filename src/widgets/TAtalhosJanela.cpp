/*
 * Watches key events application-wide and lets the window's enabled actions and shortcuts take a
 * key before the focused control does. A ShortcutOverride from a widget of the window is checked
 * against the window's actions and its cached QShortcut children; on a match the event is ignored
 * so the shortcut map runs the command. A child added or removed anywhere marks the cache stale
 * until the next key.
 */
#include "TAtalhosJanela.h"

#include <QAction>
#include <QApplication>
#include <QKeyEvent>
#include <QShortcut>
#include <QWidget>

TAtalhosJanela::TAtalhosJanela(QWidget *janela)
    : QObject(janela), m_janela(janela)
{
    // Installed on the application so the ShortcutOverride of any focused child passes through
    // here; the destructor removes it.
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
    // The key and its modifiers are compared as one sequence, so Ctrl+Z matches only Ctrl+Z.
    const QKeySequence tecla(key->keyCombination());
    // A shortcut whose parent widget is disabled does not fire; a non-widget parent counts as
    // active.
    const auto ativa = [](const QWidget *dono) { return dono == nullptr || dono->isEnabled(); };
    for (const QAction *action : m_janela->actions())
        if (action->isEnabled() && action->shortcuts().contains(tecla))
            return true;
    for (const QPointer<QShortcut> &atalho : Atalhos())
        if (atalho && atalho->isEnabled() && ativa(qobject_cast<QWidget *>(atalho->parent())) && atalho->keys().contains(tecla))
            return true;
    return false;
}

const QList<QPointer<QShortcut>> &TAtalhosJanela::Atalhos() const
{
    if (!m_atalhosEmDia) {
        m_atalhos.clear();
        for (QShortcut *atalho : m_janela->findChildren<QShortcut *>())
            m_atalhos << atalho;
        m_atalhosEmDia = true;
    }
    return m_atalhos;
}

bool TAtalhosJanela::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::ChildAdded || event->type() == QEvent::ChildRemoved) {
        m_atalhosEmDia = false;
        return false;
    }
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
