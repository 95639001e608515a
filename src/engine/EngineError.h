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
inline constexpr quint16 DBIERR_NODISKSPACE = 0x2103; // the drive is full
inline constexpr quint16 DBIERR_FILECORRUPT = 0x2302; // a data file is damaged or not ours
inline constexpr quint16 DBIERR_READERR = 0x2402;     // the drive could not be read
inline constexpr quint16 DBIERR_WRITEERR = 0x2403;    // the drive could not be written
inline constexpr quint16 DBIERR_READONLY = 0x2406;    // the drive or file takes no writes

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
