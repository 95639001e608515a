/*
 * Multi-line field edit: text changes are written to the record unless a load is under way, with
 * key and paste handling for upper case and Enter.
 */
#include "TDBMemo.h"

#include "Field.h"
#include "KeyDown.h"

#include <QMimeData>
#include <QScopedValueRollback>

TDBMemo::TDBMemo(QWidget *parent)
    : QPlainTextEdit(parent), TDataAware(this)
{
    setTabChangesFocus(true);
    connect(DataLink(), &TFieldDataLink::DataChanged, this, &TDBMemo::Load);
    connect(this, &QPlainTextEdit::textChanged, this, &TDBMemo::Store);
}

void TDBMemo::Load()
{
    const TField *field = Field();
    const QString text = field ? field->AsString() : QString();
    if (toPlainText() == text)
        return;
    // setPlainText emits textChanged; the flag keeps Store from writing the loaded text straight
    // back.
    const QScopedValueRollback<bool> loading(m_loading, true);
    setPlainText(text);
}

void TDBMemo::Store()
{
    if (m_loading || isReadOnly())
        return;
    if (DataLink()->WriteText(toPlainText()) == TFieldDataLink::TWrite::NotEditable)
        Load();
}

void TDBMemo::keyPressEvent(QKeyEvent *event)
{
    if (KeyDownConsumed(event, [&] { emit KeyDown(event); }))
        return;
    // With returns off, the ignored Enter goes on to the parent instead of breaking a line.
    if (!m_wantReturns && (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter)) {
        event->ignore();
        return;
    }
    const QString upper = event->text().toUpper();
    if (m_upperCase && upper != event->text()) {
        // A copy of the key with its text in upper case; key code, modifiers and repeat stay, so
        // only the inserted characters change.
        QKeyEvent raised(event->type(), event->key(), event->modifiers(), upper, event->isAutoRepeat(),
                         ushort(event->count()));
        QPlainTextEdit::keyPressEvent(&raised);
        return;
    }
    QPlainTextEdit::keyPressEvent(event);
}

void TDBMemo::insertFromMimeData(const QMimeData *source)
{
    if (m_upperCase && source->hasText())
        insertPlainText(source->text().toUpper());
    else
        QPlainTextEdit::insertFromMimeData(source);
}
