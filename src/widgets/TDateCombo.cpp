#include "TDateCombo.h"

#include "KeyDown.h"
#include "TDateCalendar.h"

#include <QEvent>

TDateCombo::TDateCombo(QWidget *parent)
    : QDateEdit(parent), m_calendar(new TDateCalendar(this))
{
    setDisplayFormat(QStringLiteral("dd/MM/yyyy"));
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
    setDate(date.isValid() ? date : minimumDate());
}

void TDateCombo::keyPressEvent(QKeyEvent *event)
{
    if (KeyDownConsumed(event, [&] { emit KeyDown(event); }))
        return;
    QDateEdit::keyPressEvent(event);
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
