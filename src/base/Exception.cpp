#include "Exception.h"

// Keeps the message as UTF-8 for what() and as the original QString for Message().
Exception::Exception(const QString &message) : std::runtime_error(message.toStdString()), m_message(message) {}
