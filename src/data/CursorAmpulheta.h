#pragma once

#include <QCursor>
#include <QGuiApplication>

// Hourglass for the life of the object; the arrow comes back on every path.
class TCursorAmpulheta
{
public:
    TCursorAmpulheta()
    {
        if (qobject_cast<QGuiApplication *>(QCoreApplication::instance()))
            QGuiApplication::setOverrideCursor(Qt::WaitCursor);
        else
            m_ativo = false;
    }
    ~TCursorAmpulheta()
    {
        if (m_ativo)
            QGuiApplication::restoreOverrideCursor();
    }
    TCursorAmpulheta(const TCursorAmpulheta &) = delete;
    TCursorAmpulheta &operator=(const TCursorAmpulheta &) = delete;

private:
    bool m_ativo = true;
};
