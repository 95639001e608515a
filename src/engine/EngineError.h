#pragma once

#include "Exception.h"

#include <QList>
#include <QString>

// Native codes the callers tell apart.
inline constexpr quint16 DBIERR_LOCKED = 0x2801;  // record held by another station
inline constexpr quint16 DBIERR_KEYVIOL = 0x2601; // key violation
inline constexpr quint16 DBIERR_GENERIC = 0x2C00; // anything else the backend reports
inline constexpr quint16 DBIERR_SYNTAX = 0x3303;  // statement outside the dialect
inline constexpr quint16 DBIERR_FIELDWIDTH = 0x2602; // value wider than its field
inline constexpr quint16 DBIERR_NOTFOUND = 0x2701;  // table, field or alias missing

// Any failure the database engine reports. Carries the list of native codes.
class EDBEngineError : public Exception
{
public:
    EDBEngineError(const QString &message, QList<quint16> codes)
        : Exception(message), m_codes(std::move(codes)) {}
    EDBEngineError(const QString &message, quint16 code)
        : EDBEngineError(message, QList<quint16>{code}) {}

    const QList<quint16> &Codes() const { return m_codes; }
    bool HasCode(quint16 code) const { return m_codes.contains(code); }

private:
    QList<quint16> m_codes;
};

// A value that does not convert to the type asked for.
class EConvertError : public Exception
{
public:
    using Exception::Exception;
};
