#pragma once

#include <QPlainTextEdit>

#include "TDataAware.h"

class QKeyEvent;

// Multi-line edit of a text field of the current record; typing writes into
// the record buffer.
class TDBMemo : public QPlainTextEdit, public TDataAware
{
    Q_OBJECT

public:
    explicit TDBMemo(QWidget *parent = nullptr);

    // Letters forced to upper case as they are typed or pasted.
    void SetUpperCase(bool on) { m_upperCase = on; }
    bool UpperCase() const { return m_upperCase; }

    // Off: Enter never puts a line break into the text; the key goes on to
    // the KeyDown handlers and the window. Tab always leaves the memo.
    void SetWantReturns(bool on) { m_wantReturns = on; }
    bool WantReturns() const { return m_wantReturns; }

signals:
    // Before the memo handles a key; accepting the event consumes the key.
    void KeyDown(QKeyEvent *event);

protected:
    void keyPressEvent(QKeyEvent *event) override;
    void insertFromMimeData(const QMimeData *source) override;

private:
    void Load();
    void Store();

    bool m_upperCase = false;
    bool m_wantReturns = true;
    bool m_loading = false;
};
