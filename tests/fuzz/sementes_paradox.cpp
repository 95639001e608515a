// Writes the seeds of fuzz_paradox into a folder: small tables of every
// field type, with memos in the .MB, open and protected, each as one input
// (the .DB's length in four bytes, the .DB, the .MB).

#include "TabelaParadox.h"

#include <QDate>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTextStream>

#include <cstdio>

#include "PxLib.h"

namespace {

// Returns an empty array when the file cannot be opened, so a table without a .MB adds no bytes
// after the .DB.
QByteArray Conteudo(const QString &arquivo)
{
    QFile f(arquivo);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// Builds a table of `linhas` rows in a temporary folder, with `senha` given to Criar, and writes
// it to `pasta/nome` as one seed in the layout fuzz_paradox splits.
void Semente(const QString &pasta, const QString &nome, const QString &senha, int linhas)
{
    // The folder is local, so the .DB and .MB it holds are removed when Semente returns, after
    // their bytes have been copied into the seed.
    QTemporaryDir dir;
    const QString db = dir.filePath(QStringLiteral("T.DB"));
    {
        // The table is created in its own block so that `t` is destroyed before the files are read
        // back.
        auto t = TTabelaParadox::Criar(db,
                                       {{QStringLiteral("Nome"), pxfAlpha, 20, 0},
                                        {QStringLiteral("Valor"), pxfNumber, 8, 0},
                                        {QStringLiteral("Preço"), pxfCurrency, 8, 0},
                                        {QStringLiteral("Qtd"), pxfShort, 2, 0},
                                        {QStringLiteral("Total"), pxfLong, 4, 0},
                                        {QStringLiteral("Exato"), pxfBCD, 17, 2},
                                        {QStringLiteral("Dia"), pxfDate, 4, 0},
                                        {QStringLiteral("Hora"), pxfTime, 4, 0},
                                        {QStringLiteral("Momento"), pxfTimestamp, 8, 0},
                                        {QStringLiteral("Ativo"), pxfLogical, 1, 0},
                                        {QStringLiteral("Obs"), pxfMemoBLOb, 20, 0}},
                                       senha, 850);
        // Each row's values depend on n. For n = 3, Dia is 2014-02-04 (3 % 28 + 1), Ativo is false
        // and Obs is null because 3 is a multiple of three; for n = 4, Obs is 28 M's. Exato is
        // null in every row.
        for (int n = 1; n <= linhas; ++n)
            t->Inserir({QStringLiteral("Ação %1").arg(n), 3.25 * n, 7.49, qlonglong(-n), qlonglong(n * 1000), QVariant(),
                        QDate(2014, 2, n % 28 + 1), QTime(13, 45), QDateTime(QDate(2014, 2, 3), QTime(8, 0)), n % 2 == 0,
                        n % 3 == 0 ? QVariant() : QVariant(QString(n * 7, QLatin1Char('M')))},
                       n);
    }
    const QByteArray bytesDb = Conteudo(db);
    QByteArray semente(4, '\0');
    // The .DB length is stored in the first four bytes, least significant first, to match the
    // little-endian read in fuzz_paradox; for example, 2048 bytes gives 00 08 00 00.
    const quint32 tamanho = quint32(bytesDb.size());
    for (int i = 0; i < 4; ++i)
        semente[i] = char((tamanho >> (8 * i)) & 0xff);
    semente += bytesDb + Conteudo(dir.filePath(QStringLiteral("T.MB")));
    QFile f(QDir(pasta).filePath(nome));
    // A failed open or a short write is reported on stderr, and the remaining seeds are still
    // written.
    if (!f.open(QIODevice::WriteOnly) || f.write(semente) != semente.size())
        QTextStream(stderr) << "não foi possível gravar " << f.fileName() << '\n';
}

} // namespace

int main(int argc, char *argv[])
{
    // Exactly one argument, the output folder, is accepted; any other count prints the usage and
    // exits with 2.
    if (argc != 2) {
        std::fputs("Uso: sementes_paradox PASTA\n", stderr);
        return 2;
    }
    const QString pasta = QString::fromLocal8Bit(argv[1]);
    // mkpath creates the folder along with any missing parents, and succeeds if the folder already
    // exists.
    QDir().mkpath(pasta);
    // Four seeds are written: no rows, one row, 60 rows, and three rows with a password.
    Semente(pasta, QStringLiteral("vazia"), QString(), 0);
    Semente(pasta, QStringLiteral("uma-linha"), QString(), 1);
    Semente(pasta, QStringLiteral("dois-blocos"), QString(), 60);
    Semente(pasta, QStringLiteral("protegida"), QStringLiteral("k72mropsz"), 3);
    return 0;
}
