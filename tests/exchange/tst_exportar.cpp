// One count out: its lines as CSV, its header and lines as the family's
// Paradox tables, and the failures that leave nothing behind.

#include "ErroTroca.h"
#include "Exportacao.h"
#include "PlanilhaXlsx.h"
#include "PxLib.h"
#include "TabelaParadox.h"
#include "TiposParadox.h"
#include "UnidadeTeste.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

namespace {

// Date of every count and line in the fixture; the CSV and the Paradox tables must render it back.
const QDate Dia(2014, 5, 15);
// Handed to every export; the Paradox tables it writes must come out encrypted.
const QString Senha = QStringLiteral("k72mropsz");

// A test drive holding two counts of different companies, and a temporary output directory that is
// removed with the fixture.
struct TExportarTeste
{
    TUnidadeTeste unidade;
    QTemporaryDir saida;

    // Count 000010 of company 001 gets every header field and two lines; count 000011 of company
    // 002 gets one line, which no export of 000010 may include.
    TExportarTeste()
    {
        TContagemTeste c(QStringLiteral("000010"), QStringLiteral("001"), Dia);
        c.NomeFantasia = QStringLiteral("LOJA CENTRO");
        c.Observacao = QStringLiteral("CONTAGEM DA SEÇÃO");
        c.CodigoUsuario = QStringLiteral("0042");
        c.ControleDia = QStringLiteral("000123");
        unidade.AdicionarContagem(c);
        unidade.AdicionarContagem(TContagemTeste(QStringLiteral("000011"), QStringLiteral("002"), Dia));
        TLinhaTeste a(QStringLiteral("000010"), 1, QStringLiteral("001"), Dia, QStringLiteral("12345"), 2.5);
        // Quotes and a semicolon in one value exercise CSV quoting, since the semicolon is also
        // the separator.
        a.Descricao = QStringLiteral("CANETA \"AZUL\"; FINA");
        a.Unidade = QStringLiteral("UN");
        a.Barras = QStringLiteral("7891000100103");
        a.Custo = 1.234;
        unidade.AdicionarLinha(a);
        // This line sets no barcode and no cost, so the CSV shows an empty barcode and a cost of
        // 0.
        TLinhaTeste b(QStringLiteral("000010"), 2, QStringLiteral("001"), Dia, QStringLiteral("A1"), 3);
        b.Descricao = QStringLiteral("CADERNO");
        b.Unidade = QStringLiteral("PC");
        unidade.AdicionarLinha(b);
        unidade.AdicionarLinha(TLinhaTeste(QStringLiteral("000011"), 1, QStringLiteral("002"), Dia, QStringLiteral("B2"), 9));
    }

    // The kind of output follows the name: ".csv" and ".xlsx" give a file, and any other name
    // gives a folder of Paradox tables. The number can be given without its leading zeros: "10"
    // finds count 000010.
    TResumoExportacao Exportar(const QString &nome, const QString &empresa = QStringLiteral("001"),
                               const QString &numero = QStringLiteral("10"))
    {
        return Exportacao::Exportar(unidade.Sessao(), empresa, numero, saida.filePath(nome), Senha);
    }
};

// Turns a table's fields into "name:type:size" joined by '|' so a whole layout compares as one
// string.
QString Forma(const TTabelaParadox &t)
{
    QStringList campos;
    for (const TCampoParadox &c : t.Campos())
        campos << QStringLiteral("%1:%2:%3").arg(c.Nome, TiposParadox::Nome(c.Tipo)).arg(c.Tamanho);
    return campos.join(QLatin1Char('|'));
}

} // namespace

class TstExportar : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase() { TAVO_EXIGIR_BANCO(); }

    void csv()
    {
        TExportarTeste t;
        // Linhas counts only the lines of the chosen count, two of the three in the drive.
        QCOMPARE(t.Exportar(QStringLiteral("contagem.csv")).Linhas, 2);
        QFile f(t.saida.filePath(QStringLiteral("contagem.csv")));
        QVERIFY(f.open(QIODevice::ReadOnly));
        const QByteArray bytes = f.readAll();
        // The file starts with the UTF-8 byte order mark, and the text check skips its three
        // bytes.
        QVERIFY(bytes.startsWith("\xEF\xBB\xBF"));
        // Decimal commas, day/month/year dates and CRLF line ends; the value holding quotes and a
        // semicolon is quoted, with its inner quotes doubled.
        QCOMPARE(QString::fromUtf8(bytes.mid(3)),
                 QStringLiteral("Numero do Lancamento;Sequencia;Codigo da Empresa;Data_Inclusao;Codigo do Item;Descricao do Item;"
                                "Unidade;Quantidade;Codigo de Barras;Custo Unitario\r\n"
                                "000010;1;001;15/05/2014;12345;\"CANETA \"\"AZUL\"\"; FINA\";UN;2,5;7891000100103;1,234\r\n"
                                "000010;2;001;15/05/2014;A1;CADERNO;PC;3;;0\r\n"));

        QCOMPARE(t.Exportar(QStringLiteral("contagem.xlsx")).Linhas, 2);
        const QJsonArray linhas = LerXlsx(t.saida.filePath(QStringLiteral("contagem.xlsx"))).value(QStringLiteral("linhas")).toArray();
        // One header row plus one row for each of the two lines.
        QCOMPARE(linhas.size(), 3);
        const QJsonArray caneta = linhas.at(1).toArray();
        // Each cell is read as an object with a type "t" and a value "v".
        const auto tipo = [&](int c) { return caneta.at(c).toObject().value(QStringLiteral("t")).toString(); };
        const auto valor = [&](int c) { return caneta.at(c).toObject().value(QStringLiteral("v")); };
        // The number and the company keep their leading zeros, so they come out as text.
        QCOMPARE(valor(0).toString(), QStringLiteral("000010"));
        QCOMPARE(valor(2).toString(), QStringLiteral("001"));
        QCOMPARE(tipo(3), QStringLiteral("d"));
        QCOMPARE(valor(3).toString(), QStringLiteral("2014-05-15T00:00:00"));
        QCOMPARE(valor(5).toString(), QStringLiteral("CANETA \"AZUL\"; FINA"));
        QCOMPARE(tipo(7), QStringLiteral("n"));
        QCOMPARE(valor(7).toDouble(), 2.5);
        // The barcode is all digits yet stays a string cell, so none of its digits are lost to a
        // number format.
        QCOMPARE(tipo(8), QStringLiteral("s"));
        QCOMPARE(valor(8).toString(), QStringLiteral("7891000100103"));
        QCOMPARE(valor(9).toDouble(), 1.234);
    }

    // The two tables with the family's fields, protected, holding this count only.
    void paradox()
    {
        TExportarTeste t;
        // A name with no known extension makes a folder, and a nested path is created as well.
        const TResumoExportacao r = t.Exportar(QStringLiteral("nova/pasta"));
        QCOMPARE(r.Linhas, 2);
        const QDir pasta(t.saida.filePath(QStringLiteral("nova/pasta")));
        // Exactly the header table, its memo file and the lines table, with nothing else left
        // behind.
        QCOMPARE(pasta.entryList(QDir::Files), (QStringList{QStringLiteral("TAB_INVC.DB"), QStringLiteral("TAB_INVC.MB"), QStringLiteral("TAB_INVI.DB")}));

        auto cab = TTabelaParadox::Abrir(pasta.filePath(QStringLiteral("TAB_INVC.DB")));
        QVERIFY(cab->Criptografada());
        QCOMPARE(Forma(*cab), QStringLiteral("Nome Fantasia Empresa:alfanumérico:20|Situacao:alfanumérico:10|"
                                             "Observacao:memorando:250|Codigo_Usuario:alfanumérico:4|"
                                             "Hora_Inclusao:alfanumérico:5|Numero_Controle_Dia:alfanumérico:6|Data_Inclusao:data:4|"
                                             "Codigo da Empresa:alfanumérico:4|Numero do Lancamento:alfanumérico:6"));
        // One record only: the other company's count is not exported.
        QCOMPARE(cab->Registros(), 1);
        // Situacao and Hora_Inclusao were not set by the fixture, yet these values come back.
        QCOMPARE(cab->Registro(0), (QVariantList{QStringLiteral("LOJA CENTRO"), QStringLiteral("ABERTO"),
                                                 QStringLiteral("CONTAGEM DA SEÇÃO"), QStringLiteral("0042"),
                                                 QStringLiteral("08:00"), QStringLiteral("000123"), Dia,
                                                 QStringLiteral("001"), QStringLiteral("000010")}));

        auto lin = TTabelaParadox::Abrir(pasta.filePath(QStringLiteral("TAB_INVI.DB")));
        QVERIFY(lin->Criptografada());
        QCOMPARE(Forma(*lin), QStringLiteral("Numero do Lancamento:alfanumérico:6|Sequencia:número:8|Codigo da Empresa:alfanumérico:4|"
                                             "Data_Inclusao:data:4|Codigo do Item:alfanumérico:10|"
                                             "Descricao do Item:alfanumérico:30|Unidade:alfanumérico:4|Quantidade:número:8|"
                                             "Codigo de Barras:alfanumérico:25|Custo Unitario:monetário:8"));
        QCOMPARE(lin->Registros(), 2);
        // Sequencia is a Paradox number, so it reads back as the double 1.0; the cost comes from a
        // currency field.
        QCOMPARE(lin->Registro(0), (QVariantList{QStringLiteral("000010"), 1.0, QStringLiteral("001"), Dia, QStringLiteral("12345"),
                                                 QStringLiteral("CANETA \"AZUL\"; FINA"), QStringLiteral("UN"), 2.5,
                                                 QStringLiteral("7891000100103"), 1.234}));
        QCOMPARE(lin->Registro(1).at(4), QVariant(QStringLiteral("A1")));
    }

    void contagemRecusada_data()
    {
        QTest::addColumn<QString>("empresa");
        QTest::addColumn<QString>("numero");
        QTest::addColumn<QString>("mensagem");
        // The number typed as "77" appears padded to six digits in the message.
        QTest::newRow("inexistente") << "001" << "77" << "contagem 000077 da empresa 001 não encontrada";
        // Count 000010 exists, but under company 001, so asking for it under 002 fails the same
        // way as a missing count.
        QTest::newRow("de outra empresa") << "002" << "10" << "contagem 000010 da empresa 002 não encontrada";
        QTest::newRow("número inválido") << "001" << "x" << "número de contagem inválido: \"x\"";
    }
    void contagemRecusada()
    {
        QFETCH(QString, empresa);
        QFETCH(QString, numero);
        QFETCH(QString, mensagem);
        TExportarTeste t;
        // Each refusal is tried on a CSV file and on a folder, and neither may be created; if
        // nothing throws, recusa stays empty and the comparison fails.
        for (const QString &saida : {QStringLiteral("c.csv"), QStringLiteral("pasta")}) {
            QString recusa;
            try {
                t.Exportar(saida, empresa, numero);
            } catch (const ETroca &e) {
                recusa = e.Message();
            }
            QCOMPARE(recusa, mensagem);
            QVERIFY(!QFile::exists(t.saida.filePath(saida)));
        }
    }

    // A folder that holds count tables keeps them untouched.
    void naoSubstituiTabelas()
    {
        TExportarTeste t;
        // A lower-case name: it must clash with the TAB_INVI.DB the export would write into the
        // same folder.
        QFile f(t.saida.filePath(QStringLiteral("tab_invi.db")));
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write("antiga");
        f.close();
        try {
            // An empty name exports straight into the output directory, which already holds the
            // file.
            t.Exportar(QString());
            QFAIL("a pasta foi aceita");
        } catch (const ETroca &e) {
            QVERIFY2(e.Message().contains(QStringLiteral("tab_invi.db já existe")), qPrintable(e.Message()));
        }
        // The old file is all that is there: no table was written before the refusal.
        QCOMPARE(QDir(t.saida.path()).entryList(QDir::Files), QStringList{QStringLiteral("tab_invi.db")});
        QVERIFY(f.open(QIODevice::ReadOnly));
        QCOMPARE(f.readAll(), QByteArray("antiga"));
    }

    // A symbolic link in the folder, at a name the export once wrote to
    // first or at a table's name: nothing is written through it, and no
    // link is ever the result.
    void ligacaoSimbolica_data()
    {
        QTest::addColumn<QString>("nome");
        QTest::addColumn<bool>("comDestino"); // the link points at an existing file outside
        QTest::addColumn<bool>("aceita");
        // A name with ".tmp-tavo" is one the export writes first and then replaces, so a link
        // there is accepted. A link at a final table name is refused as an existing file.
        QTest::newRow("nome temporário da tabela") << "TAB_INVC.tmp-tavo.DB" << true << true;
        QTest::newRow("nome temporário do memorando") << "TAB_INVC.tmp-tavo.MB" << true << true;
        QTest::newRow("nome temporário, sem destino") << "TAB_INVI.tmp-tavo.DB" << false << true;
        QTest::newRow("nome da tabela") << "TAB_INVC.DB" << true << false;
        QTest::newRow("nome da tabela, sem destino") << "TAB_INVI.DB" << false << false;
    }
    void ligacaoSimbolica()
    {
        QFETCH(QString, nome);
        QFETCH(bool, comDestino);
        QFETCH(bool, aceita);
        TExportarTeste t;
        QTemporaryDir fora;
        const QString alvo = fora.filePath(QStringLiteral("alheio"));
        if (comDestino) {
            QFile f(alvo);
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write("de outro");
        }
        // The link is made in the output folder and points outside it.
        QVERIFY(QFile::link(alvo, t.saida.filePath(nome)));
        QString recusa;
        try {
            t.Exportar(QString());
        } catch (const ETroca &e) {
            recusa = e.Message();
        }
        if (aceita) {
            QVERIFY2(recusa.isEmpty(), qPrintable(recusa));
            // All three tables end as regular files, not as the links, and the lines table holds
            // both lines.
            for (const char *tabela : {"TAB_INVC.DB", "TAB_INVC.MB", "TAB_INVI.DB"}) {
                const QFileInfo feito(t.saida.filePath(QString::fromLatin1(tabela)));
                QVERIFY2(feito.isFile() && !feito.isSymLink(), tabela);
            }
            QCOMPARE(TTabelaParadox::Abrir(t.saida.filePath(QStringLiteral("TAB_INVI.DB")))->Registros(), 2);
        } else {
            QVERIFY2(recusa.contains(QStringLiteral("já existe")), qPrintable(recusa));
        }
        // The link's target keeps its content, or is never created when it did not exist.
        if (comDestino) {
            QFile f(alvo);
            QVERIFY(f.open(QIODevice::ReadOnly));
            QCOMPARE(f.readAll(), QByteArray("de outro"));
        } else {
            QVERIFY(!QFileInfo::exists(alvo));
        }
        // The link itself is left where it was, still pointing at the same target.
        QCOMPARE(QFileInfo(t.saida.filePath(nome)).symLinkTarget(), alvo);
        // Nothing of ours is left beside the tables.
        QCOMPARE(QDir(t.saida.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot).size(),
                 aceita ? 4 : 1);
    }

    // A value the family's tables cannot hold is refused naming table, row
    // and field, and the folder is not made.
    void valorForaDaPaginaDeCodigo()
    {
        TExportarTeste t;
        // A third line of count 000010, so the refusal names row 3 of TAB_INVI.DB.
        TLinhaTeste c(QStringLiteral("000010"), 3, QStringLiteral("001"), Dia, QStringLiteral("C3"), 1);
        // The final character has no place in CP1252, the code page the message names.
        c.Descricao = QStringLiteral("RESISTOR 10Ω");
        t.unidade.AdicionarLinha(c);
        QString recusa;
        try {
            t.Exportar(QStringLiteral("pasta"));
        } catch (const ETroca &e) {
            recusa = e.Message();
        }
        QVERIFY2(recusa.endsWith(QStringLiteral("TAB_INVI.DB: linha 3, campo \"Descricao do Item\": texto com caracteres fora da "
                                                "página de código CP1252")),
                 qPrintable(recusa));
        // The folder is not left behind, not even empty.
        QVERIFY(!QFile::exists(t.saida.filePath(QStringLiteral("pasta"))));
    }
};

QTEST_MAIN(TstExportar)
#include "tst_exportar.moc"
