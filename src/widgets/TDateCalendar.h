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

    // Room for the Today button too: the pop-up is sized by these, and
    // without it the last week would be squeezed out of sight.
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void showEvent(QShowEvent *event) override;

private:
    void Retranslate();
    int TodayHeight() const;

    QPushButton *m_today;
};
