#pragma once

#include <QKeyEvent>

// Offers a key to a control's KeyDown handlers before the control handles
// it (`emitKeyDown` emits the signal). True when a handler accepted the event,
// which then must not reach the control.
template <typename Emit>
bool KeyDownConsumed(QKeyEvent *event, Emit emitKeyDown)
{
    event->ignore();
    emitKeyDown();
    if (event->isAccepted())
        return true;
    event->accept();
    return false;
}
