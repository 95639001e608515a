#pragma once

#include <QString>

#include <stdexcept>

// The root of every failure the program raises below its windows: the
// engine's, the report's, the data tools'. Message() is written for the
// operator, in Portuguese; an empty one means the operation was abandoned
// and already explained.
class Exception : public std::runtime_error
{
public:
    explicit Exception(const QString &message);
    const QString &Message() const { return m_message; }

private:
    QString m_message;
};
