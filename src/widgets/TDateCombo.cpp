#include "TDateCombo.h"

#include "KeyDown.h"
#include "TDateCalendar.h"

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
