/*
 * Builds a one-sheet workbook with libxlsxwriter in a temporary folder, because the library writes
 * to a path, and Finish copies the finished file to the device. Each WriteLine fills row FRow cell
 * by cell, choosing by the value's type a number, date, time or text cell, with the first row bold
 * and frozen as the header. Fit records each column's widest cell as cells go, and Finish applies
 * those widths before closing the workbook. Failures leave a message in FError and return false;
 * if construction failed, FSheet stays null, so every line and Finish fail.
 */
#include "XlsxWriter.h"

#include "CsvWriter.h"

#include <QDateTime>
#include <QFile>
#include <QTemporaryDir>

#include <xlsxwriter.h>

#include <algorithm>
#include <cmath>

namespace {

// Wider than this the column wraps nothing and only hides its neighbours.
constexpr qsizetype LarguraMaxima = 60;
// The most a cell of the format holds.
constexpr qsizetype TextoMaximo = 32767;

// Milliseconds ride in the fractional seconds: 12:00:05.250 gives 5.25.
lxw_datetime Momento(const QDate &date, const QTime &time = QTime(0, 0))
{
    return lxw_datetime{date.year(), date.month(), date.day(), time.hour(), time.minute(),
                        time.second() + time.msec() / 1000.0};
}

// Whole numbers and fractions alike, as the CSV writes them as numbers.
bool Numero(int tipo)
{
    // Values of these types become number cells; every other type goes through the switch in
    // WriteCell.
    static const QList<int> tipos{QMetaType::Double,   QMetaType::Float,     QMetaType::Int,   QMetaType::UInt,
                                  QMetaType::LongLong, QMetaType::ULongLong, QMetaType::Short, QMetaType::UShort};
    return tipos.contains(tipo);
}

} // namespace

TXlsxWriter::TXlsxWriter(QIODevice *device)
    : FDevice(device),
      FFolder(std::make_unique<QTemporaryDir>())
{
    // FWorkbook stays null, so the destructor has nothing to close and Finish fails.
    if (!FFolder->isValid()) {
        FError = FFolder->errorString();
        return;
    }
    FPath = FFolder->filePath(QStringLiteral("planilha.xlsx"));
    // The path goes to the library in the local file-name encoding.
    FWorkbook = workbook_new(QFile::encodeName(FPath).constData());
    if (!FWorkbook) {
        FError = QStringLiteral("não foi possível criar a planilha");
        return;
    }
    FSheet = workbook_add_worksheet(FWorkbook, "Planilha");
    FHeader = workbook_add_format(FWorkbook);
    format_set_bold(FHeader);
    FDate = workbook_add_format(FWorkbook);
    format_set_num_format(FDate, "dd/mm/yyyy");
    FDateTime = workbook_add_format(FWorkbook);
    format_set_num_format(FDateTime, "dd/mm/yyyy hh:mm:ss");
    FTime = workbook_add_format(FWorkbook);
    format_set_num_format(FTime, "hh:mm:ss");
}

TXlsxWriter::~TXlsxWriter()
{
    // Closing is what frees the workbook; its file goes with the folder.
    if (FWorkbook)
        workbook_close(FWorkbook);
}

bool TXlsxWriter::WriteLine(const QStringList &fields)
{
    // Fields become QString values, so a column's decimals still turn numeric text into numbers.
    QVariantList values;
    values.reserve(fields.size());
    for (const QString &f : fields)
        values << f;
    return WriteLine(values);
}

bool TXlsxWriter::WriteLine(const QVariantList &values)
{
    if (!FSheet)
        return false;
    // FRow is 0-based, so once it reaches the maximum, the sheet is full.
    if (FRow >= LXW_ROW_MAX) {
        FError = QStringLiteral("mais de %1 linhas não cabem numa planilha do Excel; grave em CSV").arg(LXW_ROW_MAX);
        return false;
    }
    for (qsizetype i = 0; i < values.size(); ++i)
        if (!WriteCell(int(i), values.at(i)))
            return false;
    // After the first line, the pane is frozen below it so the header stays in view.
    if (FRow == 0)
        worksheet_freeze_panes(FSheet, 1, 0);
    // The row advances only when every cell of the line was written.
    ++FRow;
    return true;
}

bool TXlsxWriter::WriteCell(int column, const QVariant &value)
{
    if (column >= LXW_COL_MAX) {
        FError = QStringLiteral("mais de %1 colunas não cabem numa planilha do Excel").arg(LXW_COL_MAX);
        return false;
    }
    // Invalid or null values leave the cell empty without failing the line.
    if (!value.isValid() || value.isNull())
        return true;
    // -1 means no decimals were set for the column, so numbers get no format.
    const int decimals = FDecimals.value(column, -1);
    if (Numero(value.typeId()))
        return WriteNumber(column, value.toDouble(), decimals);
    lxw_error erro = LXW_NO_ERROR;
    switch (value.typeId()) {
    case QMetaType::QDate: {
        lxw_datetime momento = Momento(value.toDate());
        erro = worksheet_write_datetime(FSheet, lxw_row_t(FRow), lxw_col_t(column), &momento, FDate);
        Fit(column, 10);
        return erro == LXW_NO_ERROR;
    }
    case QMetaType::QDateTime: {
        const QDateTime dt = value.toDateTime();
        // A time of exactly midnight is shown as a date only, 10 characters wide instead of 19.
        const bool dia = dt.time() == QTime(0, 0);
        lxw_datetime momento = Momento(dt.date(), dt.time());
        erro = worksheet_write_datetime(FSheet, lxw_row_t(FRow), lxw_col_t(column), &momento, dia ? FDate : FDateTime);
        Fit(column, dia ? 10 : 19);
        return erro == LXW_NO_ERROR;
    }
    case QMetaType::QTime: {
        const QTime t = value.toTime();
        // Excel keeps times as fractions of a day: 06:00 is 21,600,000 ms, which gives 0.25.
        const double dia = t.msecsSinceStartOfDay() / 86400000.0;
        erro = worksheet_write_number(FSheet, lxw_row_t(FRow), lxw_col_t(column), dia, FTime);
        Fit(column, 8);
        return erro == LXW_NO_ERROR;
    }
    case QMetaType::QString:
        if (decimals >= 0) {
            // A number kept as text so that the CSV prints it exactly.
            bool ok = false;
            // The comma becomes a point, so "7,49" is 7.49; "1.234,5" becomes "1.234.5", which
            // does not parse and stays text.
            const double numero = QString(value.toString()).replace(QLatin1Char(','), QLatin1Char('.')).toDouble(&ok);
            if (ok && std::isfinite(numero))
                return WriteNumber(column, numero, decimals);
        }
        return WriteText(column, value.toString());
    default:
        // Other types are written as the CSV writer's text for them.
        return WriteText(column, TCsvWriter::Value(value));
    }
}

bool TXlsxWriter::WriteText(int column, const QString &text)
{
    // 32,767 characters is the most a cell holds, so a longer text fails the line.
    if (text.size() > TextoMaximo) {
        FError = QStringLiteral("linha %1, coluna %2: mais de %3 caracteres não cabem numa célula do Excel; grave em CSV")
                     .arg(FRow + 1)
                     .arg(column + 1)
                     .arg(TextoMaximo);
        return false;
    }
    // Nothing is written for empty text, not even a bold header cell.
    if (text.isEmpty())
        return true;
    const lxw_error erro = worksheet_write_string(FSheet, lxw_row_t(FRow), lxw_col_t(column), text.toUtf8().constData(),
                                                  FRow == 0 ? FHeader : nullptr);
    qsizetype largura = 0;
    // Multi-line text is as wide as its longest line.
    for (const QString &linha : text.split(QLatin1Char('\n')))
        largura = std::max(largura, linha.size());
    Fit(column, largura);
    return erro == LXW_NO_ERROR;
}

bool TXlsxWriter::WriteNumber(int column, double value, int decimals)
{
    // NaN and infinities leave the cell empty.
    if (!std::isfinite(value))
        return true;
    const lxw_error erro =
        worksheet_write_number(FSheet, lxw_row_t(FRow), lxw_col_t(column), value, NumberFormat(decimals));
    // Width is taken from the CSV form with the same decimals, e.g. 7.5 with 2 decimals counts as
    // "7.50", 4 characters.
    Fit(column, TCsvWriter::Number(value, decimals).size());
    return erro == LXW_NO_ERROR;
}

lxw_format *TXlsxWriter::NumberFormat(int decimals)
{
    if (decimals < 0)
        return nullptr;
    if (lxw_format *f = FNumbers.value(decimals))
        return f;
    lxw_format *f = workbook_add_format(FWorkbook);
    // Two decimals give "0.00", none give "0"; each mask is created once and kept in FNumbers for
    // later cells.
    const QByteArray mascara = decimals == 0 ? QByteArray("0") : "0." + QByteArray(decimals, '0');
    format_set_num_format(f, mascara.constData());
    FNumbers.insert(decimals, f);
    return f;
}

void TXlsxWriter::Fit(int column, qsizetype characters)
{
    if (FWidths.size() <= column)
        FWidths.resize(column + 1, 0);
    // Widths only grow, and none counts more than LarguraMaxima characters.
    FWidths[column] = std::max(FWidths.at(column), std::min(characters, LarguraMaxima));
}

bool TXlsxWriter::Finish()
{
    if (!FWorkbook)
        return false;
    for (qsizetype c = 0; c < FWidths.size(); ++c)
        worksheet_set_column(FSheet, lxw_col_t(c), lxw_col_t(c), double(FWidths.at(c) + 2), nullptr);
    const lxw_error erro = workbook_close(FWorkbook);
    // Cleared so the destructor does not close the workbook a second time.
    FWorkbook = nullptr;
    FSheet = nullptr;
    if (erro != LXW_NO_ERROR) {
        FError = QString::fromUtf8(lxw_strerror(erro));
        return false;
    }
    QFile feito(FPath);
    if (!feito.open(QIODevice::ReadOnly)) {
        FError = feito.errorString();
        return false;
    }
    const QByteArray bytes = feito.readAll();
    // A short write counts as a failure, as a partial file would be broken.
    if (FDevice->write(bytes) != bytes.size()) {
        FError = FDevice->errorString();
        return false;
    }
    return true;
}
