// Paradox tables written with pxlib and read back: every field type, the
// code pages, encryption, memos in the .MB, CSV out, and bad files refused.

#include "ErroDados.h"
#include "ParadoxCsv.h"
#include "TabelaParadox.h"

#include <QBuffer>
#include <QDateTime>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QtTest>

#include "PxLib.h"

namespace {

// The memo holds a semicolon and double quotes, so the CSV writer has to quote it and double the
// inner quotes, as LinhaCsv shows. It is also longer than the 20 given for the Obs field.
const QString Memo = QStringLiteral("Observação longa, que não cabe no registro; com \"aspas\"");

// Positions matter: LinhaCheia, the CSV header and LinhaCsv follow this order, Criar patches index
// 12 (Foto), and csv() blanks indexes 0 and 11.
QList<TCampoParadox> TodosOsTipos()
{
    return {{QStringLiteral("Nome"), pxfAlpha, 20, 0},     {QStringLiteral("Valor"), pxfNumber, 8, 0},
            {QStringLiteral("Preço"), pxfCurrency, 8, 0},  {QStringLiteral("Qtd"), pxfShort, 2, 0},
            {QStringLiteral("Total"), pxfLong, 4, 0},      {QStringLiteral("Id"), pxfAutoInc, 4, 0},
            {QStringLiteral("Exato"), pxfBCD, 17, 2},      {QStringLiteral("Dia"), pxfDate, 4, 0},
            {QStringLiteral("Hora"), pxfTime, 4, 0},       {QStringLiteral("Momento"), pxfTimestamp, 8, 0},
            {QStringLiteral("Ativo"), pxfLogical, 1, 0},   {QStringLiteral("Obs"), pxfMemoBLOb, 20, 0},
            {QStringLiteral("Foto"), pxfBLOb, 20, 0},      {QStringLiteral("Cod"), pxfBytes, 4, 0}};
}

// BCD stays empty: pxlib 0.6.8 writes BCD digits it cannot read back.
QVariantList LinhaCheia(const QString &memo = Memo)
{
    return {QStringLiteral("Ação Ñandú café"),
            3.25,
            12.5,
            qlonglong(-7),
            qlonglong(123456),
            qlonglong(41),
            QVariant(),
            QDate(2014, 2, 3),
            QTime(13, 45, 30),
            QDateTime(QDate(2014, 2, 3), QTime(8, 0, 5)),
            true,
            memo,
            QByteArray("\x00\x01\x02\xff", 4),
            QByteArray("ABCD")};
}

// pxlib 0.6.8 writes no data for binary blobs, only for memos: the blob
// field is written as a memo and its type turned to binary in the header
// (one byte per field pair from 0x78, as in every table from version 4).
void Criar(const QString &arquivo, const QList<QVariantList> &linhas, const QString &senha = QString(), int codePage = 850)
{
    QList<TCampoParadox> campos = TodosOsTipos();
    // With 12 the type byte sits at 0x78 + 2 × 12 = 0x90.
    const int foto = 12;
    campos[foto].Tipo = pxfMemoBLOb;
    {
        auto t = TTabelaParadox::Criar(arquivo, campos, senha, codePage);
        // Rows are numbered from 1; the second argument of Inserir is the line number its error
        // messages quote, as the "linha 2" text in valorRecusadoAoGravar shows.
        int n = 0;
        for (const QVariantList &l : linhas)
            t->Inserir(l, ++n);
    }
    QFile f(arquivo);
    QVERIFY(f.open(QIODevice::ReadWrite));
    QVERIFY(f.seek(0x78 + 2 * foto));
    char tipo = 0;
    // Reading the byte first confirms that the offset really holds the memo type before pxfBLOb is
    // written over it.
    QVERIFY(f.getChar(&tipo));
    QCOMPARE(int(tipo), int(pxfMemoBLOb));
    QVERIFY(f.seek(0x78 + 2 * foto));
    QVERIFY(f.putChar(char(pxfBLOb)));
}

QString Csv(const QString &arquivo)
{
    // The CSV goes to an in-memory buffer and is decoded as UTF-8, so the comparisons see exactly
    // the text Gravar produced.
    QBuffer b;
    b.open(QIODevice::WriteOnly);
    ParadoxCsv::Gravar(arquivo, b);
    return QString::fromUtf8(b.data());
}

// Field names in declared order, separated by semicolons, with CRLF at the end of each line.
const QString CabecalhoCsv = QStringLiteral("Nome;Valor;Preço;Qtd;Total;Id;Exato;Dia;Hora;Momento;Ativo;Obs;Foto;Cod\r\n");
// Expected CSV for LinhaCheia: decimal comma, day-first dates, "Verdadeiro" for true, an empty
// field for the null BCD, and the memo quoted with its inner quotes doubled. The two byte fields
// come out as encoded text.
const QString LinhaCsv = QStringLiteral("Ação Ñandú café;3,25;12,5;-7;123456;41;;03/02/2014;13:45:30;03/02/2014 08:00:05;"
                                        "Verdadeiro;\"Observação longa, que não cabe no registro; com \"\"aspas\"\"\";AAEC/w==;QUJDRA==\r\n");

} // namespace

class TstParadox : public QObject
{
    Q_OBJECT

private slots:
    // Every field type written and read back, on both code pages, plain and
    // encrypted; the long memo comes from the .MB.
    void idaEVolta_data()
    {
        QTest::addColumn<int>("codePage");
        QTest::addColumn<QString>("senha");
        QTest::addColumn<QString>("memo");
        QTest::newRow("CP850, memorando no .MB") << 850 << QString() << Memo;
        // Only the CP1252 row gets the euro sign, since CP850 cannot hold it, as
        // valorRecusadoAoGravar shows.
        QTest::newRow("CP1252, memorando no .MB") << 1252 << QString() << Memo + QStringLiteral(" 5 €");
        // pxlib writes a bad .MB pointer for protected tables, so this memo fits in the record.
        QTest::newRow("CP850 protegida") << 850 << QStringLiteral("k72mropsz") << QStringLiteral("Curto é");
    }
    void idaEVolta()
    {
        QFETCH(int, codePage);
        QFETCH(QString, senha);
        QFETCH(QString, memo);
        QTemporaryDir dir;
        const QString arquivo = dir.filePath(QStringLiteral("TODOS.DB"));
        Criar(arquivo, {LinhaCheia(memo), LinhaCheia(memo)}, senha, codePage);
        // The .MB file is made in every row, the protected one included.
        QVERIFY(QFile::exists(dir.filePath(QStringLiteral("TODOS.MB"))));

        auto t = TTabelaParadox::Abrir(arquivo);
        // Code page and encryption are read from the file itself, and the field name with ç comes
        // back decoded through the code page.
        QCOMPARE(t->CodePage(), codePage);
        QCOMPARE(t->Criptografada(), !senha.isEmpty());
        QCOMPARE(t->Registros(), 2);
        QCOMPARE(t->Campos().at(2).Nome, QStringLiteral("Preço"));
        // Equality of whole records also covers Foto reading back as bytes after the header patch,
        // and the BCD field staying null.
        QCOMPARE(t->Registro(0), LinhaCheia(memo));
        QCOMPARE(t->Registro(1), LinhaCheia(memo));
    }

    void bcd_data()
    {
        QTest::addColumn<QString>("digitos");
        QTest::addColumn<QString>("csv");
        // Leading zeros and trailing fraction zeros are dropped and the point becomes a comma:
        // "+000001234.500" gives "1234,5".
        QTest::newRow("zeros à esquerda e à direita") << "+000001234.500" << "1234,5";
        QTest::newRow("negativo") << "-0000012.25" << "-12,25";
        // When the fraction is all zeros, the comma goes too: "+00042.00" gives "42".
        QTest::newRow("inteiro") << "+00042.00" << "42";
        // A negative zero loses its sign: "-0000.000" gives "0".
        QTest::newRow("zero negativo") << "-0000.000" << "0";
        QTest::newRow("só fração") << "+0000.05" << "0,05";
    }
    void bcd()
    {
        QFETCH(QString, digitos);
        QFETCH(QString, csv);
        QCOMPARE(ParadoxCsv::Bcd(digitos), csv);
    }

    // The bytes on disk are the table's code page, not UTF-8.
    void textoGravadoNaPaginaDeCodigo()
    {
        QTemporaryDir dir;
        const QString arquivo = dir.filePath(QStringLiteral("T.DB"));
        Criar(arquivo, {LinhaCheia()}, QString(), 850);
        QFile f(arquivo);
        QVERIFY(f.open(QIODevice::ReadOnly));
        const QByteArray bytes = f.readAll();
        // The expected byte run is searched for anywhere in the .DB rather than at a fixed offset;
        // the next check makes sure no UTF-8 copy of the text was written instead.
        QVERIFY(bytes.contains(QByteArray("A\x87\xc6" "o \xa5" "and\xa3" " caf\x82")));
        QVERIFY(!bytes.contains(QStringLiteral("Ação").toUtf8()));
    }

    void csv()
    {
        QTemporaryDir dir;
        const QString arquivo = dir.filePath(QStringLiteral("TODOS.DB"));
        // pxlib 0.6.8 writes empty numbers and dates as values, so only empty texts are tried.
        QVariantList vazia = LinhaCheia();
        // Indexes 0 and 11 are Nome and Obs, the only text fields.
        vazia[0] = QVariant();
        vazia[11] = QVariant();
        Criar(arquivo, {LinhaCheia(), vazia});
        // The second expected line comes from LinhaCsv with Nome emptied and the memo removed.
        QString segunda = LinhaCsv;
        segunda.replace(QStringLiteral("Ação Ñandú café"), QString());
        // The greedy .* runs to the last quote-semicolon pair, which closes the memo, so the whole
        // quoted memo, doubled quotes included, becomes an empty field.
        segunda.replace(QRegularExpression(QStringLiteral("Verdadeiro;\".*\";")), QStringLiteral("Verdadeiro;;"));
        QCOMPARE(Csv(arquivo), CabecalhoCsv + LinhaCsv + segunda);
    }

    void valorRecusadoAoGravar_data()
    {
        QTest::addColumn<int>("campo");
        QTest::addColumn<QVariant>("valor");
        QTest::addColumn<QString>("mensagem");
        // 21 characters are offered to Nome, whose declared size is 20.
        QTest::newRow("largo demais") << 0 << QVariant(QStringLiteral("123456789012345678901"))
                                      << "linha 2, campo \"Nome\": valor com 21 caracteres não cabe no campo de 20";
        QTest::newRow("fora da página de código") << 0 << QVariant(QStringLiteral("5 €"))
                                                  << "linha 2, campo \"Nome\": texto com caracteres fora da página de código CP850";
    }
    void valorRecusadoAoGravar()
    {
        QFETCH(int, campo);
        QFETCH(QVariant, valor);
        QFETCH(QString, mensagem);
        QTemporaryDir dir;
        const QString arquivo = dir.filePath(QStringLiteral("T.DB"));
        {
            auto t = TTabelaParadox::Criar(arquivo, TodosOsTipos(), QString(), 850);
            // A valid first row makes row 2 the failing one, and the count at the end shows that a
            // refused row leaves nothing behind.
            t->Inserir(LinhaCheia(), 1);
            QVariantList linha = LinhaCheia();
            linha[campo] = valor;
            try {
                t->Inserir(linha, 2);
                QFAIL("o valor foi aceito");
            } catch (const EDados &e) {
                QVERIFY2(e.Mensagem().contains(mensagem), qPrintable(e.Mensagem()));
                // Besides the line and field, the message must name the table file.
                QVERIFY2(e.Mensagem().contains(QStringLiteral("T.DB")), qPrintable(e.Mensagem()));
            }
        }
        // The block above has closed the table, so reopening it shows that only the first row was
        // stored.
        QCOMPARE(TTabelaParadox::Abrir(arquivo)->Registros(), 1);
    }

    void arquivoRuim_data()
    {
        QTest::addColumn<QByteArray>("conteudo");
        QTest::addColumn<QString>("mensagem");
        // Empty content writes no file at all, which gives "not found" instead of "corrupt".
        QTest::newRow("inexistente") << QByteArray() << "tabela não encontrada";
        // 4096 copies of one byte fill a file of header size with no valid header; "curto" is just
        // two bytes.
        QTest::newRow("lixo") << QByteArray(4096, '\x5a') << "arquivo corrompido ou que não é uma tabela Paradox";
        QTest::newRow("curto") << QByteArray("DB") << "arquivo corrompido ou que não é uma tabela Paradox";
    }
    void arquivoRuim()
    {
        QFETCH(QByteArray, conteudo);
        QFETCH(QString, mensagem);
        QTemporaryDir dir;
        const QString arquivo = dir.filePath(QStringLiteral("RUIM.DB"));
        if (!conteudo.isEmpty()) {
            QFile f(arquivo);
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write(conteudo);
        }
        try {
            TTabelaParadox::Abrir(arquivo);
            QFAIL("a tabela foi aberta");
        } catch (const EDados &e) {
            // The message must begin with the full path, a colon and a space, then the reason.
            QVERIFY2(e.Mensagem().startsWith(arquivo + QStringLiteral(": ") + mensagem), qPrintable(e.Mensagem()));
        }
    }

    // The command: to a file, to standard output, and a failure that leaves no file.
    void comando()
    {
        QTemporaryDir dir;
        const QString arquivo = dir.filePath(QStringLiteral("TODOS.DB"));
        Criar(arquivo, {LinhaCheia()});
        const QString saida = dir.filePath(QStringLiteral("todos.csv"));
        QProcess p;
        // The paradox command is given the table and an output path; an exit code of 0 means the
        // file was written.
        p.start(QStringLiteral(TAVO_DADOS_EXE), {QStringLiteral("paradox"), arquivo, saida});
        QVERIFY(p.waitForFinished(60000));
        QCOMPARE(p.exitCode(), 0);
        QFile f(saida);
        QVERIFY(f.open(QIODevice::ReadOnly));
        QCOMPARE(QString::fromUtf8(f.readAll()), CabecalhoCsv + LinhaCsv);

        // Without an output path the same CSV goes to standard output; the QProcess is reused
        // because the previous run has finished.
        p.start(QStringLiteral(TAVO_DADOS_EXE), {QStringLiteral("paradox"), arquivo});
        QVERIFY(p.waitForFinished(60000));
        QCOMPARE(QString::fromUtf8(p.readAllStandardOutput()), CabecalhoCsv + LinhaCsv);

        const QString outra = dir.filePath(QStringLiteral("falta.csv"));
        // A missing table must exit with 1, name the table on standard error and create no output
        // file.
        p.start(QStringLiteral(TAVO_DADOS_EXE), {QStringLiteral("paradox"), dir.filePath(QStringLiteral("FALTA.DB")), outra});
        QVERIFY(p.waitForFinished(60000));
        QCOMPARE(p.exitCode(), 1);
        QVERIFY(QString::fromUtf8(p.readAllStandardError()).contains(QStringLiteral("FALTA.DB: tabela não encontrada")));
        QVERIFY(!QFile::exists(outra));
    }
};

QTEST_MAIN(TstParadox)
#include "tst_paradox.moc"
