#pragma once

#include <QDate>
#include <QDateEdit>

class QKeyEvent;
class TDateCalendar;

// A date box with a drop-down calendar (optionally with a Today button). It
// can also be empty: a null date shows a blank box.
class TDateCombo : public QDateEdit
{
    Q_OBJECT

public:
    explicit TDateCombo(QWidget *parent = nullptr);

    TDateCalendar *Calendar() const { return m_calendar; }
    void SetShowTodayButton(bool on);
    bool ShowTodayButton() const;

    // Null when the box is blank.
    QDate Date() const;
    void SetDate(const QDate &date);
    bool IsNull() const { return date() == minimumDate(); }

signals:
    // Before the box handles a key; accepting the event consumes the key.
    void KeyDown(QKeyEvent *event);

protected:
    bool event(QEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    bool focusNextPrevChild(bool next) override;

private:
    TDateCalendar *m_calendar;
};
