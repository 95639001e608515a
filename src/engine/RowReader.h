#pragma once

#include <QByteArrayView>
#include <QString>

// One row of a select while it is read: values taken straight from the
// backend's buffer, without a variant per value. Valid only inside the call
// it is handed to.
class TRowReader
{
public:
    virtual ~TRowReader() = default;

    virtual bool IsNull(int column) const = 0;
    // Empty for null.
    virtual QString Text(int column) const = 0;
    // The text's UTF-8 bytes, valid until the next row; empty for null.
    virtual QByteArrayView Utf8(int column) const = 0;
    // 0 for null; a number kept as text is read with a decimal point.
    virtual double Number(int column) const = 0;
};
