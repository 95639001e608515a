/*
 * Picks the spreadsheet writer by file name: a name ending in .xlsx, in any case, gets the
 * workbook writer and any other name CSV, both writing to the given device.
 */
#include "SheetWriter.h"

#include "CsvWriter.h"
#include "XlsxWriter.h"

bool TSheetWriter::IsXlsx(const QString &fileName)
{
    return fileName.endsWith(QLatin1String(".xlsx"), Qt::CaseInsensitive);
}

std::unique_ptr<TSheetWriter> TSheetWriter::ForFile(const QString &fileName, QIODevice *device)
{
    if (IsXlsx(fileName))
        return std::make_unique<TXlsxWriter>(device);
    return std::make_unique<TCsvWriter>(device);
}
