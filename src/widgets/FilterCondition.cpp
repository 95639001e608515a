/*
 * Turns the text typed into one column of a grid's filter row into a condition, and tests cells
 * against it. Parse picks the operator from a leading prefix, from a leading or trailing '*', or
 * from the column's default match. The private constructor converts the operand once to a number
 * or date and records in m_converted whether that worked. Matches then compares each cell's value
 * with the converted operand, or, for Contains and BeginsWith, the cell's shown text with the raw
 * operand. OperatorId, OperatorPrefix and Describe turn an operator back into the words and
 * symbols the filter row shows.
 */
#include "FilterCondition.h"

#include "DataDigitada.h"
#include "Field.h"
#include "TextosToolkit.h"

#include <QLocale>

#include <algorithm>
#include <array>
#include <cmath>

namespace {

bool IsNumber(TFieldType type)
{
    return type == TFieldType::ftFloat || type == TFieldType::ftCurrency;
}

// The current locale is tried first and the C locale only as a fallback, so a point-decimal number
// can still be read where the locale writes something else.
bool ToNumber(const QString &text, double &out)
{
    bool ok = false;
    out = QLocale().toDouble(text, &ok);
    if (!ok)
        out = QLocale::c().toDouble(text, &ok);
    return ok;
}

// The readers are tried in a fixed order, and the first valid date wins: the typed-date reader
// with the field's date format, then the locale's short format, then the fixed formats.
bool ToDate(const QString &text, QDate &out)
{
    // The grid shows dates in the locale's order with four-digit years; a
    // date typed with one-digit day or month (5/10/2014) reads in that order.
    out = QDate();
    if (Ler_Data_Digitada(text, TField::DateFormat(), &out) != TDataDigitada::Valida)
        out = QDate();
    if (!out.isValid())
        out = QLocale().toDate(text, QLocale::ShortFormat);
    for (const char *format : {"dd/MM/yyyy", "d/M/yyyy", "dd.MM.yyyy", "yyyy-MM-dd"}) {
        if (out.isValid())
            break;
        out = QDate::fromString(text, QLatin1String(format));
    }
    return out.isValid();
}

// Every operator is built only from == and <, so the compared types need just those two. Contains
// and BeginsWith reach the default case and yield false; Matches handles them before calling this.
template <typename T>
bool Compare(TFilterCondition::Op op, const T &a, const T &b)
{
    switch (op) {
    case TFilterCondition::Op::Equal: return a == b;
    case TFilterCondition::Op::NotEqual: return !(a == b);
    case TFilterCondition::Op::Less: return a < b;
    case TFilterCondition::Op::LessEqual: return !(b < a);
    case TFilterCondition::Op::Greater: return b < a;
    case TFilterCondition::Op::GreaterEqual: return !(a < b);
    default: return false;
    }
}

// Typed numbers equal stored ones that differ only in the last binary digits.
struct Number
{
    double v;
    bool operator==(const Number &o) const
    {
        // The tolerance is 1e-9 times the larger magnitude, never less than 1e-9. For example,
        // 100000 and 100000.00001 differ by 1e-5, which is under the 1e-4 allowed, so they are
        // equal.
        return std::fabs(v - o.v) <= 1e-9 * std::max({1.0, std::fabs(v), std::fabs(o.v)});
    }
    // Values within the tolerance are never less than each other. This keeps < consistent with ==,
    // so LessEqual (!(b < a)) holds for near-equal values.
    bool operator<(const Number &o) const { return v < o.v && !(*this == o); }
};

struct NoCase
{
    QString s;
    bool operator==(const NoCase &o) const { return s.compare(o.s, Qt::CaseInsensitive) == 0; }
    bool operator<(const NoCase &o) const { return s.compare(o.s, Qt::CaseInsensitive) < 0; }
};

} // namespace

// Text types need no conversion and always count as converted. A failed number or date conversion
// leaves m_converted false, so every comparison operator then matches nothing.
TFilterCondition::TFilterCondition(Op op, TFieldType type, const QString &operand)
    : m_op(op), m_type(type), m_operand(operand)
{
    if (IsNumber(type))
        m_converted = ToNumber(operand, m_number);
    else if (type == TFieldType::ftDate)
        m_converted = ToDate(operand, m_date);
    else
        m_converted = true;
}

std::optional<TFilterCondition> TFilterCondition::Parse(const QString &text, TFieldType type, TTextMatch match)
{
    // The two-character prefixes come first, so "<=5" is not read as "<" with the operand "=5".
    static const std::array<std::pair<const char *, Op>, 6> prefixes{{
        {"<=", Op::LessEqual}, {">=", Op::GreaterEqual}, {"<>", Op::NotEqual},
        {"=", Op::Equal}, {"<", Op::Less}, {">", Op::Greater},
    }};
    const QString typed = text.trimmed();
    for (const auto &[prefix, op] : prefixes) {
        const QLatin1String p(prefix);
        if (typed.startsWith(p)) {
            const QString operand = typed.mid(p.size()).trimmed();
            // An operator with nothing after it sets no condition.
            if (operand.isEmpty())
                return std::nullopt;
            return TFilterCondition(op, type, operand);
        }
    }
    if (typed.isEmpty())
        return std::nullopt;
    // Without an operator, a number or date column tests for equality when the text converts.
    // Otherwise it falls back to Contains on the shown text, typed as ftString so it counts as
    // converted. For example, "abc" on a float column becomes Contains "abc".
    if (IsNumber(type) || type == TFieldType::ftDate) {
        TFilterCondition equal(Op::Equal, type, typed);
        if (equal.m_converted)
            return equal;
        return TFilterCondition(Op::Contains, TFieldType::ftString, typed);
    }
    // "*abc*" and "*abc" both become Contains "abc". The size check sends a lone "*" on to the
    // default match with "*" as its literal operand.
    if (typed.size() > 1 && typed.startsWith(u'*')) {
        QString operand = typed.mid(1);
        if (operand.endsWith(u'*'))
            operand.chop(1);
        return TFilterCondition(Op::Contains, type, operand);
    }
    if (typed.size() > 1 && typed.endsWith(u'*'))
        return TFilterCondition(Op::BeginsWith, type, typed.chopped(1));
    return TFilterCondition(match == TTextMatch::BeginsWith ? Op::BeginsWith : Op::Contains, type, typed);
}

// Contains and BeginsWith ignore the value and test the shown text case-insensitively. The other
// operators need a converted operand and a non-null, valid value. Text operands compare
// case-insensitively through NoCase.
bool TFilterCondition::Matches(const QVariant &value, const QString &shownText) const
{
    if (m_op == Op::Contains)
        return shownText.contains(m_operand, Qt::CaseInsensitive);
    if (m_op == Op::BeginsWith)
        return shownText.startsWith(m_operand, Qt::CaseInsensitive);
    if (!m_converted || value.isNull() || !value.isValid())
        return false;
    if (IsNumber(m_type))
        return Compare(m_op, Number{value.toDouble()}, Number{m_number});
    if (m_type == TFieldType::ftDate)
        return Compare(m_op, value.toDate(), m_date);
    return Compare(m_op, NoCase{value.toString()}, NoCase{m_operand});
}

// Describe passes these names as keys to TTextosToolkit::Texto.
QString TFilterCondition::OperatorId(Op op)
{
    switch (op) {
    case Op::Contains: return QStringLiteral("contains");
    case Op::BeginsWith: return QStringLiteral("begins with");
    case Op::Equal: return QStringLiteral("equals");
    case Op::NotEqual: return QStringLiteral("does not equal");
    case Op::Less: return QStringLiteral("is less than");
    case Op::LessEqual: return QStringLiteral("is less than or equal to");
    case Op::Greater: return QStringLiteral("is greater than");
    case Op::GreaterEqual: return QStringLiteral("is greater than or equal to");
    }
    return QString();
}

// Contains and BeginsWith have no prefix and return an empty string.
QString TFilterCondition::OperatorPrefix(Op op)
{
    switch (op) {
    case Op::Equal: return QStringLiteral("=");
    case Op::NotEqual: return QStringLiteral("<>");
    case Op::Less: return QStringLiteral("<");
    case Op::LessEqual: return QStringLiteral("<=");
    case Op::Greater: return QStringLiteral(">");
    case Op::GreaterEqual: return QStringLiteral(">=");
    case Op::Contains:
    case Op::BeginsWith:
        break;
    }
    return QString();
}

// Joins the caption, the toolkit's text for the operator name and the operand, with one space
// between each.
QString TFilterCondition::Describe(const QString &caption) const
{
    return caption + u' ' + TTextosToolkit::Texto(OperatorId(m_op)) + u' ' + m_operand;
}
