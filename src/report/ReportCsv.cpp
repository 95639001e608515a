/*
 * Builds the spreadsheet rows of a report from its master band's data set. Write collects the
 * master band's text cells in column order and compiles each one to find the field expressions of
 * that data set. Each resulting column is named after the page header label found by Headings and
 * LabelAbove, else after the field. It then writes a header line and one line of raw values per
 * row of the data set, stopping at the first line the writer refuses.
 */
#include "ReportCsv.h"

#include "Report.h"
#include "ReportDataSet.h"
#include "ReportError.h"
#include "ReportExpression.h"
#include "SheetWriter.h"

#include <algorithm>

namespace {

struct TCsvColumn
{
    QString Field;
    QString Name;
};

// True when the text compiles to literal parts only, so a header cell holding any expression is
// not taken as a heading.
bool OnlyLiterals(const QString &text)
{
    const QList<TExprPart> parts = TReportExpression::Compile(text);
    return std::all_of(parts.begin(), parts.end(), [](const TExprPart &p) { return p.Kind == TExprKind::Literal; });
}

// The first line of a label that says something: headers underline their
// labels with a line of dashes.
QString LabelText(const QString &text)
{
    // For example, "Cliente\n-------" gives "Cliente", "-----\nValor" gives "Valor", and a text of
    // dashes only gives an empty label.
    for (const QString &line : text.split(QLatin1Char('\n'))) {
        if (std::any_of(line.begin(), line.end(), [](QChar c) { return c.isLetterOrNumber(); }))
            return line.trimmed();
    }
    return QString();
}

bool Covers(const TReportCell &cell, int column)
{
    // Half-open: a cell at column 10 with width 5 covers columns 10 to 14.
    return column >= cell.Column && column < cell.Column + cell.Width;
}

// The page header's column headings: its lowest line of labels over the
// master band's cells (a title higher up names no column).
QList<const TReportCell *> Headings(const TReportDesign &design, const QList<const TReportCell *> &fields)
{
    const TReportBand *header = design.Band(TBandKind::PageHeader);
    if (!header)
        return {};
    QList<const TReportCell *> labels;
    int lowest = -1;
    for (const TReportCell &cell : header->Cells) {
        if (cell.IsCommand || LabelText(cell.Text).isEmpty() || !OnlyLiterals(cell.Text))
            continue;
        // A label counts only if it covers the first column of some master cell.
        if (std::none_of(fields.begin(), fields.end(), [&cell](const TReportCell *f) { return Covers(cell, f->Column); }))
            continue;
        labels << &cell;
        lowest = std::max(lowest, cell.Line);
    }
    labels.removeIf([lowest](const TReportCell *cell) { return cell->Line != lowest; });
    return labels;
}

QString LabelAbove(const QList<const TReportCell *> &headings, int column)
{
    // Returns the first heading, in header order, that covers the cell's first column.
    for (const TReportCell *cell : headings)
        if (Covers(*cell, column))
            return LabelText(cell->Text);
    return QString();
}

QString ColumnOf(const TReportDataSet &dataSet, const QString &field)
{
    // Case-insensitive; returns the data set's own spelling, so later Value lookups use that
    // spelling.
    for (const QString &column : dataSet.Columns())
        if (column.compare(field, Qt::CaseInsensitive) == 0)
            return column;
    throw EReportError(QStringLiteral("O conjunto de dados \"%1\" não tem a coluna \"%2\".").arg(dataSet.Name(), field));
}

} // namespace

void TReportCsv::Write(const TReport &report, TSheetWriter &sheet)
{
    const TReportBand *master = report.Design().Band(TBandKind::MasterData);
    if (!master || master->DataSet.isEmpty())
        throw EReportError(QStringLiteral("O relatório não tem dados para exportar em planilha."));
    const TReportDataSet *dataSet = report.DataSet(master->DataSet);
    if (!dataSet)
        throw EReportError(QStringLiteral("O conjunto de dados \"%1\" não foi fornecido.").arg(master->DataSet));

    QList<const TReportCell *> cells;
    for (const TReportCell &cell : master->Cells)
        if (!cell.IsCommand)
            cells << &cell;
    // Stable, ordered by column then line, so stacked cells read top to bottom and cells at the
    // same position keep their design order.
    std::stable_sort(cells.begin(), cells.end(), [](const TReportCell *a, const TReportCell *b) {
        return a->Column != b->Column ? a->Column < b->Column : a->Line < b->Line;
    });
    const QList<const TReportCell *> headings = Headings(report.Design(), cells);
    QList<TCsvColumn> columns;
    QStringList names;
    for (const TReportCell *cell : std::as_const(cells)) {
        // Each field expression of the master data set makes one column, so a cell printing two
        // fields gives two columns, and so does the same field printed twice. Fields of other data
        // sets are skipped.
        for (const TExprPart &part : TReportExpression::Compile(cell->Text)) {
            if (part.Kind != TExprKind::Field || part.DataSet.compare(dataSet->Name(), Qt::CaseInsensitive) != 0)
                continue;
            const QString field = ColumnOf(*dataSet, part.Column);
            QString name = LabelAbove(headings, cell->Column);
            // A label over two fields names the first; the second goes by its own name.
            if (name.isEmpty() || names.contains(name))
                name = field;
            columns << TCsvColumn{field, name};
            names << name;
        }
    }

    // The header line goes out first, even when the data set has no rows.
    bool ok = sheet.WriteLine(names);
    QVariantList values;
    // Rows stop at the first refused line; the throw below then reports the writer's own error.
    for (int row = 0; ok && row < dataSet->RowCount(); ++row) {
        values.clear();
        for (const TCsvColumn &column : std::as_const(columns))
            values << dataSet->Value(row, column.Field);
        ok = sheet.WriteLine(values);
    }
    if (!ok)
        throw EReportError(QStringLiteral("Não foi possível montar a planilha do relatório: %1").arg(sheet.Error()));
}
