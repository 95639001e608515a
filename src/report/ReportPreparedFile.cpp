/*
 * Stores prepared pages as a little-endian QDataStream. The stream holds a tag, a format version
 * and a page count, then for each page its columns and line count, and for each line the text, the
 * style bytes and the command runs. Save goes through QSaveFile, so an existing file is only
 * replaced on commit. Load checks the header and each size it reads against limits. Every stream
 * error or value out of range ends in the same message for the operator.
 */
#include "ReportPreparedFile.h"

#include "ReportError.h"

#include <QDataStream>
#include <QFile>
#include <QSaveFile>

namespace {

constexpr quint32 kMagic = 0x54565052; // "TVPR"
constexpr quint16 kVersion = 1;
constexpr int kMaxSide = 10000; // columns or lines; guards against a damaged file

void Prepare(QDataStream &stream)
{
    // The stream version and byte order are pinned so that writing and reading encode the same
    // way, whatever the library defaults are.
    stream.setVersion(QDataStream::Qt_6_4);
    stream.setByteOrder(QDataStream::LittleEndian);
}

} // namespace

void TReportPreparedFile::Save(const QList<TPreparedPage> &pages, const QString &path)
{
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        throw EReportError(QStringLiteral("Não foi possível gravar o arquivo \"%1\".").arg(path));
    QDataStream out(&file);
    Prepare(out);
    // Load reads the fields in exactly this order and with these widths, so any change here needs
    // the version raised and Load changed to match.
    out << kMagic << kVersion << qint32(pages.size());
    for (const TPreparedPage &page : pages) {
        out << qint32(page.Columns()) << qint32(page.LineCount());
        for (int i = 0; i < page.LineCount(); ++i) {
            const TPageLine &line = page.Line(i);
            out << line.Text << line.Styles << qint32(line.Commands.size());
            for (const TCommandRun &command : line.Commands)
                out << qint32(command.Column) << command.Bytes;
        }
    }
    // If the stream failed, commit is never reached, and QSaveFile discards the temporary file,
    // leaving any earlier file untouched.
    if (out.status() != QDataStream::Ok || !file.commit())
        throw EReportError(QStringLiteral("Não foi possível gravar o arquivo \"%1\".").arg(path));
}

QList<TPreparedPage> TReportPreparedFile::Load(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        throw EReportError(QStringLiteral("Não foi possível abrir o arquivo \"%1\".").arg(path));
    QDataStream in(&file);
    Prepare(in);
    const auto bad = [&path]() {
        return EReportError(QStringLiteral("O arquivo \"%1\" não é um relatório salvo por este programa.").arg(path));
    };
    quint32 magic = 0;
    quint16 version = 0;
    qint32 count = 0;
    in >> magic >> version >> count;
    // Rejects wrong tags, other versions, negative counts and files too short to hold a header.
    if (in.status() != QDataStream::Ok || magic != kMagic || version != kVersion || count < 0)
        throw bad();
    QList<TPreparedPage> pages;
    for (qint32 p = 0; p < count; ++p) {
        qint32 columns = 0;
        qint32 lines = 0;
        in >> columns >> lines;
        // Limiting both sides caps what TPreparedPage allocates for a damaged file, at most 10000
        // lines per page.
        if (in.status() != QDataStream::Ok || columns < 1 || lines < 1 || columns > kMaxSide || lines > kMaxSide)
            throw bad();
        TPreparedPage page(columns, lines);
        for (int i = 0; i < lines; ++i) {
            TPageLine &line = page.Line(i);
            qint32 commands = 0;
            in >> line.Text >> line.Styles >> commands;
            // Styles longer than the text break the TPageLine rule. Command counts are capped like
            // the page sides.
            if (in.status() != QDataStream::Ok || line.Styles.size() > line.Text.size() || commands < 0
                || commands > kMaxSide)
                throw bad();
            for (qint32 c = 0; c < commands; ++c) {
                TCommandRun command;
                qint32 column = 0;
                in >> column >> command.Bytes;
                command.Column = column;
                line.Commands.append(command);
            }
        }
        // Catches read failures inside the command runs before the page is kept.
        if (in.status() != QDataStream::Ok)
            throw bad();
        pages.append(page);
    }
    return pages;
}
