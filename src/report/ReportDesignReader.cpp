/*
 * Parses the line-based design text into a TReportDesign and throws EReportError, naming the
 * source and the line, at the first fault. Read numbers the lines and hands each to ReadLine.
 * ReadLine dispatches on the first keyword to ReadPage, ReadBand or ReadCell, which check their
 * attributes through Attributes and Int. Check then tests what single lines cannot show. The
 * reader keeps three pieces of state: m_line for messages, m_seenTag for the opening tag, and
 * m_lastText so bar-led lines can extend the last text cell. The format fixes an order: the tag
 * first, page before any band, and cells after the band they belong to.
 */
#include "ReportDesignReader.h"

#include "ReportError.h"
#include "ReportExpression.h"
#include "ReportFormat.h"

#include <QRegularExpression>

#include <optional>

namespace {

// The first line that is neither blank nor a comment must equal this after its blanks are
// collapsed and it is lowercased, so "Tavo-Report   1" is accepted too.
const QString kTag = QStringLiteral("tavo-report 1");

// Keys are lowercase; ReadBand lowercases the written kind before looking it up, so band kinds
// ignore case.
const QHash<QString, TBandKind> &BandKinds()
{
    static const QHash<QString, TBandKind> kinds{
        {QStringLiteral("pageheader"), TBandKind::PageHeader},
        {QStringLiteral("masterdata"), TBandKind::MasterData},
        {QStringLiteral("masterfooter"), TBandKind::MasterFooter},
        {QStringLiteral("pagefooter"), TBandKind::PageFooter},
    };
    return kinds;
}

// The text between the first and the last '|' of `piece`.
std::optional<QString> Between(const QString &piece)
{
    // Needs a leading and a trailing bar and at least two characters: "||" gives an empty text,
    // while a lone "|" gives nothing. Bars inside are kept, so "|a|b|" gives "a|b".
    if (piece.size() < 2 || !piece.startsWith(QLatin1Char('|')) || !piece.endsWith(QLatin1Char('|')))
        return std::nullopt;
    return piece.mid(1, piece.size() - 2);
}

} // namespace

TReportDesignReader::TReportDesignReader(const QString &sourceName)
{
    m_design.SourceName = sourceName;
}

// m_line is bumped before each line is read, so lines count from 1. A trailing '\r' is dropped so
// CRLF files read the same. Every fault throws, so a returned design has passed both the line
// checks and Check.
TReportDesign TReportDesignReader::Read(const QString &text, const QString &sourceName)
{
    TReportDesignReader reader(sourceName);
    const QStringList lines = text.split(QLatin1Char('\n'));
    for (const QString &line : lines) {
        ++reader.m_line;
        reader.ReadLine(line.endsWith(QLatin1Char('\r')) ? line.chopped(1) : line);
    }
    if (!reader.m_seenTag) {
        reader.m_line = 1;
        reader.Fail(QStringLiteral("o arquivo não começa por \"%1\"").arg(kTag));
    }
    Check(reader.m_design);
    return reader.m_design;
}

void TReportDesignReader::ReadLine(const QString &line)
{
    const QString trimmed = line.trimmed();
    // Blank lines and '#' comments return before m_lastText is cleared, so they may sit between a
    // text cell and its continuation lines.
    if (trimmed.isEmpty() || trimmed.startsWith(QLatin1Char('#')))
        return;
    if (!m_seenTag) {
        if (trimmed.simplified().toLower() != kTag)
            Fail(QStringLiteral("esperado \"%1\" como primeira linha").arg(kTag));
        m_seenTag = true;
        return;
    }
    // A line led by a bar continues the text of the cell just before it, joined by a newline:
    // "text ... |Total|" followed by "|of day|" gives "Total\nof day".
    if (trimmed.startsWith(QLatin1Char('|'))) {
        const std::optional<QString> more = Between(trimmed);
        if (!more)
            Fail(QStringLiteral("texto sem \"|\" de fechamento"));
        if (!m_lastText)
            Fail(QStringLiteral("continuação de texto sem célula de texto antes"));
        m_lastText->Text += QLatin1Char('\n') + *more;
        return;
    }
    // Any other line ends the continuation. The pointer is cleared here, before anything can be
    // appended to the band or cell lists, so m_lastText never points into a list that has grown
    // since it was set.
    m_lastText = nullptr;

    // Everything before the first bar is keyword and attributes; from that bar to the end must be
    // one |...| text. "text col=0 line=0 width=8 |Name|" gives the tokens text, col=0, line=0,
    // width=8 and the content "Name".
    const qsizetype bar = trimmed.indexOf(QLatin1Char('|'));
    const QString head = bar < 0 ? trimmed : trimmed.left(bar);
    const std::optional<QString> content = bar < 0 ? std::nullopt : Between(trimmed.mid(bar));
    if (bar >= 0 && !content)
        Fail(QStringLiteral("texto sem \"|\" de fechamento"));
    static const QRegularExpression blanks(QStringLiteral("\\s+"));
    const QStringList tokens = head.split(blanks, Qt::SkipEmptyParts);
    // Keywords ignore case; the tokens after the first are name=value attributes, checked against
    // the list that each keyword allows.
    const QString keyword = tokens.value(0).toLower();

    if (keyword == QLatin1String("page")) {
        if (content)
            Fail(QStringLiteral("\"page\" não leva texto"));
        ReadPage(Attributes(tokens, 1, {QStringLiteral("columns"), QStringLiteral("lines"), QStringLiteral("left"),
                                        QStringLiteral("right"), QStringLiteral("top"), QStringLiteral("bottom")}));
    } else if (keyword == QLatin1String("band")) {
        if (content)
            Fail(QStringLiteral("\"band\" não leva texto"));
        ReadBand(tokens);
    } else if (keyword == QLatin1String("text")) {
        ReadCell(false,
                 Attributes(tokens, 1, {QStringLiteral("col"), QStringLiteral("line"), QStringLiteral("width"),
                                        QStringLiteral("height"), QStringLiteral("style"), QStringLiteral("align"),
                                        QStringLiteral("format"), QStringLiteral("decimal")}),
                 content);
    } else if (keyword == QLatin1String("command")) {
        ReadCell(true,
                 Attributes(tokens, 1, {QStringLiteral("col"), QStringLiteral("line"), QStringLiteral("width"),
                                        QStringLiteral("height")}),
                 content);
    } else {
        Fail(QStringLiteral("palavra desconhecida \"%1\"").arg(tokens.value(0)));
    }
}

// Must come before any band. An attribute left out keeps the value already in m_design.Page, so a
// second page line before the bands changes only what it names. Int checks each range on its own;
// page.Fault() checks how they combine.
void TReportDesignReader::ReadPage(const QHash<QString, QString> &attrs)
{
    if (!m_design.Bands.isEmpty())
        Fail(QStringLiteral("\"page\" deve vir antes das faixas"));
    TReportPageSetup &page = m_design.Page;
    const int columns = TReportPageSetup::MaxColumns;
    const int lines = TReportPageSetup::MaxLines;
    page.Columns = Int(attrs, QStringLiteral("columns"), page.Columns, 1, columns);
    page.Lines = Int(attrs, QStringLiteral("lines"), page.Lines, 1, lines);
    page.Left = Int(attrs, QStringLiteral("left"), page.Left, 0, columns);
    page.Right = Int(attrs, QStringLiteral("right"), page.Right, 0, columns);
    page.Top = Int(attrs, QStringLiteral("top"), page.Top, 0, lines);
    page.Bottom = Int(attrs, QStringLiteral("bottom"), page.Bottom, 0, lines);
    if (const QString fault = page.Fault(); !fault.isEmpty())
        Fail(fault);
}

// The kind is tokens[1] and attributes start at tokens[2]. height has fallback 0, below its
// minimum of 1, which makes Int treat it as required.
void TReportDesignReader::ReadBand(const QStringList &tokens)
{
    const QString kindName = tokens.value(1).toLower();
    const auto kind = BandKinds().constFind(kindName);
    if (kind == BandKinds().constEnd())
        Fail(QStringLiteral("tipo de faixa desconhecido \"%1\" (pageheader, masterdata, masterfooter, pagefooter)")
                 .arg(tokens.value(1)));
    // Each kind may appear only once; TReportDesign::Band returns the first match and relies on
    // this.
    if (m_design.Band(*kind))
        Fail(QStringLiteral("faixa \"%1\" repetida").arg(kindName));
    const auto attrs = Attributes(tokens, 2, {QStringLiteral("height"), QStringLiteral("dataset")});
    TReportBand band;
    band.Kind = *kind;
    band.SourceLine = m_line;
    band.Height = Int(attrs, QStringLiteral("height"), 0, 1, TReportPageSetup::MaxLines);
    band.DataSet = attrs.value(QStringLiteral("dataset"));
    // Only masterdata walks rows, so it alone must name a data set, and the others must not.
    if (band.Kind == TBandKind::MasterData && band.DataSet.isEmpty())
        Fail(QStringLiteral("a faixa masterdata precisa de dataset="));
    if (band.Kind != TBandKind::MasterData && !band.DataSet.isEmpty())
        Fail(QStringLiteral("só a faixa masterdata leva dataset="));
    m_design.Bands.append(band);
}

// A cell goes into the band declared last. col, line and width have fallback -1, below their
// minimums, so they are required; height defaults to 1. Whether the cell fits its band, and
// whether its text and format compile, is left to Check.
void TReportDesignReader::ReadCell(bool command, const QHash<QString, QString> &attrs,
                                   const std::optional<QString> &content)
{
    if (m_design.Bands.isEmpty())
        Fail(QStringLiteral("célula antes de qualquer faixa"));
    if (!content)
        Fail(QStringLiteral("falta o conteúdo entre \"|\" e \"|\""));
    TReportCell cell;
    cell.IsCommand = command;
    cell.SourceLine = m_line;
    cell.Column = Int(attrs, QStringLiteral("col"), -1, 0, TReportPageSetup::MaxColumns);
    cell.Line = Int(attrs, QStringLiteral("line"), -1, 0, TReportPageSetup::MaxLines);
    cell.Width = Int(attrs, QStringLiteral("width"), -1, 1, TReportPageSetup::MaxColumns);
    cell.Height = Int(attrs, QStringLiteral("height"), 1, 1, TReportPageSetup::MaxLines);
    if (command) {
        cell.Command = CommandBytes(*content);
    } else {
        cell.Text = *content;
        // style takes a comma list such as "bold,condensed", ORed into the flags; an empty item,
        // as in "bold,", matches nothing and fails.
        const QStringList styles = attrs.value(QStringLiteral("style"), QStringLiteral("plain")).toLower().split(QLatin1Char(','));
        for (const QString &style : styles) {
            if (style == QLatin1String("bold"))
                cell.Style |= csBold;
            else if (style == QLatin1String("condensed"))
                cell.Style |= csCondensed;
            else if (style != QLatin1String("plain"))
                Fail(QStringLiteral("estilo desconhecido \"%1\" (plain, bold, condensed)").arg(style));
        }
        const QString align = attrs.value(QStringLiteral("align"), QStringLiteral("left")).toLower();
        if (align == QLatin1String("left"))
            cell.Align = TCellAlign::Left;
        else if (align == QLatin1String("right"))
            cell.Align = TCellAlign::Right;
        else if (align == QLatin1String("center") || align == QLatin1String("centre"))
            cell.Align = TCellAlign::Center;
        else
            Fail(QStringLiteral("alinhamento desconhecido \"%1\" (left, right, center)").arg(align));
        cell.NumberFormat = attrs.value(QStringLiteral("format"));
        // The cell's default separator is replaced only when decimal= is given.
        if (attrs.contains(QStringLiteral("decimal"))) {
            const QString decimal = attrs.value(QStringLiteral("decimal"));
            if (decimal.size() != 1)
                Fail(QStringLiteral("decimal= leva um só caractere"));
            cell.DecimalSeparator = decimal.at(0);
        }
    }
    m_design.Bands.last().Cells.append(cell);
    // Only a text cell can take continuation lines, so a command cell clears the pointer.
    m_lastText = command ? nullptr : &m_design.Bands.last().Cells.last();
}

// Each token must be name=value with both sides non-empty. eq is -1 when there is no '=' and 0 for
// "=5", both caught by eq <= 0, and "col=" ends in '='. Names are lowercased; values keep their
// case and split at the first '=' only, so "format=a=b" has the value "a=b". Unknown or repeated
// names fail.
QHash<QString, QString> TReportDesignReader::Attributes(const QStringList &tokens, int first,
                                                        const QStringList &allowed) const
{
    QHash<QString, QString> attrs;
    for (int i = first; i < tokens.size(); ++i) {
        const qsizetype eq = tokens.at(i).indexOf(QLatin1Char('='));
        const QString key = tokens.at(i).left(eq).toLower();
        if (eq <= 0 || eq == tokens.at(i).size() - 1)
            Fail(QStringLiteral("esperado nome=valor em \"%1\"").arg(tokens.at(i)));
        if (!allowed.contains(key))
            Fail(QStringLiteral("atributo desconhecido \"%1\" (%2)").arg(key, allowed.join(QStringLiteral(", "))));
        if (attrs.contains(key))
            Fail(QStringLiteral("atributo \"%1\" repetido").arg(key));
        attrs.insert(key, tokens.at(i).mid(eq + 1));
    }
    return attrs;
}

// A fallback below minimum marks the attribute as required, so a missing one fails instead of
// returning the fallback. A given value must parse as a whole number within [minimum, maximum],
// both ends included.
int TReportDesignReader::Int(const QHash<QString, QString> &attrs, const QString &key, int fallback, int minimum,
                             int maximum) const
{
    if (!attrs.contains(key)) {
        if (fallback < minimum)
            Fail(QStringLiteral("falta o atributo %1=").arg(key));
        return fallback;
    }
    bool ok = false;
    const int value = attrs.value(key).toInt(&ok);
    if (!ok)
        Fail(QStringLiteral("valor inválido para %1: \"%2\"").arg(key, attrs.value(key)));
    if (value < minimum || value > maximum)
        Fail(QStringLiteral("valor inválido para %1: \"%2\" (de %3 a %4)").arg(key, attrs.value(key)).arg(minimum).arg(maximum));
    return value;
}

// Printable ASCII from '!' to '~' stands for itself, and '#' followed by one to three digits gives
// that byte, so "#27E" gives 27 then 'E'. A longer run stops after three digits, so "#1234" gives
// byte 123 and then '4'. Spaces and all other characters are refused.
QByteArray TReportDesignReader::CommandBytes(const QString &content) const
{
    QByteArray bytes;
    int i = 0;
    while (i < content.size()) {
        const QChar c = content.at(i);
        if (c == QLatin1Char('#')) {
            int j = i + 1;
            while (j < content.size() && content.at(j).isDigit() && j - i <= 3)
                ++j;
            bool ok = false;
            const int value = content.mid(i + 1, j - i - 1).toInt(&ok);
            // A bare '#' leaves no digits, and toInt rejects the empty text.
            if (!ok || value > 255)
                Fail(QStringLiteral("byte inválido em \"%1\": use #0 a #255").arg(content));
            bytes.append(char(value));
            i = j;
        } else if (c.unicode() > 32 && c.unicode() < 127) {
            bytes.append(char(c.unicode()));
            ++i;
        } else {
            Fail(QStringLiteral("caractere \"%1\" não serve num comando: use #0 a #255").arg(c));
        }
    }
    if (bytes.isEmpty())
        Fail(QStringLiteral("comando vazio"));
    return bytes;
}

// Declared [[noreturn]], so callers go on as if each check had passed; the line reported is the
// one being read.
void TReportDesignReader::Fail(const QString &detail) const
{
    throw EReportError::AtLine(m_design.SourceName, m_line, detail);
}

// Read also calls this after parsing. Each fault carries the line of the cell or band it concerns;
// a page fault takes the first band's line, or 0 when there is none.
void TReportDesignReader::Check(const TReportDesign &design)
{
    const TReportPageSetup &page = design.Page;
    auto fail = [&](int line, const QString &detail) {
        throw EReportError::AtLine(design.SourceName, line, detail);
    };
    if (const QString fault = page.Fault(); !fault.isEmpty())
        fail(design.Bands.isEmpty() ? 0 : design.Bands.first().SourceLine, fault);
    for (const TReportBand &band : design.Bands) {
        for (const TReportCell &cell : band.Cells) {
            // Widened to qint64 so a large col plus width cannot wrap. With BandWidth 80, col=75
            // width=6 ends at 81 and fails, and the message gives columns 0 to 79.
            if (cell.Column < 0 || cell.Width < 1 || qint64(cell.Column) + cell.Width > page.BandWidth())
                fail(cell.SourceLine, QStringLiteral("a célula sai da faixa (colunas 0 a %1)").arg(page.BandWidth() - 1));
            if (cell.Line < 0 || cell.Height < 1 || qint64(cell.Line) + cell.Height > band.Height)
                fail(cell.SourceLine, QStringLiteral("a célula sai da faixa (linhas 0 a %1)").arg(band.Height - 1));
            if (cell.IsCommand)
                continue;
            TNumberFormat number;
            if (!cell.NumberFormat.isEmpty() && !TReportFormat::ParseNumberFormat(cell.NumberFormat, &number))
                fail(cell.SourceLine, QStringLiteral("formato numérico inválido \"%1\" (ex.: %2; largura e decimais até %3)")
                                          .arg(cell.NumberFormat, QStringLiteral("%2.2f"),
                                               QString::number(TNumberFormat::MaxDigits)));
            // Compiled here only to report expression faults at the cell's line; the engine
            // compiles the text again when it binds the cell.
            try {
                TReportExpression::Compile(cell.Text);
            } catch (const EReportError &e) {
                fail(cell.SourceLine, e.Message());
            }
        }
    }
    auto height = [&](TBandKind kind) {
        const TReportBand *band = design.Band(kind);
        return band ? band->Height : 0;
    };
    // Header and footer take room on every page, so each body band must fit together with both.
    // With BodyLines 60, header 5 and footer 3, masterdata may be up to 52 lines; header and
    // footer are checked against 60 on their own.
    const qint64 fixed = qint64(height(TBandKind::PageHeader)) + height(TBandKind::PageFooter);
    for (TBandKind kind : {TBandKind::PageHeader, TBandKind::PageFooter, TBandKind::MasterData, TBandKind::MasterFooter}) {
        const TReportBand *band = design.Band(kind);
        const bool body = kind == TBandKind::MasterData || kind == TBandKind::MasterFooter;
        if (band && (band->Height < 1 || fixed + (body ? band->Height : 0) > page.BodyLines()))
            fail(band->SourceLine, QStringLiteral("as faixas não cabem nas %1 linhas da página").arg(page.BodyLines()));
    }
}
