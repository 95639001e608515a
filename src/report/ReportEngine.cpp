/*
 * Turns a design and its data sets into a list of TPreparedPage, each a page of text lines with
 * per-column styles and runs of printer command bytes. Run binds each band's cells to data sets,
 * columns and sum slots, places the master band once per master row, then the master footer, and
 * starts a new page when the body fills. Arrange lays out each band in the scratch grid m_grid: a
 * too-wide number widens, too-long text spills to the right, or the cell stretches and pushes the
 * cells below it down. Arrange repeats this until nothing changes. Commit then copies the grid
 * into m_text and m_styles at a line offset. NewPage and FinishPage bracket each page and place
 * its header and footer.
 */
#include "ReportEngine.h"

#include "ReportDataSet.h"
#include "ReportError.h"

#include <algorithm>

// Data sets are keyed by lowercased name, so lookups ignore case; if two names differ only in
// case, the later set replaces the earlier.
TReportEngine::TReportEngine(const TReportDesign &design, const QList<const TReportDataSet *> &dataSets,
                             const QDateTime &now, const QString &dateFormat)
    : m_design(design), m_now(now), m_dateFormat(dateFormat),
      m_page(design.Page.Columns, design.Page.Lines)
{
    for (const TReportDataSet *dataSet : dataSets)
        m_dataSets.insert(dataSet->Name().toLower(), dataSet);
}

// An empty design gives no pages. Otherwise there is at least one page, even with no rows. The
// master band is evaluated before AddToSums counts its row, so a sum in that band shows the rows
// before it. The master footer shows all rows, and a page footer shows the rows placed so far.
// m_pages is moved out, so an engine serves one run.
QList<TPreparedPage> TReportEngine::Run()
{
    if (m_design.IsEmpty())
        return {};

    const TReportBand *masterBand = m_design.Band(TBandKind::MasterData);
    if (masterBand)
        m_master = FindDataSet(masterBand->DataSet, masterBand->SourceLine);
    m_pageHeader = Bind(TBandKind::PageHeader);
    m_pageFooter = Bind(TBandKind::PageFooter);
    const TBoundBand master = Bind(TBandKind::MasterData);
    const TBoundBand footer = Bind(TBandKind::MasterFooter);

    const TReportPageSetup &page = m_design.Page;
    m_bodyLimit = page.Lines - page.Bottom - m_pageFooter.Height();

    NewPage();
    const int rows = m_master ? m_master->RowCount() : 0;
    for (int row = 0; row < rows; ++row) {
        m_masterRow = row;
        PlaceInFlow(master);
        AddToSums();
    }
    if (footer.Band)
        PlaceInFlow(footer);
    FinishPage();
    return std::move(m_pages);
}

// Throws at the design line that named the set when no set of that name was passed to the
// constructor.
const TReportDataSet *TReportEngine::FindDataSet(const QString &name, int sourceLine) const
{
    const TReportDataSet *dataSet = m_dataSets.value(name.toLower());
    if (!dataSet)
        throw EReportError::AtLine(m_design.SourceName, sourceLine,
                                   QStringLiteral("conjunto de dados \"%1\" não foi fornecido ao relatório").arg(name));
    return dataSet;
}

// Resolves a band's cells once per run. Columns are matched ignoring case but stored in the data
// set's own spelling, because Value expects names as Columns() spells them. Sums over the same
// data set and column share one slot in m_sums, so the same total shown in two bands reads the
// same running value.
TReportEngine::TBoundBand TReportEngine::Bind(TBandKind kind)
{
    TBoundBand bound;
    bound.Band = m_design.Band(kind);
    if (!bound.Band)
        return bound;
    for (const TReportCell &cell : bound.Band->Cells) {
        TBoundCell boundCell;
        boundCell.Cell = &cell;
        if (!cell.IsCommand) {
            QList<TExprPart> parts;
            try {
                parts = TReportExpression::Compile(cell.Text);
            } catch (const EReportError &e) {
                throw EReportError::AtLine(m_design.SourceName, cell.SourceLine, e.Message());
            }
            // A format that does not parse leaves HasNumberFormat false, and the cell's values
            // print without it.
            if (!cell.NumberFormat.isEmpty())
                boundCell.HasNumberFormat = TReportFormat::ParseNumberFormat(cell.NumberFormat, &boundCell.Number);
            for (const TExprPart &part : parts) {
                TBoundPart boundPart{part, nullptr, {}, -1};
                if (part.Kind == TExprKind::Field || part.Kind == TExprKind::Sum) {
                    boundPart.DataSet = FindDataSet(part.DataSet, cell.SourceLine);
                    const QStringList columns = boundPart.DataSet->Columns();
                    for (const QString &column : columns)
                        if (column.compare(part.Column, Qt::CaseInsensitive) == 0)
                            boundPart.Column = column;
                    if (boundPart.Column.isEmpty())
                        throw EReportError::AtLine(
                            m_design.SourceName, cell.SourceLine,
                            QStringLiteral("o conjunto de dados \"%1\" não tem a coluna \"%2\"").arg(part.DataSet, part.Column));
                }
                if (part.Kind == TExprKind::Sum) {
                    const QPair<const TReportDataSet *, QString> key{boundPart.DataSet, boundPart.Column};
                    boundPart.SumIndex = int(m_sumKeys.indexOf(key));
                    if (boundPart.SumIndex < 0) {
                        boundPart.SumIndex = int(m_sumKeys.size());
                        m_sumKeys.append(key);
                        m_sums.append(0.0);
                    }
                }
                boundCell.Parts.append(boundPart);
            }
        }
        bound.Cells.append(boundCell);
    }
    return bound;
}

int TReportEngine::RowOf(const TReportDataSet *dataSet) const
{
    // Only the master moves; every other data set stays on its first row.
    return dataSet == m_master ? m_masterRow : 0;
}

void TReportEngine::AddToSums()
{
    for (int i = 0; i < m_sumKeys.size(); ++i) {
        const TReportDataSet *dataSet = m_sumKeys.at(i).first;
        m_sums[i] += dataSet->Value(RowOf(dataSet), m_sumKeys.at(i).second).toDouble();
    }
}

// Only a cell made of one part can count as a number: a sum always does, and a field does when its
// row exists and its value is numeric. ArrangePass lets such a number widen past its cell instead
// of wrapping; text joined from several parts always counts as text.
QString TReportEngine::Evaluate(const TBoundCell &cell, bool *isNumber) const
{
    if (isNumber)
        *isNumber = false;
    if (cell.Parts.size() == 1) {
        const TBoundPart &bound = cell.Parts.first();
        if (isNumber && bound.Part.Kind == TExprKind::Sum)
            *isNumber = true;
        if (isNumber && bound.Part.Kind == TExprKind::Field) {
            const int row = RowOf(bound.DataSet);
            *isNumber = row < bound.DataSet->RowCount()
                        && TReportFormat::IsNumeric(bound.DataSet->Value(row, bound.Column));
        }
        return PartText(bound, cell);
    }
    QString text;
    for (const TBoundPart &bound : cell.Parts)
        text += PartText(bound, cell);
    return text;
}

QString TReportEngine::PartText(const TBoundPart &bound, const TBoundCell &cell) const
{
    const TExprPart &part = bound.Part;
    switch (part.Kind) {
    case TExprKind::Literal:
        return part.Text;
    case TExprKind::Date:
        // With no format of its own, the date follows the engine's date format and the time shows
        // hours, minutes and seconds.
        return part.Format.isEmpty() ? m_now.date().toString(m_dateFormat) : TReportFormat::DateTime(m_now, part.Format);
    case TExprKind::Time:
        return part.Format.isEmpty() ? m_now.time().toString(QStringLiteral("hh:mm:ss"))
                                     : TReportFormat::DateTime(m_now, part.Format);
    case TExprKind::Page:
        // m_pages holds finished pages only, so the page being built is one more than its size.
        return QString::number(m_pages.size() + 1);
    case TExprKind::Field: {
        const int row = RowOf(bound.DataSet);
        // A row past the data set's end gives a null value, so a non-master set with no rows
        // prints empty.
        const QVariant value = row < bound.DataSet->RowCount() ? bound.DataSet->Value(row, bound.Column) : QVariant();
        return FormatValue(value, bound, cell);
    }
    case TExprKind::Sum:
        return FormatValue(m_sums.at(bound.SumIndex), bound, cell);
    }
    return {};
}

// A cell number format wins for numeric values. Failing that, an expression format applies to
// dates and date-times, with a date taken at midnight. Anything else goes through Plain, including
// a number in a cell without a number format, using the engine's date format and the cell's
// decimal separator.
QString TReportEngine::FormatValue(const QVariant &value, const TBoundPart &part, const TBoundCell &cell) const
{
    const QChar decimal = cell.Cell->DecimalSeparator;
    if (cell.HasNumberFormat && TReportFormat::IsNumeric(value))
        return TReportFormat::Number(value.toDouble(), cell.Number, decimal);
    if (!part.Part.Format.isEmpty() && !value.isNull()) {
        switch (value.typeId()) {
        case QMetaType::QDate:
            return TReportFormat::DateTime(QDateTime(value.toDate(), QTime(0, 0)), part.Part.Format);
        case QMetaType::QDateTime:
            return TReportFormat::DateTime(value.toDateTime(), part.Part.Format);
        default:
            break;
        }
    }
    return TReportFormat::Plain(value, m_dateFormat, decimal);
}

// Fits text into the cell's fixed height. Each given line breaks at the last space within the
// width, or is cut hard at the width when there is none. The cell's last line takes all that is
// left, even if too long, for ArrangePass to spill or stretch. Width 10, height 2: "alpha beta
// gamma" breaks at the space at index 10 into "alpha beta" and "gamma".
void TReportEngine::LayOut(const TReportCell &cell, const QString &text, TCellLines *out) const
{
    if (cell.Height == 1 && text.size() <= cell.Width && !text.contains(QLatin1Char('\n'))) {
        out->append(text);
        return;
    }
    const QStringList given = text.split(QLatin1Char('\n'));
    for (QString line : given) {
        while (out->size() < cell.Height) {
            if (line.size() <= cell.Width || out->size() == cell.Height - 1) {
                out->append(line);
                break;
            }
            const qsizetype cut = line.lastIndexOf(QLatin1Char(' '), cell.Width);
            if (cut <= 0) {
                out->append(line.left(cell.Width));
                line = line.mid(cell.Width);
            } else {
                out->append(line.left(cut));
                line = line.mid(cut + 1);
            }
        }
        if (out->size() >= cell.Height)
            break;
    }
}

// Breaks lines the same way as LayOut but with no height limit, for a cell marked to stretch; the
// caller counts the lines to learn how far the cell grows.
void TReportEngine::Wrap(const TReportCell &cell, const QString &text, TCellLines *out)
{
    const QStringList given = text.split(QLatin1Char('\n'));
    for (QString line : given) {
        while (line.size() > cell.Width) {
            const qsizetype cut = line.lastIndexOf(QLatin1Char(' '), cell.Width);
            if (cut <= 0) {
                out->append(line.left(cell.Width));
                line = line.mid(cell.Width);
            } else {
                out->append(line.left(cut));
                line = line.mid(cut + 1);
            }
        }
        out->append(line);
    }
}

// The header is arranged again on each page so its page number and sums are current; the body
// starts right under it.
void TReportEngine::NewPage()
{
    const TReportPageSetup &setup = m_design.Page;
    m_page = TPreparedPage(setup.Columns, setup.Lines);
    m_text = QList<QString>(setup.Lines);
    m_styles = QList<QByteArray>(setup.Lines);
    m_bodyTop = setup.Top;
    if (m_pageHeader.Band) {
        const TArranged header = Arrange(m_pageHeader);
        Commit(header, setup.Top);
        m_bodyTop += header.Height;
    }
    m_y = m_bodyTop;
}

// Trailing spaces go. The styles are cut to the trimmed text and then back to their last non-plain
// entry, so a line holding only plain text ends with an empty style array. Lines never written
// stay empty.
void TReportEngine::FinishPage()
{
    if (m_pageFooter.Band)
        Commit(Arrange(m_pageFooter), m_bodyLimit);
    for (int i = 0; i < m_text.size(); ++i) {
        QString &text = m_text[i];
        qsizetype used = text.size();
        while (used > 0 && text.at(used - 1) == QLatin1Char(' '))
            --used;
        text.truncate(used);
        QByteArray &styles = m_styles[i];
        qsizetype styled = std::min(used, styles.size());
        while (styled > 0 && styles.at(styled - 1) == char(csPlain))
            --styled;
        styles.truncate(styled);
        TPageLine &line = m_page.Line(i);
        line.Text = std::move(text);
        line.Styles = std::move(styles);
    }
    m_pages.append(std::move(m_page));
}

// Commit reads the characters from m_grid, so no other band may be arranged between Arrange and
// Commit.
void TReportEngine::PlaceInFlow(const TBoundBand &band)
{
    TArranged arranged = Arrange(band);
    // A band taller than an empty page goes on anyway, cut at the bottom.
    if (m_y + arranged.Height > m_bodyLimit && m_y > m_bodyTop) {
        FinishPage();
        NewPage();
        // Must be arranged again: the page number has changed, and arranging the footer and the
        // new header overwrote m_grid.
        arranged = Arrange(band);
    }
    Commit(arranged, m_y);
    m_y += arranged.Height;
}

TReportEngine::TArranged TReportEngine::Arrange(const TBoundBand &band)
{
    const qsizetype n = band.Cells.size();
    QList<int> shift(n, 0);
    QList<bool> stretch(n, false);
    QList<int> extra(n, 0);
    TArranged arranged;
    // Cells in the order of their lines: whatever grows above a cell has
    // moved before it is moved.
    QList<qsizetype> order(n);
    for (qsizetype i = 0; i < n; ++i)
        order[i] = i;
    std::stable_sort(order.begin(), order.end(),
                     [&](qsizetype a, qsizetype b) { return band.Cells.at(a).Cell->Line < band.Cells.at(b).Cell->Line; });
    // Each pass may find a cell that has to grow; the cells below a grown
    // one, in the columns it spans, move down by its growth, and the band is
    // laid out again.
    for (qsizetype pass = 0; pass < n + 3; ++pass) {
        if (ArrangePass(band, shift, stretch, extra, arranged))
            break;
        for (const qsizetype i : order) {
            const TReportCell &cell = *band.Cells.at(i).Cell;
            int moved = 0;
            for (const qsizetype j : order) {
                const TReportCell &above = *band.Cells.at(j).Cell;
                const bool overlaps = above.Column < cell.Column + cell.Width && cell.Column < above.Column + above.Width;
                if (overlaps && above.Line + above.Height <= cell.Line)
                    moved = std::max(moved, shift.at(j) + extra.at(j));
            }
            shift[i] = moved;
        }
    }
    return arranged;
}

// Writes the whole band into m_grid once, using the current shifts and stretch flags. Text that
// fits goes in directly. Too-wide numbers and overlong text lines wait until every cell is
// written, so their blank-space tests see all neighbours. The pass is unsettled when a text line
// cannot spill or when a stretched cell's growth changes.
bool TReportEngine::ArrangePass(const TBoundBand &band, const QList<int> &shift, QList<bool> &stretch,
                                QList<int> &extra, TArranged &arranged)
{
    const TReportPageSetup &setup = m_design.Page;
    m_grid.Reset(setup.Columns, band.Height());
    arranged = TArranged();
    arranged.Height = band.Height();
    struct TOverlong
    {
        qsizetype Cell;
        int Line;
        QString Text;
    };
    QVarLengthArray<TOverlong, 2> numbers;
    QVarLengthArray<TOverlong, 2> texts;
    QVarLengthArray<QString, 2> whole; // what a growing cell lays out
    bool settled = true;

    for (qsizetype i = 0; i < band.Cells.size(); ++i) {
        const TBoundCell &bound = band.Cells.at(i);
        const TReportCell &cell = *bound.Cell;
        const int top = cell.Line + shift.at(i);
        arranged.Height = std::max(arranged.Height, top + cell.Height);
        if (cell.IsCommand) {
            // Commands keep their band line and an absolute column; Commit attaches them to the
            // page lines.
            arranged.Commands.append({top, TCommandRun{setup.Left + cell.Column, cell.Command}});
            continue;
        }
        bool isNumber = false;
        const QString text = Evaluate(bound, &isNumber);
        // A value with a newline is never widened as a number.
        if (isNumber && text.size() > cell.Width && !text.contains(QLatin1Char('\n'))) {
            numbers.append({i, top, text});
            continue;
        }
        TCellLines lines;
        if (stretch.at(i)) {
            Wrap(cell, text, &lines);
            const int grown = std::max(0, int(lines.size()) - cell.Height);
            if (grown != extra.at(i)) {
                extra[i] = grown;
                settled = false;
            }
            arranged.Height = std::max(arranged.Height, top + cell.Height + grown);
        } else {
            LayOut(cell, text, &lines);
        }
        for (int k = 0; k < lines.size(); ++k) {
            const QString &line = lines.at(k);
            if (line.size() > cell.Width) {
                // The part inside the cell is written now so other tests see those columns in use;
                // the rest is tried as a spill later.
                m_grid.Write(top + k, setup.Left + cell.Column, line.left(cell.Width), cell.Style);
                texts.append({i, top + k, line});
            } else {
                WriteAligned(top + k, setup.Left + cell.Column, cell, line);
            }
        }
    }
    // A number that cannot widen prints as '#' across the whole cell width.
    for (const TOverlong &number : numbers)
        if (!PlaceNumber(number.Line, *band.Cells.at(number.Cell).Cell, number.Text))
            m_grid.Write(number.Line, setup.Left + band.Cells.at(number.Cell).Cell->Column,
                         QString(band.Cells.at(number.Cell).Cell->Width, QLatin1Char('#')),
                         band.Cells.at(number.Cell).Cell->Style);
    for (const TOverlong &overlong : texts) {
        const TReportCell &cell = *band.Cells.at(overlong.Cell).Cell;
        // A failed spill marks the cell to stretch, so the next pass wraps it and pushes the cells
        // below it down.
        if (SpillFits(overlong.Line, cell, overlong.Text)) {
            m_grid.Write(overlong.Line, setup.Left + cell.Column + cell.Width, overlong.Text.mid(cell.Width), cell.Style);
        } else {
            stretch[overlong.Cell] = true;
            settled = false;
        }
    }
    return settled;
}

// The text is no wider than the cell here, so pad is never negative. Centred text leans left:
// width 10 and 3 characters give pad 3.
void TReportEngine::WriteAligned(int line, int column, const TReportCell &cell, const QString &text)
{
    int pad = 0;
    if (cell.Align == TCellAlign::Right)
        pad = cell.Width - int(text.size());
    else if (cell.Align == TCellAlign::Center)
        pad = (cell.Width - int(text.size())) / 2;
    m_grid.Write(line, column + pad, text, cell.Style);
}

// Widens from the alignment: right-aligned grows to the left, centred both ways, left-aligned to
// the right. Cell at column 10, width 5, right-aligned, 7 digits: start 8, end 15. Columns 7 to 9
// and 15 must be blank, which keeps one blank column beside the number, and every column must lie
// within the margins.
bool TReportEngine::PlaceNumber(int line, const TReportCell &cell, const QString &text)
{
    const TReportPageSetup &setup = m_design.Page;
    const int left = setup.Left;
    const int edge = setup.Left + setup.BandWidth();
    const int column = setup.Left + cell.Column;
    const int length = int(text.size());
    int start = column;
    if (cell.Align == TCellAlign::Right)
        start = column + cell.Width - length;
    else if (cell.Align == TCellAlign::Center)
        start = column - (length - cell.Width) / 2;
    const int end = start + length;
    if (start < left || end > edge)
        return false;
    // The columns it takes outside its cell, and one on either side.
    for (int x = start - 1; x <= end; ++x) {
        if (x >= column && x < column + cell.Width)
            continue;
        if (x < left || x >= edge)
            continue;
        if (!m_grid.IsBlank(line, x))
            return false;
    }
    m_grid.Write(line, start, text, cell.Style);
    return true;
}

// Text runs on from the cell's right edge. Each column it would take, plus the one after it, must
// be blank; that extra column is not tested at the band's right edge.
bool TReportEngine::SpillFits(int line, const TReportCell &cell, const QString &text) const
{
    const TReportPageSetup &setup = m_design.Page;
    const int edge = setup.Left + setup.BandWidth();
    const int column = setup.Left + cell.Column;
    const int end = column + int(text.size());
    if (end > edge)
        return false;
    for (int x = column + cell.Width; x <= end && x < edge; ++x)
        if (!m_grid.IsBlank(line, x))
            return false;
    return true;
}

// Lines that fall past the page bottom are dropped, and this is what cuts an oversized band. Grid
// columns already include the left margin.
void TReportEngine::Commit(const TArranged &arranged, int top)
{
    const int lines = m_design.Page.Lines;
    for (const auto &[line, run] : arranged.Commands)
        if (top + line < lines)
            m_page.Line(top + line).Commands.append(run);
    m_grid.ForEachWritten([&](int line, int x, QChar c, quint8 style) {
        if (top + line >= lines)
            return;
        Chars(top + line)[x] = c;
        SetStyle(top + line, x, style);
    });
}

// A line is filled with page-width spaces only on its first write, so lines never touched stay
// empty.
QChar *TReportEngine::Chars(int line)
{
    QString &text = m_text[line];
    if (text.isEmpty())
        text = QString(m_design.Page.Columns, QLatin1Char(' '));
    return text.data();
}

// A style array is made only when a non-plain style first lands on the line. A plain write to a
// line without an array changes nothing, since FinishPage reads a missing entry as plain.
void TReportEngine::SetStyle(int line, int column, quint8 style)
{
    QByteArray &styles = m_styles[line];
    if (styles.isEmpty()) {
        if (style == csPlain)
            return;
        styles = QByteArray(m_design.Page.Columns, char(csPlain));
    }
    styles[column] = char(style);
}
