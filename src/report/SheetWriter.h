#pragma once

#include <QIODevice>
#include <QString>
#include <QStringList>
#include <QVariant>

#include <memory>

// Rows of a table going out as a spreadsheet file. The first line written is
// the header row. Values keep their types: text stays text (codes keep their
// leading zeros), numbers numbers, dates dates.
class TSheetWriter
{
public:
    virtual ~TSheetWriter() = default;

    // Writes one line; false when the device refused the bytes.
    virtual bool WriteLine(const QStringList &fields) = 0;
    virtual bool WriteLine(const QVariantList &values) = 0;
    // Numbers of this column go out with these decimals; text in it that
    // reads as a number ("7,49") is a number where the format has types.
    virtual void SetDecimals(int column, int decimals) = 0;
    // Completes the file on the device; false when it could not.
    virtual bool Finish() = 0;
    // Why a line or the finish was refused, in words for the operator.
    virtual QString Error() const = 0;

    // .xlsx makes a workbook, anything else CSV.
    static bool IsXlsx(const QString &fileName);
    static std::unique_ptr<TSheetWriter> ForFile(const QString &fileName, QIODevice *device);
};
