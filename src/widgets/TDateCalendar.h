#pragma once

#include <QCalendarWidget>

class QPushButton;

// Drop-down calendar of the date boxes, with an optional button that picks
// today's date. Its caption is the toolkit text "Today".
class TDateCalendar : public QCalendarWidget
{
    Q_OBJECT

public:
    explicit TDateCalendar(QWidget *parent = nullptr);

    void SetTodayButtonVisible(bool on);
    bool TodayButtonVisible() const;
    QPushButton *TodayButton() const { return m_today; }

protected:
    void showEvent(QShowEvent *event) override;

private:
    void Retranslate();

    QPushButton *m_today;
};
