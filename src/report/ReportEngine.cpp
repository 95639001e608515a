#include "ReportEngine.h"

#include "ReportDataSet.h"
#include "ReportError.h"

TReportEngine::TReportEngine(const TReportDesign &design, const QList<const TReportDataSet *> &dataSets,
                             const QDateTime &now, const QString &dateFormat)
    : m_design(design), m_now(now), m_dateFormat(dateFormat),
      m_page(design.Page.Columns, design.Page.Lines)
{
    for (const TReportDataSet *dataSet : dataSets)
        m_dataSets.insert(dataSet->Name().toLower(), dataSet);
}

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
    m_bodyTop = page.Top + m_pageHeader.Height();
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

const TReportDataSet *TReportEngine::FindDataSet(const QString &name, int sourceLine) const
{
    const TReportDataSet *dataSet = m_dataSets.value(name.toLower());
    if (!dataSet)
        throw EReportError::AtLine(m_design.SourceName, sourceLine,
                                   QStringLiteral("conjunto de dados \"%1\" não foi fornecido ao relatório").arg(name));
    return dataSet;
}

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
            if (!cell.NumberFormat.isEmpty())
                boundCell.HasNumberFormat = TReportFormat::ParseNumberFormat(cell.NumberFormat, &boundCell.Number);
            for (const TExprPart &part : parts) {
                TBoundPart bound{part, nullptr, {}, -1};
                if (part.Kind == TExprKind::Field || part.Kind == TExprKind::Sum) {
                    bound.DataSet = FindDataSet(part.DataSet, cell.SourceLine);
                    const QStringList columns = bound.DataSet->Columns();
                    for (const QString &column : columns)
                        if (column.compare(part.Column, Qt::CaseInsensitive) == 0)
                            bound.Column = column;
                    if (bound.Column.isEmpty())
                        throw EReportError::AtLine(
                            m_design.SourceName, cell.SourceLine,
                            QStringLiteral("o conjunto de dados \"%1\" não tem a coluna \"%2\"").arg(part.DataSet, part.Column));
                }
                if (part.Kind == TExprKind::Sum) {
                    const QPair<const TReportDataSet *, QString> key{bound.DataSet, bound.Column};
                    bound.SumIndex = int(m_sumKeys.indexOf(key));
                    if (bound.SumIndex < 0) {
                        bound.SumIndex = int(m_sumKeys.size());
                        m_sumKeys.append(key);
                        m_sums.append(0.0);
                    }
                }
                boundCell.Parts.append(bound);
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

QString TReportEngine::Evaluate(const TBoundCell &cell) const
{
    if (cell.Parts.size() == 1)
        return PartText(cell.Parts.first(), cell);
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
        return part.Format.isEmpty() ? m_now.date().toString(m_dateFormat) : TReportFormat::DateTime(m_now, part.Format);
    case TExprKind::Time:
        return part.Format.isEmpty() ? m_now.time().toString(QStringLiteral("hh:mm:ss"))
                                     : TReportFormat::DateTime(m_now, part.Format);
    case TExprKind::Page:
        return QString::number(m_pages.size() + 1);
    case TExprKind::Field: {
        const int row = RowOf(bound.DataSet);
        const QVariant value = row < bound.DataSet->RowCount() ? bound.DataSet->Value(row, bound.Column) : QVariant();
        return FormatValue(value, bound, cell);
    }
    case TExprKind::Sum:
        return FormatValue(m_sums.at(bound.SumIndex), bound, cell);
    }
    return {};
}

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

void TReportEngine::NewPage()
{
    const TReportPageSetup &setup = m_design.Page;
    m_page = TPreparedPage(setup.Columns, setup.Lines);
    m_text = QList<QString>(setup.Lines);
    m_styles = QList<QByteArray>(setup.Lines);
    m_y = m_bodyTop;
    if (m_pageHeader.Band)
        Place(m_pageHeader, setup.Top);
}

void TReportEngine::FinishPage()
{
    if (m_pageFooter.Band)
        Place(m_pageFooter, m_bodyLimit);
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

void TReportEngine::PlaceInFlow(const TBoundBand &band)
{
    // A band taller than an empty page goes on anyway, cut at the bottom.
    if (m_y + band.Height() > m_bodyLimit && m_y > m_bodyTop) {
        FinishPage();
        NewPage();
    }
    Place(band, m_y);
    m_y += band.Height();
}

void TReportEngine::Place(const TBoundBand &band, int top)
{
    const TReportPageSetup &setup = m_design.Page;
    QList<TSpill> spills;
    for (const TBoundCell &bound : band.Cells) {
        const TReportCell &cell = *bound.Cell;
        const int column = setup.Left + cell.Column;
        if (cell.IsCommand) {
            const int line = top + cell.Line;
            if (line < setup.Lines)
                m_page.Line(line).Commands.append({column, cell.Command});
            continue;
        }
        TCellLines lines;
        LayOut(cell, Evaluate(bound), &lines);
        for (int i = 0; i < lines.size(); ++i) {
            const QString &text = lines.at(i);
            const int line = top + cell.Line + i;
            if (line >= setup.Lines)
                break;
            if (text.size() > cell.Width) {
                Write(line, column, text.left(cell.Width), cell.Style);
                spills.append({line, column + cell.Width, text.mid(cell.Width), cell.Style});
                continue;
            }
            int pad = 0;
            if (cell.Align == TCellAlign::Right)
                pad = cell.Width - int(text.size());
            else if (cell.Align == TCellAlign::Center)
                pad = (cell.Width - int(text.size())) / 2;
            Write(line, column + pad, text, cell.Style);
        }
    }
    for (const TSpill &spill : spills)
        Spill(spill);
}

QChar *TReportEngine::Chars(int line)
{
    QString &text = m_text[line];
    if (text.isEmpty())
        text = QString(m_design.Page.Columns, QLatin1Char(' '));
    return text.data();
}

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

void TReportEngine::Write(int line, int column, const QString &text, quint8 style)
{
    QChar *chars = Chars(line);
    const int end = std::min(m_design.Page.Columns, column + int(text.size()));
    for (int x = column; x < end; ++x) {
        chars[x] = text.at(x - column);
        SetStyle(line, x, style);
    }
}

void TReportEngine::Spill(const TSpill &spill)
{
    const int edge = m_design.Page.Left + m_design.Page.BandWidth();
    QChar *chars = Chars(spill.Line);
    const QLatin1Char blank(' ');
    for (int i = 0; i < spill.Text.size(); ++i) {
        const int x = spill.Column + i;
        if (x >= edge || chars[x] != blank || (x + 1 < edge && chars[x + 1] != blank))
            break;
        chars[x] = spill.Text.at(i);
        SetStyle(spill.Line, x, spill.Style);
    }
}
