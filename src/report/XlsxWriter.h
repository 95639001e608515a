#pragma once

#include "SheetWriter.h"

#include <QHash>
#include <QList>

#include <memory>

class QTemporaryDir;
struct lxw_workbook;
struct lxw_worksheet;
struct lxw_format;

// An Excel workbook of one sheet: text as text, numbers as numbers (with the
// column's decimals), dates as dates, the header row bold, each column as
// wide as its widest cell. Built in a temporary folder (libxlsxwriter writes
// files), then copied to the device by Finish().
class TXlsxWriter : public TSheetWriter
{
public:
    explicit TXlsxWriter(QIODevice *device);
    ~TXlsxWriter() override;
    TXlsxWriter(const TXlsxWriter &) = delete;
    TXlsxWriter &operator=(const TXlsxWriter &) = delete;

    bool WriteLine(const QStringList &fields) override;
    bool WriteLine(const QVariantList &values) override;
    void SetDecimals(int column, int decimals) override { FDecimals.insert(column, decimals); }
    bool Finish() override;
    QString Error() const override { return FError; }

private:
    bool WriteCell(int column, const QVariant &value);
    bool WriteText(int column, const QString &text);
    bool WriteNumber(int column, double value, int decimals);
    lxw_format *NumberFormat(int decimals);
    void Fit(int column, qsizetype characters);

    QIODevice *FDevice;
    std::unique_ptr<QTemporaryDir> FFolder;
    QString FPath;
    lxw_workbook *FWorkbook = nullptr;
    lxw_worksheet *FSheet = nullptr;
    lxw_format *FHeader = nullptr;
    lxw_format *FDate = nullptr;
    lxw_format *FDateTime = nullptr;
    lxw_format *FTime = nullptr;
    QHash<int, lxw_format *> FNumbers;
    QHash<int, int> FDecimals;
    QList<qsizetype> FWidths;
    int FRow = 0;
    QString FError;
};
