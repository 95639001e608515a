/*
 * Turns prepared pages into the outputs used outside the preview: a printer byte stream with
 * command bytes spliced in at their columns, plain text, and a PDF painted by the page renderer.
 * WriteFile stores the byte results. Printer and text output stop each page at its last used line.
 * Both first pass over every line to reserve their buffer.
 */
#include "ReportOutput.h"

#include "ReportCodePage.h"
#include "ReportError.h"
#include "ReportPageRenderer.h"

#include <QFile>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>

#include <algorithm>

QByteArray TReportOutput::PrinterBytes(const QList<TPreparedPage> &pages, const QString &codePage)
{
    // Built before anything is written, so an unknown code page throws before any bytes are
    // produced.
    TReportCodePage encoder(codePage);
    QByteArray out;
    qsizetype size = 0;
    for (const TPreparedPage &page : pages)
        for (int i = 0; i < page.LineCount(); ++i)
            size += page.Line(i).Text.size() + 2;
    // Capacity guess: the characters plus two bytes per line for CR LF, and 16 bytes of slack per
    // page for the form feed and command bytes.
    out.reserve(size + pages.size() * 16);
    for (const TPreparedPage &page : pages) {
        const int used = page.UsedLines();
        for (int i = 0; i < used; ++i) {
            const TPageLine &line = page.Line(i);
            QList<TCommandRun> commands = line.Commands;
            // The stable sort keeps runs that share a column in their stored order, so their bytes
            // go out in that order.
            if (commands.size() > 1)
                std::stable_sort(commands.begin(), commands.end(),
                             [](const TCommandRun &a, const TCommandRun &b) { return a.Column < b.Column; });
            int at = 0;
            for (const TCommandRun &command : commands) {
                // Text before the command is padded with spaces up to the command column. For
                // example, with Text "AB" and a command at 5, "AB" plus three spaces is sent, then
                // the bytes, and at becomes 5.
                if (command.Column > at) {
                    encoder.EncodeTo(line.Text.mid(at, command.Column - at).leftJustified(command.Column - at), &out);
                    at = command.Column;
                }
                out += command.Bytes;
            }
            // Whatever follows the last command. With no commands at 0, the whole line is sent; if
            // the line ended before the last command, mid returns nothing.
            encoder.EncodeTo(at == 0 ? line.Text : line.Text.mid(at), &out);
            out += "\r\n";
        }
        // Unlike Text, a form feed follows every page, including the last, so the printer ejects
        // it.
        out += '\f';
    }
    return out;
}

QString TReportOutput::Text(const QList<TPreparedPage> &pages)
{
    QString out;
    qsizetype size = 0;
    for (const TPreparedPage &page : pages)
        for (int i = 0; i < page.LineCount(); ++i)
            size += page.Line(i).Text.size() + 1;
    // One extra character per page leaves room for the form feeds.
    out.reserve(size + pages.size());
    for (int p = 0; p < pages.size(); ++p) {
        // The form feed only separates pages, so the text neither starts nor ends with one.
        if (p > 0)
            out += QLatin1Char('\f');
        const TPreparedPage &page = pages.at(p);
        const int used = page.UsedLines();
        for (int i = 0; i < used; ++i)
            out += page.Line(i).Text + QLatin1Char('\n');
    }
    return out;
}

void TReportOutput::Pdf(const QList<TPreparedPage> &pages, const QString &path, const QString &title)
{
    QPdfWriter writer(path);
    writer.setTitle(title);
    writer.setCreator(QStringLiteral("Tavo Inventário"));
    writer.setResolution(300);
    // Letter width; 62 lines of 17 units are a little short of Letter height.
    const TPreparedPage blank;
    // Every PDF page takes the size of the first prepared page. An empty list falls back to a
    // default 85 by 62 page, which is 816 by 1054 units, or 8.5 by about 10.98 inches.
    const QSizeF size = TReportPageRenderer::PageSize(pages.isEmpty() ? blank : pages.first());
    writer.setPageSize(QPageSize(QSizeF(size.width() / 96.0, size.height() / 96.0), QPageSize::Inch));
    writer.setPageMargins(QMarginsF(0, 0, 0, 0));
    QPainter painter;
    if (!painter.begin(&writer))
        throw EReportError(QStringLiteral("Não foi possível gravar o arquivo \"%1\".").arg(path));
    // At 300 dpi the factor is 300/96 = 3.125, so the renderer's 96-per-inch design units land on
    // device dots.
    const qreal scale = writer.resolution() / 96.0;
    painter.scale(scale, scale);
    for (int p = 0; p < pages.size(); ++p) {
        if (p > 0)
            writer.newPage();
        TReportPageRenderer::Paint(painter, pages.at(p));
    }
    painter.end();
}

void TReportOutput::WriteFile(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    // A short write counts as a failure, just as a failed open does.
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) || file.write(bytes) != bytes.size())
        throw EReportError(QStringLiteral("Não foi possível gravar o arquivo \"%1\".").arg(path));
}
