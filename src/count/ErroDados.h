#pragma once

#include "Exception.h"

#include <QString>

// A failure of a tavo-dados command or of a collector file's import, with
// the Portuguese text the operator reads: which file, table, row or field
// is wrong.
class EDados : public Exception
{
public:
    using Exception::Exception;
    const QString &Mensagem() const { return Message(); }
};
