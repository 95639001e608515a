#pragma once

#include "GridColumn.h"

#include "FieldDef.h"

#include <QDate>
#include <QString>
#include <QVariant>

#include <optional>

// One column's condition as typed in a grid's filter row. A leading "=",
// "<>", "<", ">", "<=" or ">=" compares with the rest of the text, read as a
// number or date for such columns. Without an operator a text column matches
// by the column's TTextMatch ("abc*" always means begins with, "*abc"
// contains), and a number
// or date column matches the value typed, or, when the text is no number or
// date, any cell whose shown text contains it. An operator with an operand
// that does not convert matches no row.
class TFilterCondition
{
public:
    enum class Op { Contains, BeginsWith, Equal, NotEqual, Less, LessEqual, Greater, GreaterEqual };

    // nullopt when the text sets no condition (blank, or an operator alone).
    static std::optional<TFilterCondition> Parse(const QString &text, TFieldType type,
                                                 TTextMatch match = TTextMatch::Contains);

    bool Matches(const QVariant &value, const QString &shownText) const;

    Op Operator() const { return m_op; }
    const QString &Operand() const { return m_operand; }
    // "<caption> <operator name> <operand>" in the toolkit's current texts.
    QString Describe(const QString &caption) const;

    static QString OperatorId(Op op); // the English name, TTextosToolkit's key
    static QString OperatorPrefix(Op op); // what the filter row shows before the operand

private:
    TFilterCondition(Op op, TFieldType type, const QString &operand);

    Op m_op;
    TFieldType m_type;
    QString m_operand;
    bool m_converted = false;
    double m_number = 0;
    QDate m_date;
};
