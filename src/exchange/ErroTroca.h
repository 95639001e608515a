#pragma once

#include "Exception.h"

#include <QString>

// A failure of the exchange with the family's tables (a Paradox table read
// or written, an import, a count exported), with the Portuguese text the
// operator reads: which file, table, row or field is wrong.
class ETroca : public Exception
{
public:
    using Exception::Exception;
};
