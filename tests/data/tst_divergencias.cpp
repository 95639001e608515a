// Counted against book stock: the comparison on a fixture drive, its totals,
// the unit cost rule it shares with the read, and what the data tool writes.

#include "CustoUnitario.h"
#include "Divergencias.h"
#include "PlanilhaXlsx.h"
#include "RelatorioDivergencias.h"
#include "Session.h"
#include "Report.h"
#include "ReportPreview.h"
#include "TavoVerify.h"
#include "UnidadeTeste.h"

#include <QBuffer>
#include <QProcess>
#include <QtTest>

#include <map>

namespace {

// The counting day. Its month, May 2014, picks the balance rows that are compared, so
// Dia.addDays(1) still compares against the same month.
const QDate Dia(2014, 5, 15);
// A company code with a quote: a value like any other.
const QString Loja = QStringLiteral("D'A");
// A fixed clock handed to the report in impressoraEsperada, so the printed output does not depend
// on when the test runs.
const QDateTime Agora(QDate(2014, 5, 16), QTime(9, 30, 0));

// Adds one count line to the fixture drive. With no description the line is named "LINHA " plus
// the item code, and every line carries unit CX. The comparison shows these only for an item
// missing from the item master.
void Linha(TUnidadeTeste &u, const QString &numero, int seq, const QString &empresa, const QDate &data,
           const QString &item, double qtd, const QString &descricao = QString())
{
    TLinhaTeste l(numero, seq, empresa, data, item, qtd);
    l.Descricao = descricao.isEmpty() ? QStringLiteral("LINHA ") + item : descricao;
    l.Unidade = QStringLiteral("CX");
    u.AdicionarLinha(l);
}

// Two clerks counting the same shop on the same day, and counts of another
// company and of another day that must stay out.
void Loja_Contada(TUnidadeTeste &u)
{
    // Sets up two companies, seven master items and a set of balances. The arguments after the
    // month are balance, total cost and last cost. The trailing comments give the unit cost the
    // read derives: A's 15 / 6 = 2.5, and D's zero total falls back to 7.12345 cut to 7.123.
    u.AdicionarEmpresa(Loja, QStringLiteral("LOJA D'AJUDA"));
    u.AdicionarEmpresa(QStringLiteral("0001"), QStringLiteral("OUTRA LOJA"));
    u.AdicionarItem(QStringLiteral("A"), QStringLiteral("ARROZ 5KG"), QStringLiteral("PC"));
    u.AdicionarItem(QStringLiteral("B"), QStringLiteral("FEIJAO 1KG"));
    u.AdicionarItem(QStringLiteral("C"), QStringLiteral("CAFE 500G"));
    u.AdicionarItem(QStringLiteral("D"), QStringLiteral("ACUCAR 2KG"));
    u.AdicionarItem(QStringLiteral("F"), QStringLiteral("SAL 1KG"));
    u.AdicionarItem(QStringLiteral("G'X"), QStringLiteral("COPO D'AGUA"));
    u.AdicionarItem(QStringLiteral("H"), QStringLiteral("OLEO"));
    // "E" is missing from the item master: its name comes from the count line.

    u.AdicionarSaldo(Loja, QStringLiteral("A"), 2014, 5, 6.0, 15.0, 1.0);      // 2,5
    u.AdicionarSaldo(Loja, QStringLiteral("B"), 2014, 5, 5.0, 10.0, 1.0);      // 2
    u.AdicionarSaldo(Loja, QStringLiteral("C"), 2014, 5, 3.0, 10.0, 1.0);      // 3,333
    u.AdicionarSaldo(Loja, QStringLiteral("D"), 2014, 5, 4.0, 0.0, 7.12345);   // 7,123
    // F has a zero balance row and no count line, so it is left out of the comparison.
    u.AdicionarSaldo(Loja, QStringLiteral("F"), 2014, 5, 0.0, 0.0, 2.0);       // no stock, not counted
    // A null balance and total leave G'X with nothing in stock but a last cost of 1.5, which
    // becomes its cost once it is counted.
    u.AdicionarSaldo(Loja, QStringLiteral("G'X"), 2014, 5, QVariant(), QVariant(), 1.5); // a bare stock card
    // For this company H's only row is in April, so in May it has neither stock nor count and
    // stays out. The two 0001 rows below belong only to the other company's comparison.
    u.AdicionarSaldo(Loja, QStringLiteral("H"), 2014, 4, 9.0, 9.0, 1.0);       // last month
    u.AdicionarSaldo(QStringLiteral("0001"), QStringLiteral("H"), 2014, 5, 9.0, 9.0, 1.0);
    u.AdicionarSaldo(QStringLiteral("0001"), QStringLiteral("D"), 2014, 5, 1.0, 1.0, 1.0);

    // Counts 000001 and 000002 are the same shop on the same day, so their lines add up per item.
    // Count 000003 is the other company and 000004 is the next day.
    u.AdicionarContagem(TContagemTeste(QStringLiteral("000001"), Loja, Dia));
    u.AdicionarContagem(TContagemTeste(QStringLiteral("000002"), Loja, Dia));
    u.AdicionarContagem(TContagemTeste(QStringLiteral("000003"), QStringLiteral("0001"), Dia));
    u.AdicionarContagem(TContagemTeste(QStringLiteral("000004"), Loja, Dia.addDays(1)));
    Linha(u, QStringLiteral("000001"), 1, Loja, Dia, QStringLiteral("A"), 5);
    Linha(u, QStringLiteral("000001"), 2, Loja, Dia, QStringLiteral("B"), 1);
    Linha(u, QStringLiteral("000001"), 3, Loja, Dia, QStringLiteral("C"), 3);
    // E has no master entry, so the comparison takes both its description and its unit CX from
    // this line.
    Linha(u, QStringLiteral("000001"), 4, Loja, Dia, QStringLiteral("E"), 2, QStringLiteral("ITEM SEM CADASTRO"));
    Linha(u, QStringLiteral("000001"), 5, Loja, Dia, QStringLiteral("G'X"), 1);
    Linha(u, QStringLiteral("000002"), 1, Loja, Dia, QStringLiteral("A"), 3);
    Linha(u, QStringLiteral("000002"), 2, Loja, Dia, QStringLiteral("B"), 1);
    Linha(u, QStringLiteral("000003"), 1, QStringLiteral("0001"), Dia, QStringLiteral("A"), 100);
    Linha(u, QStringLiteral("000003"), 2, QStringLiteral("0001"), Dia, QStringLiteral("D"), 50);
    Linha(u, QStringLiteral("000004"), 1, Loja, Dia.addDays(1), QStringLiteral("A"), 100);
    Linha(u, QStringLiteral("000004"), 2, Loja, Dia.addDays(1), QStringLiteral("D"), 7);
}

// Indexes the rows by item code for lookup. A code that appeared twice would keep only its last
// row, so the count check in comparacao proves presence, not uniqueness.
std::map<QString, TDivergencia> PorItem(const std::vector<TDivergencia> &linhas)
{
    std::map<QString, TDivergencia> m;
    for (const TDivergencia &d : linhas)
        m[d.Item] = d;
    return m;
}

// Returns an empty array when the file cannot be opened, which CompararComEsperado then reports as
// a missing expected file.
QByteArray Ler(const QString &caminho)
{
    QFile f(caminho);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// Line by line, so that a failure names the first line that differs; the
// bytes produced are left in the temporary folder to look at.
void CompararComEsperado(const QByteArray &obtido, const QString &nome)
{
    const QByteArray esperado = Ler(QStringLiteral(TAVO_TESTE_DIR "/esperado/") + nome);
    // The produced bytes are saved before any check runs, so they are kept even when the expected
    // file is missing.
    if (obtido != esperado) {
        QFile saida(QDir::temp().filePath(nome));
        if (saida.open(QIODevice::WriteOnly))
            saida.write(obtido);
    }
    // An empty expected file is treated as absent, so an expected output can never be empty.
    QVERIFY2(!esperado.isEmpty(), qPrintable(QStringLiteral("arquivo esperado/%1 ausente").arg(nome)));
    QCOMPARE(obtido.split('\n'), esperado.split('\n'));
}

// The outcome of one run of the data tool. codigo stays -1 when the process does not finish within
// the wait or ends abnormally, so such a run never matches an expected exit code.
struct TSaida
{
    int codigo = -1;
    QString erro;
};

TSaida Dados(const QStringList &argumentos)
{
    QProcess processo;
    processo.start(QStringLiteral(TAVO_DADOS_EXE), argumentos);
    TSaida s;
    // Waits up to 60 seconds. Standard error is read whether or not the process finished, so a run
    // that timed out still shows what it printed.
    if (processo.waitForFinished(60000) && processo.exitStatus() == QProcess::NormalExit)
        s.codigo = processo.exitCode();
    s.erro = QString::fromUtf8(processo.readAllStandardError());
    return s;
}

} // namespace

class TstDivergencias : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        TAVO_EXIGIR_BANCO();
        // Points the application folder seen by the code under test at the source tree, with a
        // trailing slash, before any test runs.
        qputenv("TAVO_DIR_APLICACAO", QByteArrayLiteral(TAVO_FONTES_DIR "/"));
    }

    // The read's rule: the average cut (never rounded) to 3 decimals, else
    // the last cost cut the same way.
    void custoUnitario_data()
    {
        // The columns are balance quantity, total cost, last cost and the expected unit cost.
        QTest::addColumn<double>("saldo");
        QTest::addColumn<double>("total");
        QTest::addColumn<double>("ultimo");
        QTest::addColumn<double>("custo");
        QTest::newRow("media exata") << 4.0 << 10.0 << 1.0 << 2.5;
        QTest::newRow("media cortada") << 3.0 << 10.0 << 1.0 << 3.333;
        // 2 / 3 = 0.6666… gives 0.666, not 0.667, which is what tells cutting apart from rounding.
        QTest::newRow("media 2/3 nao arredonda") << 3.0 << 2.0 << 1.0 << 0.666;
        QTest::newRow("sem saldo: ultimo custo") << 0.0 << 0.0 << 7.12345 << 7.123;
        // A negative balance is treated like no balance: the average is ignored and the last cost
        // of 1.5 is used.
        QTest::newRow("saldo negativo: ultimo custo") << -2.0 << 10.0 << 1.5 << 1.5;
        // 1 / 10000 = 0.0001 cuts to 0.000, and a zero average also falls back to the last cost,
        // 4.0.
        QTest::newRow("media que corta a 0") << 10000.0 << 1.0 << 4.0 << 4.0;
        // With no balance and no last cost, the cost is 0 rather than an error.
        QTest::newRow("tudo 0") << 0.0 << 0.0 << 0.0 << 0.0;
    }
    void custoUnitario()
    {
        QFETCH(double, saldo);
        QFETCH(double, total);
        QFETCH(double, ultimo);
        QFETCH(double, custo);
        // QCOMPARE on doubles is a fuzzy comparison, so 3.333 matches the cut result without exact
        // binary equality.
        QCOMPARE(Custo_Unitario(saldo, total, ultimo), custo);
    }

    // Per item: counted summed over both counts, book stock of the month,
    // difference, cost and value; items of other companies, days and months,
    // and uncounted items without stock, stay out.
    void comparacao_data()
    {
        QTest::addColumn<QString>("item");
        QTest::addColumn<QString>("descricao");
        QTest::addColumn<QString>("unidade");
        QTest::addColumn<bool>("contada");
        QTest::addColumn<double>("contado");
        QTest::addColumn<double>("saldo");
        QTest::addColumn<double>("diferenca");
        QTest::addColumn<double>("custo");
        QTest::addColumn<double>("valor");
        // A counts 5 + 3 = 8 across the two counts against 6 in stock, so +2 at 2.5 each gives
        // 5.0. Its unit PC comes from the master, not from the CX on the count lines.
        QTest::newRow("sobra, duas contagens somadas") << "A" << "ARROZ 5KG" << "PC" << true << 8.0 << 6.0 << 2.0 << 2.5 << 5.0;
        // B has no unit given in the master and shows UN, again not the count lines' CX. 2 − 5 =
        // −3 at cost 2 gives −6.
        QTest::newRow("falta") << "B" << "FEIJAO 1KG" << "UN" << true << 2.0 << 5.0 << -3.0 << 2.0 << -6.0;
        QTest::newRow("confere") << "C" << "CAFE 500G" << "UN" << true << 3.0 << 3.0 << 0.0 << 3.333 << 0.0;
        // D has 4 in stock and no count, so −4 × 7.123 = −28.492.
        QTest::newRow("em estoque, ninguem contou") << "D" << "ACUCAR 2KG" << "UN" << false << 0.0 << 4.0 << -4.0 << 7.123
                                                   << -28.492;
        // E has no balance row, so its cost and value are 0, while its difference still counts the
        // 2 units.
        QTest::newRow("sem saldo nem cadastro") << "E" << "ITEM SEM CADASTRO" << "CX" << true << 2.0 << 0.0 << 2.0 << 0.0
                                                << 0.0;
        // The null stock card reads as a zero balance, so 1 counted is +1 at the last cost, 1.5.
        QTest::newRow("aspas no codigo, ficha vazia") << "G'X" << "COPO D'AGUA" << "UN" << true << 1.0 << 0.0 << 1.0
                                                      << 1.5 << 1.5;
    }
    void comparacao()
    {
        QFETCH(QString, item);
        QFETCH(QString, descricao);
        QFETCH(QString, unidade);
        QFETCH(bool, contada);
        QFETCH(double, contado);
        QFETCH(double, saldo);
        QFETCH(double, diferenca);
        QFETCH(double, custo);
        QFETCH(double, valor);
        TUnidadeTeste u;
        Loja_Contada(u);
        // Each data row rebuilds the whole fixture drive, so the rows do not depend on one
        // another.
        const auto linhas = PorItem(Divergencias::Calcular(u.Sessao(), Loja, Dia));
        QVERIFY2(linhas.count(item) == 1, qPrintable(item));
        const TDivergencia &d = linhas.at(item);
        QCOMPARE(d.Descricao, descricao);
        QCOMPARE(d.Unidade, unidade);
        QCOMPARE(d.Contada, contada);
        QCOMPARE(d.Contado, contado);
        QCOMPARE(d.Saldo, saldo);
        QCOMPARE(d.Diferenca, diferenca);
        QCOMPARE(d.Custo, custo);
        QCOMPARE(d.Valor, valor);
    }

    void soOsItensDaEmpresaEDia()
    {
        TUnidadeTeste u;
        Loja_Contada(u);
        QStringList itens;
        for (const TDivergencia &d : Divergencias::Calcular(u.Sessao(), Loja, Dia))
            itens << d.Item;
        // In item-code order; F (no stock, not counted) and H (other month, other company) stay out.
        QCOMPARE(itens, (QStringList{"A", "B", "C", "D", "E", "G'X"}));

        // The other company sees its own counts and balances only.
        const auto outra = PorItem(Divergencias::Calcular(u.Sessao(), QStringLiteral("0001"), Dia));
        // 0001 yields three rows: A (100 counted, no stock), D (50 counted − 1 in stock = 49) and
        // H (9 in stock, not counted).
        QCOMPARE(int(outra.size()), 3);
        QCOMPARE(outra.at(QStringLiteral("A")).Contado, 100.0);
        QCOMPARE(outra.at(QStringLiteral("D")).Diferenca, 49.0);
        QVERIFY(!outra.at(QStringLiteral("H")).Contada);

        // A company code that only looks alike is another company.
        QVERIFY(Divergencias::Calcular(u.Sessao(), QStringLiteral("1"), Dia).empty());

        // The next day's count is another comparison against the same month.
        const auto amanha = PorItem(Divergencias::Calcular(u.Sessao(), Loja, Dia.addDays(1)));
        // Count 000004 brings in A and D. B and C appear only through their May stock. E and G'X,
        // counted only on the 15th, drop out.
        QCOMPARE(int(amanha.size()), 4);
        QCOMPARE(amanha.at(QStringLiteral("A")).Contado, 100.0);
        QCOMPARE(amanha.at(QStringLiteral("D")).Contado, 7.0);
        QVERIFY(!amanha.at(QStringLiteral("B")).Contada);
        QVERIFY(!amanha.at(QStringLiteral("C")).Contada);
    }

    // Codes in code point order on both backends (case, an accent, and a
    // character beyond U+FFFF, which UTF-16 would put before U+FF21), each
    // matched with its balance and name; a month with two rows of one item
    // keeps the largest of each value. A drive made before the balances had
    // their index by month gives the same.
    void ordemDosCodigosEFichaRepetida_data()
    {
        QTest::addColumn<bool>("semIndiceDoMes");
        QTest::newRow("com o indice do mes") << false;
        QTest::newRow("sem o indice do mes") << true;
    }
    void ordemDosCodigosEFichaRepetida()
    {
        QFETCH(bool, semIndiceDoMes);
        TUnidadeTeste u;
        if (semIndiceDoMes) {
            TBackend &b = u.Sessao().Backend();
            // Drops the balances' month index, named through the dialect's table reference, so
            // this drive looks like one built before that index existed.
            b.Execute({QStringLiteral("DROP INDEX %1")
                           .arg(b.Dialect().TableRef(QStringLiteral("N_ESTOQUE"), QStringLiteral("SDESTQ$Empresa e Mes"))),
                       {}});
        }
        const QString loja = QStringLiteral("L");
        u.AdicionarItem(QStringLiteral("a"), QStringLiteral("alho"));
        u.AdicionarItem(QStringLiteral("B"), QStringLiteral("BATATA"), QStringLiteral("KG"));
        u.AdicionarItem(QStringLiteral("b"), QStringLiteral("beterraba"));
        u.AdicionarItem(QStringLiteral("Ç1"), QStringLiteral("CEBOLA"), QStringLiteral("PC"));
        u.AdicionarItem(QStringLiteral("\uFF21"), QStringLiteral("LARGO"));
        u.AdicionarItem(QStringLiteral("\U0001F600"), QStringLiteral("SORRISO"));
        u.AdicionarSaldo(loja, QStringLiteral("a"), 2014, 5, 2.0, 4.0, 1.0);
        u.AdicionarSaldo(loja, QStringLiteral("B"), 2014, 5, 5.0, 5.0, 3.0);
        // This is a second row for B. Taking the largest of each field gives balance 7 and total
        // 14, so the cost is 14 / 7 = 2 and the 7 uncounted units are worth −14.
        u.AdicionarSaldo(loja, QStringLiteral("B"), 2014, 5, 7.0, 14.0, QVariant());
        u.AdicionarSaldo(loja, QStringLiteral("Ç1"), 2014, 5, 1.0, 3.0, 0.0);
        Linha(u, QStringLiteral("000001"), 1, loja, Dia, QStringLiteral("b"), 4);
        Linha(u, QStringLiteral("000001"), 2, loja, Dia, QStringLiteral("a"), 1);
        Linha(u, QStringLiteral("000002"), 1, loja, Dia, QStringLiteral("Ç1"), 1);
        Linha(u, QStringLiteral("000002"), 2, loja, Dia, QStringLiteral("\U0001F600"), 2);
        Linha(u, QStringLiteral("000002"), 3, loja, Dia, QStringLiteral("\uFF21"), 3);
        // This balance is added after the count lines, and the result still matches it to the
        // counted item, with a cost of 1 / 1 = 1.
        u.AdicionarSaldo(loja, QStringLiteral("\U0001F600"), 2014, 5, 1.0, 1.0, 0.0);

        const std::vector<TDivergencia> linhas = Divergencias::Calcular(u.Sessao(), loja, Dia);
        QStringList obtido;
        // Each row is flattened to item, description, unit, counted, balance, cost and value. The
        // numbers go through QString::arg, so zero prints as "0".
        for (const TDivergencia &d : linhas)
            obtido << QStringLiteral("%1 %2 %3 %4 %5 %6 %7")
                          .arg(d.Item, d.Descricao, d.Unidade)
                          .arg(d.Contado)
                          .arg(d.Saldo)
                          .arg(d.Custo)
                          .arg(d.Valor);
        // Uppercase B sorts before lowercase a, and U+FF21 before U+1F600, even though UTF-16
        // would put the surrogate pair first. Items with no unit given in the master show UN.
        QCOMPARE(obtido, (QStringList{QStringLiteral("B BATATA KG 0 7 2 -14"), QStringLiteral("a alho UN 1 2 2 -2"),
                                      QStringLiteral("b beterraba UN 4 0 0 0"), QStringLiteral("Ç1 CEBOLA PC 1 1 3 0"),
                                      QStringLiteral("\uFF21 LARGO UN 3 0 0 0"),
                                      QStringLiteral("\U0001F600 SORRISO UN 2 1 1 1")}));
    }

    void totais()
    {
        TUnidadeTeste u;
        Loja_Contada(u);
        const TTotaisDivergencias t = Divergencias::Totais(Divergencias::Calcular(u.Sessao(), Loja, Dia));
        // Itens counts all six rows, including the zero-valued C and E. Sobra sums the positive
        // values, 5 + 1.5 = 6.5, and Falta the negative ones, −6 − 28.492 = −34.492. Liquido is
        // their sum, −27.992.
        QCOMPARE(t.Itens, 6);
        QCOMPARE(t.Sobra, 6.5);
        QCOMPARE(t.Falta, -34.492);
        QCOMPARE(t.Liquido, -27.992);
    }

    void csvEsperado()
    {
        TUnidadeTeste u;
        Loja_Contada(u);
        QBuffer buffer;
        QVERIFY(buffer.open(QIODevice::WriteOnly));
        // Writes to an in-memory buffer. The result must match the same expected file that
        // dadosGravaAsSaidas checks the tool's CSV against.
        QVERIFY(TRelatorioDivergencias::GravarArquivo(&buffer, QStringLiteral("d.csv"), Divergencias::Calcular(u.Sessao(), Loja, Dia)));
        CompararComEsperado(buffer.data(), QStringLiteral("divergencias.csv"));
    }

    void impressoraEsperada()
    {
        TUnidadeTeste u;
        Loja_Contada(u);
        // NomeEmpresa reads the company's name from the drive, which the text output later has to
        // contain as "LOJA D'AJUDA".
        TRelatorioDivergencias relatorio(Loja, TRelatorioDivergencias::NomeEmpresa(u.Sessao(), Loja), Dia,
                                         Divergencias::Calcular(u.Sessao(), Loja, Dia));
        // The report layout has to load before the report can render anything.
        QVERIFY(relatorio.CarregarDesenho());
        relatorio.Relatorio().SetNow(Agora);
        // Printer bytes are produced for code page CP850, with the report clock already fixed at
        // Agora.
        CompararComEsperado(relatorio.Relatorio().ToPrinterBytes(QStringLiteral("CP850")),
                            QStringLiteral("divergencias.prn"));
    }

    // The tool reads the drive named by its settings file, on either backend,
    // and writes what the window would: CSV, printer bytes, text and PDF.
    void dadosGravaAsSaidas()
    {
        TUnidadeTeste u;
        Loja_Contada(u);
        QTemporaryDir saida;
        // The settings file lives in the temporary folder and is passed with --config on every
        // run, so the tool reads the drive the fixture wrote.
        const QString ini = saida.filePath(QStringLiteral("TavoQuadrel.ini"));
        TAVO_VERIFY(u.Banco().EscreverConfiguracao(ini));
        const auto rodar = [&](const QString &arquivo) {
            return Dados({QStringLiteral("divergencias"), u.Raiz(), Loja, QStringLiteral("15/05/2014"),
                          saida.filePath(arquivo), QStringLiteral("--config"), ini});
        };
        // One run per output, with the same arguments each time; only the output name's extension
        // changes.
        for (const char *nome : {"d.csv", "d.xlsx", "d.prn", "d.txt", "d.pdf"}) {
            const TSaida s = rodar(QString::fromLatin1(nome));
            QVERIFY2(s.codigo == 0, qPrintable(QString::fromLatin1(nome) + QStringLiteral(": ") + s.erro));
        }
        CompararComEsperado(Ler(saida.filePath(QStringLiteral("d.csv"))), QStringLiteral("divergencias.csv"));
        // The workbook: the same rows, codes as text, quantities and money as numbers.
        const QJsonArray planilha = LerXlsx(saida.filePath(QStringLiteral("d.xlsx"))).value(QStringLiteral("linhas")).toArray();
        // There is one sheet row per CSV line. This holds as long as every CSV line, the header
        // included, ends in a newline.
        QCOMPARE(planilha.size(), Ler(saida.filePath(QStringLiteral("d.csv"))).count('\n'));
        QCOMPARE(planilha.at(0).toArray().at(5).toObject().value(QStringLiteral("v")).toString(), QStringLiteral("Diferença"));
        // Row 4 is D: the header, then A, B, C and D in code order. Cells carry t, v and f. The
        // code is type "s", the difference is −4 formatted to three decimals, and column 7 is type
        // "n" formatted to two.
        const QJsonArray acucar = planilha.at(4).toArray();
        QCOMPARE(acucar.at(0).toObject().value(QStringLiteral("t")).toString(), QStringLiteral("s"));
        QCOMPARE(acucar.at(0).toObject().value(QStringLiteral("v")).toString(), QStringLiteral("D"));
        QCOMPARE(acucar.at(5).toObject().value(QStringLiteral("v")).toDouble(), -4.0);
        QCOMPARE(acucar.at(5).toObject().value(QStringLiteral("f")).toString(), QStringLiteral("0.000"));
        QCOMPARE(acucar.at(7).toObject().value(QStringLiteral("t")).toString(), QStringLiteral("n"));
        QCOMPARE(acucar.at(7).toObject().value(QStringLiteral("f")).toString(), QStringLiteral("0.00"));
        // The preview's CSV export writes the command's bytes.
        TRelatorioDivergencias relatorio(Loja, TRelatorioDivergencias::NomeEmpresa(u.Sessao(), Loja), Dia,
                                         Divergencias::Calcular(u.Sessao(), Loja, Dia));
        QVERIFY(relatorio.CarregarDesenho());
        const QString daVisualizacao = saida.filePath(QStringLiteral("v.csv"));
        // Exporting from a preview with no parent widget must give CSV byte-identical to the
        // command-line run.
        QVERIFY(relatorio.Relatorio().CreatePreview(nullptr)->Export(TReportExport::Csv, daVisualizacao));
        QCOMPARE(Ler(daVisualizacao), Ler(saida.filePath(QStringLiteral("d.csv"))));
        const QString texto = QString::fromUtf8(Ler(saida.filePath(QStringLiteral("d.txt"))));
        QVERIFY(texto.contains(QStringLiteral("LOJA D'AJUDA")));
        QVERIFY(texto.contains(QStringLiteral("COPO D'AGUA")));
        // The text output must contain no ESC character (27), so no printer control codes leak
        // into it.
        QVERIFY(!texto.contains(QChar(27)));
        const QByteArray prn = Ler(saida.filePath(QStringLiteral("d.prn")));
        // The printer file must start with a fixed prefix of spaces followed by control bytes.
        QVERIFY(prn.startsWith("   \x1b\x78\x30\x0f\x1b\x32"));
        // "%PDF-" is the standard PDF file signature.
        QVERIFY(Ler(saida.filePath(QStringLiteral("d.pdf"))).startsWith("%PDF-"));
    }

    void dadosRecusaArgumentos_data()
    {
        QTest::addColumn<QStringList>("argumentos");
        QTest::addColumn<int>("codigo");
        QTest::addColumn<QString>("mensagem");
        // Shared arguments: command, folder, company and date. Each row below changes or drops one
        // part.
        const QString c = QStringLiteral("divergencias");
        const QString p = QDir::tempPath();
        const QString e = QStringLiteral("001");
        const QString d = QStringLiteral("15/05/2014");
        // Only four arguments, with the output file left off. Usage errors exit with 2.
        QTest::newRow("poucos argumentos") << QStringList{c, p, e, d} << 2 << QStringLiteral("são esperados 4 argumentos");
        // 31 February does not exist, so a well-formed date can still be refused.
        QTest::newRow("data inexistente") << QStringList{c, p, e, QStringLiteral("31/02/2014"), QStringLiteral("x.csv")}
                                          << 2 << QStringLiteral("data inválida: \"31/02/2014\" (use dd/mm/aaaa)");
        // .xls is not among the output extensions the tool accepts, unlike the .xlsx used above.
        QTest::newRow("extensao") << QStringList{c, p, e, d, QStringLiteral("x.xls")} << 2
                                  << QStringLiteral("extensão de SAIDA desconhecida");
        QTest::newRow("config sem arquivo") << QStringList{c, p, e, d, QStringLiteral("x.csv"), QStringLiteral("--config")}
                                            << 2 << QStringLiteral("falta o ARQUIVO de --config");
        QTest::newRow("config inexistente") << QStringList{c, p, e, d, QStringLiteral("x.csv"), QStringLiteral("--config"),
                                                           QStringLiteral("/nao/existe.ini")}
                                            << 2 << QStringLiteral("arquivo de --config não encontrado");
        // A data folder that does not exist is not a usage error and exits with 1 instead.
        QTest::newRow("pasta inexistente") << QStringList{c, QStringLiteral("/nao/existe"), e, d, QStringLiteral("x.csv")}
                                           << 1 << QStringLiteral("unidade de dados não encontrada");
    }
    void dadosRecusaArgumentos()
    {
        QFETCH(QStringList, argumentos);
        QFETCH(int, codigo);
        QFETCH(QString, mensagem);
        const TSaida s = Dados(argumentos);
        QCOMPARE(s.codigo, codigo);
        // Only a substring of standard error is required, so extra text around the message does
        // not fail the test.
        QVERIFY2(s.erro.contains(mensagem), qPrintable(s.erro));
    }
};

QTEST_MAIN(TstDivergencias)
#include "tst_divergencias.moc"
