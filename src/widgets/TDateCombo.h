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
    // What was typed is no date; the box keeps the date it had.
    void DataInvalida();

protected:
    bool event(QEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void focusInEvent(QFocusEvent *event) override;
    void focusOutEvent(QFocusEvent *event) override;
    bool focusNextPrevChild(bool next) override;
    // The box is typed into as a whole ("15012020", "15/01/2020"), not
    // section by section; the date is taken when the box is left or on Enter.
    QValidator::State validate(QString &input, int &pos) const override;
    void fixup(QString &input) const override;
    QDateTime dateTimeFromText(const QString &text) const override;

private:
    // Tells DataInvalida when the typed text will not be taken.
    void CheckTyped();

    TDateCalendar *m_calendar;
    // A key has been typed since the box took the focus: the next keys add
    // to what was typed instead of replacing the date shown.
    bool m_typing = false;
};
