// Paradox tables written with pxlib and read back: every field type, the
// code pages, encryption, memos in the .MB, blanks, CSV out, and bad or
// hostile files refused by name.

#include "ErroTroca.h"
#include "CsvWriter.h"
#include "PlanilhaXlsx.h"
#include "ParadoxCsv.h"
#include "TabelaParadox.h"

#include <QBuffer>
#include <QDateTime>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QtTest>

#include <cstring>

#include "PxLib.h"

namespace {

// Longer than the 20-byte memo field and holding a semicolon and quotes, so it exercises both the
// .MB path and CSV quoting, where the quotes are doubled.
const QString Memo = QStringLiteral("Observação longa, que não cabe no registro; com \"aspas\"");

// Fourteen fields whose order matters: LinhaCheia, CabecalhoCsv, the foto index 12 in Criar and
// the offset sum in tabelaMalformada all rely on these positions; for BCD the fourth member
// carries the decimals.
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
    // Index 12 is "Foto"; it is created as a memo here and retyped to binary in the header once
    // the table is closed.
    QList<TCampoParadox> campos = TodosOsTipos();
    const int foto = 12;
    campos[foto].Tipo = pxfMemoBLOb;
    {
        // Inner scope, so the table object is gone before the file is reopened with QFile and
        // patched.
        auto t = TTabelaParadox::Criar(arquivo, campos, senha, codePage);
        int n = 0;
        for (const QVariantList &l : linhas)
            t->Inserir(l, ++n);
    }
    QFile f(arquivo);
    QVERIFY(f.open(QIODevice::ReadWrite));
    // Field type bytes are two apart from 0x78, so field 12's is at 0x78 + 24 = 0x90; it is first
    // read back as the memo type, proving the offset, and only then overwritten.
    QVERIFY(f.seek(0x78 + 2 * foto));
    char tipo = 0;
    QVERIFY(f.getChar(&tipo));
    QCOMPARE(int(tipo), int(pxfMemoBLOb));
    QVERIFY(f.seek(0x78 + 2 * foto));
    QVERIFY(f.putChar(char(pxfBLOb)));
}

QString Csv(const QString &arquivo)
{
    // Writes into memory; the BOM is stripped from the result, and its absence is made visible by
    // a prefix that makes any comparison fail.
    QBuffer b;
    b.open(QIODevice::WriteOnly);
    ParadoxCsv::Gravar(arquivo, b);
    // The byte-order mark first, then the text.
    const QByteArray bytes = b.data();
    return bytes.startsWith("\xEF\xBB\xBF") ? QString::fromUtf8(bytes.mid(3)) : QStringLiteral("(sem BOM) ") + QString::fromUtf8(bytes);
}

QByteArray Conteudo(const QString &arquivo)
{
    QFile f(arquivo);
    // Gives an empty array when the file cannot be opened, as for a .MB that was never written.
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

void Regravar(const QString &arquivo, const QByteArray &bytes)
{
    QFile f(arquivo);
    // Truncate, so a shorter content leaves no old bytes at the end.
    QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    QCOMPARE(f.write(bytes), bytes.size());
}

int Le16(const QByteArray &b, int p)
{
    // Little-endian read: bytes 7C 00 give 124.
    return quint8(b.at(p)) | quint8(b.at(p + 1)) << 8;
}

void Poe16(QByteArray &b, int p, int v)
{
    // Little-endian write, low byte first: 0x0802 becomes 02 08.
    b[p] = char(v & 0xff);
    b[p + 1] = char((v >> 8) & 0xff);
}

void Poe32(QByteArray &b, int p, quint32 v)
{
    // Low half first, so the 32-bit value is little-endian too.
    Poe16(b, p, int(v & 0xffff));
    Poe16(b, p + 2, int(v >> 16));
}

// Ciphers an open table, .DB blocks and .MB, as Paradox does for a protected one.
void Proteger(const QString &arquivo, const QString &memo, quint32 chave)
{
    QByteArray db = Conteudo(arquivo);
    // Header length from offset 0x02 and block size in KB from 0x05; the header itself is left as
    // it is, apart from the two words written next.
    const int cabecalho = Le16(db, 0x02);
    const int bloco = quint8(db.at(0x05)) * 1024;
    Poe32(db, 0x25, 0xff00ff00u);
    Poe32(db, 0x5c, chave);
    // Blocks are numbered from 1 and only whole ones are ciphered: with a 2048-byte header,
    // 2048-byte blocks and a 6144-byte file, n runs 1 and 2.
    for (int n = 1; cabecalho + n * bloco <= db.size(); ++n) {
        auto *u = reinterpret_cast<unsigned char *>(db.data() + cabecalho + (n - 1) * bloco);
        // Ciphered in place, each block with its own number.
        px_encrypt_db_block(u, u, chave, ulong(bloco), ulong(n));
    }
    Regravar(arquivo, db);
    QByteArray mb = Conteudo(memo);
    // The whole .MB is ciphered in one call, so it must be a whole number of 256-byte blocks.
    QCOMPARE(mb.size() % 256, 0);
    auto *u = reinterpret_cast<unsigned char *>(mb.data());
    px_encrypt_mb_block(u, u, chave, ulong(mb.size()));
    Regravar(memo, mb);
}

// A number's bytes as Paradox stores them: big-endian, sign bit flipped,
// every bit of a negative one flipped.
QByteArray Inteiro(qint64 v, int largura)
{
    // XOR with the top bit of the width, then the low largura bytes big-endian: 300 in two bytes
    // is 0x012C ^ 0x8000 = 81 2C; the sign-extended high bits of a negative value are dropped by
    // the loop.
    quint64 u = quint64(v) ^ (quint64(1) << (largura * 8 - 1));
    QByteArray b(largura, '\0');
    for (int i = largura - 1; i >= 0; --i, u >>= 8)
        b[i] = char(u & 0xff);
    return b;
}

QByteArray Real(double d)
{
    quint64 u = 0;
    std::memcpy(&u, &d, sizeof u);
    // Positive values get the sign bit set, negative ones every bit inverted: 0.0 becomes 80
    // followed by seven zero bytes.
    u = (u >> 63) ? ~u : u | (quint64(1) << 63);
    QByteArray b(8, '\0');
    for (int i = 7; i >= 0; --i, u >>= 8)
        b[i] = char(u & 0xff);
    return b;
}

// 17 bytes: sign and decimals, then 32 digits a nibble each.
QByteArray Bcd(bool positivo, int decimais, const QString &digitos)
{
    const QString todos = digitos.rightJustified(32, QLatin1Char('0'));
    QByteArray b(17, '\0');
    // Byte 0 is 0x80 for a positive number ORed with the decimals: 2 decimals, positive, gives
    // 0x82.
    b[0] = char((positivo ? 0x80 : 0x00) | decimais);
    for (int i = 0; i < 32; ++i) {
        int d = todos.at(i).digitValue();
        if (!positivo)
            d ^= 0x0f;
        // Nibble i lands in byte (i+2)/2, high half when i is even, so the 32 nibbles fill bytes 1
        // to 16: "1250" ends as byte 15 = 0x12 and byte 16 = 0x50.
        const int pos = (i + 2) / 2;
        b[pos] = char(quint8(b.at(pos)) | (((i + 2) % 2) ? d : d << 4));
    }
    return b;
}

// A table of one field whose only record holds `bytes`, written over what pxlib put there.
QString TabelaDeUmCampo(const QTemporaryDir &dir, const TCampoParadox &campo, const QByteArray &bytes)
{
    const QString arquivo = dir.filePath(QStringLiteral("UM.DB"));
    // pxlib writes one blank record; the returned table is a temporary, gone by the end of the
    // statement, before the file is read.
    TTabelaParadox::Criar(arquivo, {campo}, QString(), 1252)->Inserir({QVariant()}, 1);
    QByteArray db = Conteudo(arquivo);
    // The record starts after the header and the 6-byte head of the first data block; replace
    // keeps the file length, since the same number of bytes goes in.
    const int inicio = Le16(db, 0x02) + 6;
    db.replace(inicio, bytes.size(), bytes);
    Regravar(arquivo, db);
    return arquivo;
}

// Cells separated by semicolons and lines ended by CRLF; LinhaCsv shows decimal commas,
// day/month/year dates, "Verdadeiro" for true, base64 for the byte fields, an empty BCD cell and
// the memo quoted.
const QString CabecalhoCsv = QStringLiteral("Nome;Valor;Preço;Qtd;Total;Id;Exato;Dia;Hora;Momento;Ativo;Obs;Foto;Cod\r\n");
const QString LinhaCsv = QStringLiteral("Ação Ñandú café;3,25;12,5;-7;123456;41;;03/02/2014;13:45:30;03/02/2014 08:00:05;"
                                        "Verdadeiro;\"Observação longa, que não cabe no registro; com \"\"aspas\"\"\";AAEC/w==;QUJDRA==\r\n");

} // namespace

class TstParadox : public QObject
{
    Q_OBJECT

    enum TMutacao {
        // Each value names one corruption that tabelaMalformada applies to an otherwise valid
        // table; it travels through the data table as an int.
        RegistroMaior,
        LarguraZero,
        TipoDesconhecido,
        SemCampos,
        CamposDemais,
        NomeSemFim,
        CabecalhoMaior,
        VersaoDesconhecida,
        BlocoZero,
        Indice,
        BlocosDemais,
        Truncado,
        RegistrosDemais,
        UmRegistroAMais,
        CadeiaEmCiclo,
        CadeiaForaDoArquivo,
        BlocoTorto,
        MemoForaDoMb,
        MemoGrandeDemais,
        BlocoMbDesconhecido,
        SemMb
    };

private slots:
    // Every field type written and read back, on both code pages, plain and
    // encrypted; the long memo comes from the .MB.
    void idaEVolta_data()
    {
        QTest::addColumn<int>("codePage");
        QTest::addColumn<QString>("senha");
        QTest::addColumn<QString>("memo");
        QTest::newRow("CP850, memorando no .MB") << 850 << QString() << Memo;
        // The euro sign is added only for CP1252, the page that can hold it; valorRecusadoAoGravar
        // shows CP850 refusing it.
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
        // Two identical records, so the second is read from its own offset as well.
        Criar(arquivo, {LinhaCheia(memo), LinhaCheia(memo)}, senha, codePage);
        // The .MB has to exist on every row, the protected one included.
        QVERIFY(QFile::exists(dir.filePath(QStringLiteral("TODOS.MB"))));

        auto t = TTabelaParadox::Abrir(arquivo);
        QCOMPARE(t->CodePage(), codePage);
        QCOMPARE(t->Criptografada(), !senha.isEmpty());
        QCOMPARE(t->Registros(), 2);
        QCOMPARE(t->Campos().at(2).Nome, QStringLiteral("Preço"));
        QCOMPARE(t->Registro(0), LinhaCheia(memo));
        QCOMPARE(t->Registro(1), LinhaCheia(memo));
    }

    // One field of each type, its bytes as another program wrote them, read
    // and written to CSV cell by cell; a blank field is empty whatever its type.
    void valorDoCampo_data()
    {
        QTest::addColumn<int>("tipo");
        QTest::addColumn<int>("tamanho");
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QVariant>("valor");
        QTest::addColumn<QString>("csv");
        const struct
        {
            const char *nome;
            int tipo;
            int tamanho;
        } tipos[] = {{"alfanumérico", pxfAlpha, 10},  {"número", pxfNumber, 8},     {"monetário", pxfCurrency, 8},
                     {"data", pxfDate, 4},            {"hora", pxfTime, 4},         {"data e hora", pxfTimestamp, 8},
                     {"inteiro longo", pxfLong, 4},   {"inteiro curto", pxfShort, 2}, {"autoincremento", pxfAutoInc, 4},
                     {"BCD", pxfBCD, 2},              {"lógico", pxfLogical, 1},    {"bytes", pxfBytes, 4},
                     {"memorando", pxfMemoBLOb, 20}};
        for (const auto &t : tipos) {
            // A BCD field is always 17 bytes wide while tamanho carries its decimals, so the blank
            // BCD record is 17 zero bytes.
            const int largura = t.tipo == pxfBCD ? 17 : t.tamanho;
            // All-zero bytes must read as null and give an empty CSV cell, whatever the type.
            QTest::addRow("%s em branco", t.nome) << t.tipo << t.tamanho << QByteArray(largura, '\0') << QVariant() << QString();
        }
        // A currency stored a hair below 7.49 reads back as 7.49, while -1.2345 keeps all its
        // decimals, so the reading is not a plain rounding to two places.
        QTest::newRow("monetário guardado como 7,489999999999999")
            << int(pxfCurrency) << 8 << Real(7.489999999999999) << QVariant(7.49) << "7,49";
        QTest::newRow("monetário com três decimais") << int(pxfCurrency) << 8 << Real(-1.2345) << QVariant(-1.2345) << "-1,2345";
        QTest::newRow("número zero") << int(pxfNumber) << 8 << Real(0.0) << QVariant(0.0) << "0";
        QTest::newRow("número negativo") << int(pxfNumber) << 8 << Real(-3.25) << QVariant(-3.25) << "-3,25";
        // The value is a string with exactly the declared decimals: digits 1250 with 2 decimals
        // give "12.50", and CSV turns the point into a comma.
        QTest::newRow("BCD pelas decimais declaradas") << int(pxfBCD) << 2 << Bcd(true, 2, QStringLiteral("1250"))
                                                        << QVariant(QStringLiteral("12.50")) << "12,50";
        QTest::newRow("BCD negativo") << int(pxfBCD) << 3 << Bcd(false, 3, QStringLiteral("1234500"))
                                      << QVariant(QStringLiteral("-1234.500")) << "-1234,500";
        // No digits but a positive sign byte of 0x82, so unlike the blank row it is not all zeros
        // and reads as "0.00".
        QTest::newRow("BCD zero") << int(pxfBCD) << 2 << Bcd(true, 2, QString()) << QVariant(QStringLiteral("0.00")) << "0,00";
        QTest::newRow("inteiro longo negativo") << int(pxfLong) << 4 << Inteiro(-7, 4) << QVariant(qlonglong(-7)) << "-7";
        QTest::newRow("inteiro longo zero") << int(pxfLong) << 4 << Inteiro(0, 4) << QVariant(qlonglong(0)) << "0";
        QTest::newRow("inteiro curto") << int(pxfShort) << 2 << Inteiro(300, 2) << QVariant(qlonglong(300)) << "300";
        QTest::newRow("data") << int(pxfDate) << 4 << Inteiro(QDate(2014, 2, 3).toJulianDay() - 1721425, 4)
                              << QVariant(QDate(2014, 2, 3)) << "03/02/2014";
        // Time is written as milliseconds since midnight, with the same sign-bit flip as every
        // integer.
        QTest::newRow("hora") << int(pxfTime) << 4 << Inteiro(QTime(13, 45, 30).msecsSinceStartOfDay(), 4)
                              << QVariant(QTime(13, 45, 30)) << "13:45:30";
        // The same bytes Inteiro gives for 0 and 1 at width one.
        QTest::newRow("lógico falso") << int(pxfLogical) << 1 << QByteArray(1, '\x80') << QVariant(false) << "Falso";
        QTest::newRow("lógico verdadeiro") << int(pxfLogical) << 1 << QByteArray(1, '\x81') << QVariant(true) << "Verdadeiro";
    }
    void valorDoCampo()
    {
        QFETCH(int, tipo);
        QFETCH(int, tamanho);
        QFETCH(QByteArray, bytes);
        QFETCH(QVariant, valor);
        QFETCH(QString, csv);
        QTemporaryDir dir;
        // BCD gets width 17 and tamanho as its decimals; every other type gets tamanho as width
        // and no decimals.
        const QString arquivo = TabelaDeUmCampo(dir, {QStringLiteral("Campo"), char(tipo), tipo == pxfBCD ? 17 : tamanho, tipo == pxfBCD ? tamanho : 0}, bytes);
        auto t = TTabelaParadox::Abrir(arquivo);
        QCOMPARE(t->Registros(), 1);
        QCOMPARE(t->Registro(0), QVariantList{valor});
        // The expected cell goes through TCsvWriter::Field, so whatever quoting the writer applies
        // is applied to the expectation too.
        QCOMPARE(Csv(arquivo), QStringLiteral("Campo\r\n") + TCsvWriter::Field(csv) + QStringLiteral("\r\n"));
    }

    // Paradox for Windows keeps a head and the formatting around the text of
    // a formatted memo; the record holds a preview of its own.
    void memorandoFormatado()
    {
        QTemporaryDir dir;
        const QString arquivo = dir.filePath(QStringLiteral("FMT.DB"));
        const QByteArray texto = QByteArrayLiteral("Linha um, com acentua\xe7\xe3o\r\nLinha dois");
        // A 44-byte head with 7 in the first byte and the text length at offset 4, then the text
        // in CP1252 bytes and 60 trailing 0x03 bytes; the reader must return the text alone.
        QByteArray blob(44, '\0');
        blob[0] = 7;
        Poe32(blob, 4, quint32(texto.size()));
        blob += texto + QByteArray(60, '\x03');
        {
            auto t = TTabelaParadox::Criar(arquivo, {{QStringLiteral("Obs"), pxfMemoBLOb, 20, 0}}, QString(), 1252);
            t->Inserir({blob}, 1);
            t->Inserir({QVariant()}, 2);
        }
        QByteArray db = Conteudo(arquivo);
        // Written as a plain memo, then the only field's type byte at 0x78 is switched to the
        // formatted memo; the blank second record must stay null.
        db[0x78] = char(pxfFmtMemoBLOb);
        Regravar(arquivo, db);
        auto t = TTabelaParadox::Abrir(arquivo);
        QCOMPARE(t->Registro(0), QVariantList{QStringLiteral("Linha um, com acentuação\r\nLinha dois")});
        QCOMPARE(t->Registro(1), QVariantList{QVariant()});
    }

    // A protected table's memos in the .MB are ciphered too; the password
    // is not needed, and a wrong one is refused.
    void protegidaComMemorando()
    {
        QTemporaryDir dir;
        const QString arquivo = dir.filePath(QStringLiteral("TODOS.DB"));
        // Created in the clear and ciphered afterwards by Proteger, so the long memo can sit in
        // the .MB.
        Criar(arquivo, {LinhaCheia(), LinhaCheia()});
        const QString senha = QStringLiteral("k72mropsz");
        // The key is pxlib's checksum of the password's Latin-1 bytes, the same key used for the
        // .DB blocks and the .MB.
        Proteger(arquivo, dir.filePath(QStringLiteral("TODOS.MB")), quint32(px_passwd_checksum(senha.toLatin1().constData())));
        // Both an empty password and the right one must open the table and give the same records.
        for (const QString &dada : {QString(), senha}) {
            auto t = TTabelaParadox::Abrir(arquivo, {0, dada});
            QVERIFY(t->Criptografada());
            QCOMPARE(t->Registro(0), LinhaCheia());
            QCOMPARE(t->Registro(1), LinhaCheia());
        }
        try {
            TTabelaParadox::Abrir(arquivo, {0, QStringLiteral("errada")});
            QFAIL("a senha errada foi aceita");
        } catch (const ETroca &e) {
            // Compared whole: the path, a colon, then the reason.
            QCOMPARE(e.Message(), arquivo + QStringLiteral(": a senha não é a da tabela"));
        }
    }

    // A header that names no code page (or a wrong one) is read in the one given.
    void paginaDeCodigoDada()
    {
        QTemporaryDir dir;
        const QString arquivo = dir.filePath(QStringLiteral("CP.DB"));
        TTabelaParadox::Criar(arquivo, {{QStringLiteral("Descrição"), pxfAlpha, 20, 0}}, QString(), 1252)
            ->Inserir({QStringLiteral("Ação café")}, 1);
        QByteArray db = Conteudo(arquivo);
        // Zeroes the code page word at 0x6a; opened without one, CodePage() reports 0 and the text
        // no longer reads as written.
        Poe16(db, 0x6a, 0);
        Regravar(arquivo, db);

        auto semPagina = TTabelaParadox::Abrir(arquivo);
        QCOMPARE(semPagina->CodePage(), 0);
        QVERIFY(semPagina->Registro(0).at(0).toString() != QStringLiteral("Ação café"));
        // With 1252 given, both the field name and the data decode as written.
        auto t = TTabelaParadox::Abrir(arquivo, {1252, QString()});
        QCOMPARE(t->Campos().at(0).Nome, QStringLiteral("Descrição"));
        QCOMPARE(t->Registro(0), QVariantList{QStringLiteral("Ação café")});

        QProcess p;
        // The same through the command's option; an unknown page makes it exit 1 with a message
        // naming the file.
        p.start(QStringLiteral(TAVO_DADOS_EXE), {QStringLiteral("paradox"), QStringLiteral("--pagina-codigo"), QStringLiteral("1252"), arquivo});
        QVERIFY(p.waitForFinished(60000));
        QCOMPARE(p.exitCode(), 0);
        QCOMPARE(QString::fromUtf8(p.readAllStandardOutput()), QStringLiteral("Descrição\r\nAção café\r\n"));
        p.start(QStringLiteral(TAVO_DADOS_EXE), {QStringLiteral("paradox"), QStringLiteral("--pagina-codigo"), QStringLiteral("77777"), arquivo});
        QVERIFY(p.waitForFinished(60000));
        QCOMPARE(p.exitCode(), 1);
        QVERIFY(QString::fromUtf8(p.readAllStandardError()).contains(QStringLiteral("CP.DB: página de código 77777 desconhecida")));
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
        // The name must appear as CP850 bytes and not in its UTF-8 form.
        QVERIFY(bytes.contains(QByteArray("A\x87\xc6" "o \xa5" "and\xa3" " caf\x82")));
        QVERIFY(!bytes.contains(QStringLiteral("Ação").toUtf8()));
    }

    void csv()
    {
        QTemporaryDir dir;
        const QString arquivo = dir.filePath(QStringLiteral("TODOS.DB"));
        // a blank record: every cell empty, but the autoincrement pxlib numbers
        Criar(arquivo, {LinhaCheia(), QVariantList(14)});
        // Five separators, "1" for Id in the sixth cell, then eight more separators: fourteen
        // cells in all.
        const QString segunda = QString(5, QLatin1Char(';')) + QStringLiteral("1") + QString(8, QLatin1Char(';')) + QStringLiteral("\r\n");
        // Compared as lists of lines, so a failure shows the line that differs.
        QCOMPARE(Csv(arquivo).split(QStringLiteral("\r\n")), (CabecalhoCsv + LinhaCsv + segunda).split(QStringLiteral("\r\n")));
    }

    void valorRecusadoAoGravar_data()
    {
        QTest::addColumn<int>("campo");
        QTest::addColumn<QVariant>("valor");
        QTest::addColumn<QString>("mensagem");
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
            // Inner scope, so the table is closed before it is reopened at the end.
            auto t = TTabelaParadox::Criar(arquivo, TodosOsTipos(), QString(), 850);
            t->Inserir(LinhaCheia(), 1);
            QVariantList linha = LinhaCheia();
            linha[campo] = valor;
            try {
                // Record 2 is refused; the message must give the row and field and also the file
                // name.
                t->Inserir(linha, 2);
                QFAIL("o valor foi aceito");
            } catch (const ETroca &e) {
                QVERIFY2(e.Message().contains(mensagem), qPrintable(e.Message()));
                QVERIFY2(e.Message().contains(QStringLiteral("T.DB")), qPrintable(e.Message()));
            }
        }
        // Only record 1 survives the refused insert.
        QCOMPARE(TTabelaParadox::Abrir(arquivo)->Registros(), 1);
    }

    void arquivoRuim_data()
    {
        QTest::addColumn<QByteArray>("conteudo");
        QTest::addColumn<QString>("mensagem");
        QTest::newRow("inexistente") << QByteArray() << "tabela não encontrada";
        QTest::newRow("lixo") << QByteArray(4096, '\x5a') << "arquivo corrompido ou que não é uma tabela Paradox";
        QTest::newRow("curto") << QByteArray("DB") << "arquivo corrompido ou que não é uma tabela Paradox";
    }
    void arquivoRuim()
    {
        QFETCH(QByteArray, conteudo);
        QFETCH(QString, mensagem);
        QTemporaryDir dir;
        const QString arquivo = dir.filePath(QStringLiteral("RUIM.DB"));
        // The empty row writes no file at all, giving "not found".
        if (!conteudo.isEmpty()) {
            QFile f(arquivo);
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write(conteudo);
        }
        try {
            TTabelaParadox::Abrir(arquivo);
            QFAIL("a tabela foi aberta");
        } catch (const ETroca &e) {
            // The message must begin with the path, a colon and the reason.
            QVERIFY2(e.Message().startsWith(arquivo + QStringLiteral(": ") + mensagem), qPrintable(e.Message()));
        }
    }

    // A valid table made hostile one inconsistency at a time: each is told by
    // name, naming the file, and the command ends on its own.
    void tabelaMalformada_data()
    {
        QTest::addColumn<int>("mutacao");
        QTest::addColumn<QString>("mensagem");
        QTest::newRow("registro maior que os campos") << int(RegistroMaior) << "cabeçalho corrompido: registro de 125 bytes, mas os campos somam 124";
        QTest::newRow("campo de largura zero") << int(LarguraZero) << "campo 1 (\"Nome\"): alfanumérico de tamanho 0 não existe";
        QTest::newRow("tipo de campo desconhecido") << int(TipoDesconhecido) << "campo 2 (\"Valor\"): tipo 48 de tamanho 8 não existe";
        QTest::newRow("sem campos") << int(SemCampos) << "cabeçalho corrompido: 0 campos";
        QTest::newRow("campos demais") << int(CamposDemais) << "cabeçalho corrompido: 300 campos";
        QTest::newRow("nome de campo sem fim") << int(NomeSemFim) << "passa do fim do cabeçalho";
        QTest::newRow("cabeçalho maior que o arquivo") << int(CabecalhoMaior) << "cabeçalho corrompido: diz ter 65535 bytes";
        QTest::newRow("versão desconhecida") << int(VersaoDesconhecida) << "arquivo corrompido ou que não é uma tabela Paradox";
        QTest::newRow("bloco de 0 KB") << int(BlocoZero) << "arquivo corrompido ou que não é uma tabela Paradox";
        QTest::newRow("índice no lugar da tabela") << int(Indice) << "não é uma tabela Paradox (.DB), mas um índice";
        QTest::newRow("blocos além do arquivo") << int(BlocosDemais) << "blocos de dados, mas o arquivo só tem espaço para";
        QTest::newRow("arquivo cortado") << int(Truncado) << "blocos de dados, mas o arquivo só tem espaço para 1";
        QTest::newRow("registros além dos blocos") << int(RegistrosDemais) << "2147483647 registros, mas os blocos de dados só comportam";
        QTest::newRow("registros além da cadeia") << int(UmRegistroAMais) << "o cabeçalho anuncia 41 registros, mas os blocos de dados têm 40";
        QTest::newRow("cadeia de blocos em ciclo") << int(CadeiaEmCiclo) << "a cadeia de blocos de dados volta ao bloco 1";
        QTest::newRow("cadeia fora do arquivo") << int(CadeiaForaDoArquivo) << "a cadeia de blocos de dados aponta para o bloco 999";
        QTest::newRow("bloco de tamanho torto") << int(BlocoTorto) << "bloco de dados 1 corrompido";
        QTest::newRow("memorando além do .MB") << int(MemoForaDoMb) << "registro 1, campo \"Obs\": arquivo de memorandos corrompido";
        QTest::newRow("memorando grande demais") << int(MemoGrandeDemais) << "registro 1, campo \"Obs\": arquivo de memorandos corrompido";
        QTest::newRow("bloco do .MB desconhecido") << int(BlocoMbDesconhecido) << "registro 1, campo \"Obs\": arquivo de memorandos corrompido";
        QTest::newRow("sem o .MB") << int(SemMb) << "registro 1, campo \"Obs\": falta o arquivo de memorandos (.MB)";
    }
    void tabelaMalformada()
    {
        QFETCH(int, mutacao);
        QFETCH(QString, mensagem);
        QTemporaryDir dir;
        const QString arquivo = dir.filePath(QStringLiteral("TODOS.DB"));
        const QString memo = dir.filePath(QStringLiteral("TODOS.MB"));
        // Forty records are written so the data needs two blocks, which is what the chain and
        // truncation cases require.
        Criar(arquivo, QList<QVariantList>(40, LinhaCheia()));
        QByteArray db = Conteudo(arquivo);
        QByteArray mb = Conteudo(memo);
        const int h = Le16(db, 0x02);
        const int bloco = quint8(db.at(0x05)) * 1024;
        // Every record is 124 bytes: 80 before Obs, 20 for Obs, 20 for Foto and 4 for Cod.
        QCOMPARE(Le16(db, 0x00), 124);
        // Only (bloco - 6) / 124 records fit in one block, the 6 being the block head.
        QVERIFY2((bloco - 6) / 124 < 40, "a tabela precisa de dois blocos");
        // The 80 bytes are the widths before Obs: 20+8+8+2+4+4+17+4+4+8+1.
        const int ponteiro = h + 6 + 80 + 10; // "Obs" of the first record: 10 bytes kept, then the pointer
        switch (TMutacao(mutacao)) {
        case RegistroMaior: Poe16(db, 0x00, 125); break;
        // The size byte of field 1 follows its type byte at 0x78.
        case LarguraZero: db[0x79] = 0; break;
        // The type byte of field 2 becomes 0x30, the 48 the message cites.
        case TipoDesconhecido: db[0x7a] = 0x30; break;
        case SemCampos: Poe16(db, 0x21, 0); break;
        case CamposDemais: Poe16(db, 0x21, 300); break;
        case NomeSemFim: {
            // Names start after the field descriptors, 4 bytes, fourteen 4-byte entries and a 261-
            // or 79-byte area chosen by the byte at 0x39; filling the rest of the header with 'A'
            // leaves the names with no terminator.
            const int nomes = 0x78 + 14 * 2 + 4 + 14 * 4 + (db.at(0x39) == 12 ? 261 : 79);
            db.replace(nomes, h - nomes, QByteArray(h - nomes, 'A'));
            break;
        }
        case CabecalhoMaior: Poe16(db, 0x02, 0xffff); break;
        case VersaoDesconhecida: db[0x39] = 0x20; break;
        case BlocoZero: db[0x05] = 0; break;
        case Indice: db[0x04] = 1; break;
        case BlocosDemais: Poe16(db, 0x0c, 0x7fff); break;
        // Keeps the header and one block, so only one block fits in the file.
        case Truncado: db.truncate(h + bloco); break;
        case RegistrosDemais: Poe32(db, 0x06, 0x7fffffff); break;
        case UmRegistroAMais: Poe32(db, 0x06, 41); break;
        // The first block's link to the next one, at the start of its head, becomes 1: the block
        // points to itself.
        case CadeiaEmCiclo: Poe16(db, h, 1); break;
        case CadeiaForaDoArquivo: Poe16(db, h, 999); break;
        // The word at h+4 of the first block's head becomes 7, which the reader must refuse as
        // block 1 corrupt.
        case BlocoTorto: Poe16(db, h + 4, 7); break;
        // The first record's memo pointer is set past the end of the .MB.
        case MemoForaDoMb: Poe32(db, ponteiro, 0x7fffff00u); break;
        // The length word after the pointer is made huge.
        case MemoGrandeDemais: Poe32(db, ponteiro + 4, 0x7fffffff); break;
        // The .MB offset is rebuilt from the pointer: its low word masked to 0xff00 and the high
        // word from ponteiro+2; the byte there is set to 9.
        case BlocoMbDesconhecido: mb[int(quint32(Le16(db, ponteiro)) & 0xff00u) | Le16(db, ponteiro + 2) << 16] = 9; break;
        case SemMb: QVERIFY(QFile::remove(memo)); break;
        }
        Regravar(arquivo, db);
        // SemMb removed the .MB, so it is rewritten only when it still exists.
        if (QFile::exists(memo))
            Regravar(memo, mb);

        QProcess p;
        p.start(QStringLiteral(TAVO_DADOS_EXE), {QStringLiteral("paradox"), arquivo});
        // A 30-second limit, so a file that made the command loop fails here instead of hanging
        // the test.
        QVERIFY2(p.waitForFinished(30000), "o comando não terminou");
        const QString erro = QString::fromUtf8(p.readAllStandardError());
        QCOMPARE(p.exitCode(), 1);
        // Standard error starts with the command name, the path and a colon.
        QVERIFY2(erro.startsWith(QStringLiteral("tavo-dados paradox: ") + arquivo + QStringLiteral(": ")), qPrintable(erro));
        QVERIFY2(erro.contains(mensagem), qPrintable(erro));
    }

    // The command: to a file, to standard output, and a failure that leaves no file.
    void comando()
    {
        QTemporaryDir dir;
        const QString arquivo = dir.filePath(QStringLiteral("TODOS.DB"));
        Criar(arquivo, {LinhaCheia()});
        const QString saida = dir.filePath(QStringLiteral("todos.csv"));
        QProcess p;
        p.start(QStringLiteral(TAVO_DADOS_EXE), {QStringLiteral("paradox"), arquivo, saida});
        QVERIFY(p.waitForFinished(60000));
        QCOMPARE(p.exitCode(), 0);
        QFile f(saida);
        QVERIFY(f.open(QIODevice::ReadOnly));
        // A file target gets the BOM, then the same text as standard output.
        QCOMPARE(f.readAll(), "\xEF\xBB\xBF" + (CabecalhoCsv + LinhaCsv).toUtf8());

        p.start(QStringLiteral(TAVO_DADOS_EXE), {QStringLiteral("paradox"), arquivo});
        QVERIFY(p.waitForFinished(60000));
        QCOMPARE(QString::fromUtf8(p.readAllStandardOutput()), CabecalhoCsv + LinhaCsv);

        const QString xlsx = dir.filePath(QStringLiteral("todos.xlsx"));
        // With an .xlsx target the output is read back as a spreadsheet whose rows hold cells with
        // a type "t" and a value "v".
        p.start(QStringLiteral(TAVO_DADOS_EXE), {QStringLiteral("paradox"), arquivo, xlsx});
        QVERIFY(p.waitForFinished(60000));
        QCOMPARE(p.exitCode(), 0);
        const QJsonArray planilha = LerXlsx(xlsx).value(QStringLiteral("linhas")).toArray();
        QCOMPARE(planilha.size(), 2);
        QCOMPARE(planilha.at(0).toArray().at(2).toObject().value(QStringLiteral("v")).toString(), QStringLiteral("Preço"));
        const QJsonArray linha = planilha.at(1).toArray();
        const auto celula = [&](int c) { return linha.at(c).toObject(); };
        QCOMPARE(celula(0).value(QStringLiteral("v")).toString(), QStringLiteral("Ação Ñandú café"));
        QCOMPARE(celula(1).value(QStringLiteral("t")).toString(), QStringLiteral("n"));
        QCOMPARE(celula(1).value(QStringLiteral("v")).toDouble(), 3.25);
        QCOMPARE(celula(3).value(QStringLiteral("v")).toDouble(), -7.0);
        // The blank BCD field gives a cell with no value.
        QVERIFY(celula(6).value(QStringLiteral("v")).isNull());
        QCOMPARE(celula(7).value(QStringLiteral("t")).toString(), QStringLiteral("d"));
        QCOMPARE(celula(7).value(QStringLiteral("v")).toString(), QStringLiteral("2014-02-03T00:00:00"));
        QCOMPARE(celula(8).value(QStringLiteral("v")).toString(), QStringLiteral("13:45:30"));
        QCOMPARE(celula(9).value(QStringLiteral("v")).toString(), QStringLiteral("2014-02-03T08:00:05"));
        QCOMPARE(celula(13).value(QStringLiteral("t")).toString(), QStringLiteral("s"));

        const QString outra = dir.filePath(QStringLiteral("falta.csv"));
        p.start(QStringLiteral(TAVO_DADOS_EXE), {QStringLiteral("paradox"), dir.filePath(QStringLiteral("FALTA.DB")), outra});
        QVERIFY(p.waitForFinished(60000));
        QCOMPARE(p.exitCode(), 1);
        QVERIFY(QString::fromUtf8(p.readAllStandardError()).contains(QStringLiteral("FALTA.DB: tabela não encontrada")));
        // The failed run must leave no output file behind.
        QVERIFY(!QFile::exists(outra));
    }
};

QTEST_MAIN(TstParadox)
#include "tst_paradox.moc"
