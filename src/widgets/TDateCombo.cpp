#include "TDateCombo.h"

#include "DataDigitada.h"
#include "Field.h"
#include "KeyDown.h"
#include "TDateCalendar.h"

#include <QEvent>
#include <QLineEdit>

TDateCombo::TDateCombo(QWidget *parent)
    : QDateEdit(parent), m_calendar(new TDateCalendar(this))
{
    setDisplayFormat(TField::DateFormat());
    // Half a typed date is no date: it is read when the clerk is done.
    setKeyboardTracking(false);
    setCalendarPopup(true);
    setCalendarWidget(m_calendar);
    // The lowest date stands for "no date" and shows as a blank box.
    setMinimumDate(QDate(1753, 1, 1));
    setSpecialValueText(QStringLiteral(" "));
    SetDate(QDate());
}

void TDateCombo::SetShowTodayButton(bool on)
{
    m_calendar->SetTodayButtonVisible(on);
}

bool TDateCombo::ShowTodayButton() const
{
    return m_calendar->TodayButtonVisible();
}

QDate TDateCombo::Date() const
{
    return IsNull() ? QDate() : date();
}

void TDateCombo::SetDate(const QDate &date)
{
    m_typing = false;
    setDate(date.isValid() ? date : minimumDate());
}

void TDateCombo::keyPressEvent(QKeyEvent *event)
{
    // What Enter runs (a search) reads the date just typed.
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        if (m_typing) {
            CheckTyped();
            interpretText();
        }
        m_typing = false;
    }
    if (KeyDownConsumed(event, [&] { emit KeyDown(event); }))
        return;
    const bool atalho = event->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier);
    const bool apaga = event->key() == Qt::Key_Backspace || event->key() == Qt::Key_Delete;
    const bool texto = !event->text().isEmpty() && event->text().at(0).isPrint();
    if (!atalho && (texto || apaga)) {
        // The date's sections would take a separator as a move to the next
        // control; here it is only typed. The first key replaces the date
        // shown (Backspace blanks it).
        if (!m_typing)
            lineEdit()->selectAll();
        m_typing = true;
        QAbstractSpinBox::keyPressEvent(event);
        return;
    }
    QDateEdit::keyPressEvent(event);
}

void TDateCombo::focusInEvent(QFocusEvent *event)
{
    m_typing = false;
    QDateEdit::focusInEvent(event);
}

void TDateCombo::focusOutEvent(QFocusEvent *event)
{
    if (m_typing)
        CheckTyped();
    m_typing = false;
    QDateEdit::focusOutEvent(event);
}

void TDateCombo::CheckTyped()
{
    QString texto = lineEdit()->text();
    int pos = 0;
    if (validate(texto, pos) != QValidator::Acceptable)
        emit DataInvalida();
}

QValidator::State TDateCombo::validate(QString &input, int &) const
{
    QDate lida;
    switch (Ler_Data_Digitada(input, displayFormat(), &lida)) {
    case TDataDigitada::Vazia:
        return QValidator::Acceptable;
    case TDataDigitada::Valida:
        // The lowest date stands for a blank box; none below it is taken.
        return lida > minimumDate() && lida <= maximumDate() ? QValidator::Acceptable : QValidator::Intermediate;
    case TDataDigitada::Incompleta:
        return QValidator::Intermediate;
    case TDataDigitada::Invalida:
        break;
    }
    return QValidator::Invalid;
}

void TDateCombo::fixup(QString &) const
{
    // A date that cannot be read is not guessed: the box keeps its date.
}

QDateTime TDateCombo::dateTimeFromText(const QString &text) const
{
    QDate lida;
    if (Ler_Data_Digitada(text, displayFormat(), &lida) != TDataDigitada::Valida)
        lida = minimumDate();
    return lida.startOfDay();
}

bool TDateCombo::event(QEvent *event)
{
    // Tab leaves the box at once instead of walking day, month and year.
    if (event->type() == QEvent::KeyPress) {
        auto *key = static_cast<QKeyEvent *>(event);
        const bool semAtalho = !(key->modifiers() & (Qt::ControlModifier | Qt::AltModifier));
        if (semAtalho && (key->key() == Qt::Key_Tab || key->key() == Qt::Key_Backtab)) {
            const bool proximo = key->key() == Qt::Key_Tab && !(key->modifiers() & Qt::ShiftModifier);
            focusNextPrevChild(proximo);
            return true;
        }
    }
    return QDateEdit::event(event);
}

bool TDateCombo::focusNextPrevChild(bool next)
{
    return QWidget::focusNextPrevChild(next);
}
