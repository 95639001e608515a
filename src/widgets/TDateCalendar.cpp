#include "TDateCalendar.h"

#include "TextosToolkit.h"

#include <QBoxLayout>
#include <QDate>
#include <QPushButton>

#include <algorithm>

TDateCalendar::TDateCalendar(QWidget *parent)
    : QCalendarWidget(parent), m_today(new QPushButton(this))
{
    setVerticalHeaderFormat(QCalendarWidget::NoVerticalHeader);
    m_today->setFocusPolicy(Qt::NoFocus);
    // The calendar stacks its navigation bar and day grid in a box layout;
    // the button goes under them.
    if (auto *box = qobject_cast<QBoxLayout *>(layout()))
        box->addWidget(m_today, 0, Qt::AlignHCenter);
    // The date box's pop-up takes `clicked` as the choice and closes.
    connect(m_today, &QPushButton::clicked, this, [this] {
        const QDate today = QDate::currentDate();
        setSelectedDate(today);
        emit clicked(today);
    });
    connect(TTextosToolkit::Instancia(), &TTextosToolkit::Alterados, this, &TDateCalendar::Retranslate);
    Retranslate();
}

void TDateCalendar::SetTodayButtonVisible(bool on)
{
    m_today->setVisible(on);
}

bool TDateCalendar::TodayButtonVisible() const
{
    return !m_today->isHidden();
}

int TDateCalendar::TodayHeight() const
{
    if (m_today->isHidden())
        return 0;
    return m_today->sizeHint().height() + std::max(0, layout() ? layout()->spacing() : 0);
}

QSize TDateCalendar::sizeHint() const
{
    return QCalendarWidget::sizeHint() + QSize(0, TodayHeight());
}

QSize TDateCalendar::minimumSizeHint() const
{
    return QCalendarWidget::minimumSizeHint() + QSize(0, TodayHeight());
}

void TDateCalendar::showEvent(QShowEvent *event)
{
    // A blank box holds the lowest date; open on this month instead of that
    // one, without choosing anything.
    if (selectedDate() == minimumDate()) {
        const QDate today = QDate::currentDate();
        setCurrentPage(today.year(), today.month());
    }
    QCalendarWidget::showEvent(event);
}

void TDateCalendar::Retranslate()
{
    m_today->setText(TTextosToolkit::Texto(QStringLiteral("Today")));
}
