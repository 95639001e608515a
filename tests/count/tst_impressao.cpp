// The count report: the print command of the window on a real drive, and the
// same report written by "tavo-dados relatorio".

#include "JanelaTeste.h"

#include "Impressao.h"
#include "Query.h"
#include "Report.h"
#include "TavoVerify.h"

#include <QAction>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QtTest>

namespace {

// Agora is stamped into each report through SetNow, so the emission moment printed matches the
// expected files.
const QDate Dia(2014, 5, 15);
const QDateTime Agora(Dia, QTime(9, 30, 0));
// Printer commands that each page starts with, after three spaces and before its first line break.
const QByteArray Comandos("\x1bx0\x0f\x1b" "2");
// The report ends with this footer line and a form feed, the character Paginas splits pages on.
const QByteArray Rodape("TAVO INFORMATICA\r\n\f");

// The texts come as UTF-8 literals because descriptions such as FEIJÃO carry non-ASCII letters.
void AdicionarLinha(TUnidadeTeste &u, const QString &numero, int sequencia, const QString &empresa, const QDate &data,
                    const char *item, const char *descricao, const char *unidade, const char *barras, double qtd)
{
    TLinhaTeste l(numero, sequencia, empresa, data, QString::fromUtf8(item), qtd);
    l.Descricao = QString::fromUtf8(descricao);
    l.Unidade = QString::fromUtf8(unidade);
    l.Barras = QString::fromUtf8(barras);
    u.AdicionarLinha(l);
}

// Count 000001 of company 001 on Dia: ARROZ read twice under one barcode
// (2 + 3), FEIJÃO under two barcodes. Around it, lines the report must leave
// out: another company on the same day, the same company on another day.
void ContagemPequena(TUnidadeTeste &u)
{
    u.AdicionarEmpresa(QStringLiteral("001"), QStringLiteral("LOJA CENTRO"));
    u.AdicionarEmpresa(QStringLiteral("0001"), QStringLiteral("LOJA NORTE"));
    TContagemTeste c(QStringLiteral("000001"), QStringLiteral("001"), Dia);
    c.NomeFantasia = QStringLiteral("LOJA CENTRO");
    c.Observacao = QStringLiteral("Contagem de fim de mês");
    u.AdicionarContagem(c);
    const QString n = QStringLiteral("000001");
    const QString e = QStringLiteral("001");
    AdicionarLinha(u, n, 1, e, Dia, "000456", "FEIJÃO CARIOCA 1KG", "PC", "7899876543227", 12);
    AdicionarLinha(u, n, 2, e, Dia, "000123", "ARROZ TIPO 1 5KG", "UN", "7891234567890", 2);
    AdicionarLinha(u, n, 3, e, Dia, "000456", "FEIJÃO CARIOCA 1KG", "PC", "7899876543210", 0.5);
    AdicionarLinha(u, n, 4, e, Dia, "000123", "ARROZ TIPO 1 5KG", "UN", "7891234567890", 3);

    // Company 0001 differs from 001 only by a leading zero, so its line is left out only when the
    // whole code is compared.
    TContagemTeste outra(QStringLiteral("000002"), QStringLiteral("0001"), Dia);
    outra.NomeFantasia = QStringLiteral("LOJA NORTE");
    u.AdicionarContagem(outra);
    AdicionarLinha(u, QStringLiteral("000002"), 1, QStringLiteral("0001"), Dia, "000123", "ARROZ TIPO 1 5KG", "UN",
                   "7891234567890", 100);
    // Count 000009 is on the next day and only its line is added; its 40 must not reach the total.
    AdicionarLinha(u, QStringLiteral("000009"), 1, e, Dia.addDays(1), "000123", "ARROZ TIPO 1 5KG", "UN",
                   "7891234567890", 40);
}

QByteArray Esperado(const QString &nome)
{
    // A missing or unreadable file yields an empty array, which CompararComEsperado reports by
    // name.
    QFile arquivo(QStringLiteral(TAVO_TESTE_DIR "/esperado/") + nome);
    return arquivo.open(QIODevice::ReadOnly) ? arquivo.readAll() : QByteArray();
}

// Line by line, so that a failure names the first line that differs; the
// bytes produced are left in the temporary folder to look at.
void CompararComEsperado(const QByteArray &obtido, const QString &nome = QStringLiteral("impressao_pequena.prn"))
{
    const QByteArray esperado = Esperado(nome);
    if (obtido != esperado) {
        // Written only on a mismatch, under the same name, in the system's temporary folder.
        QFile saida(QDir::temp().filePath(nome));
        if (saida.open(QIODevice::WriteOnly))
            saida.write(obtido);
    }
    // Checked after the dump, so the produced bytes are kept even when the expected file is
    // missing.
    QVERIFY2(!esperado.isEmpty(), qPrintable(QStringLiteral("arquivo esperado/%1 ausente").arg(nome)));
    QCOMPARE(obtido.split('\n'), esperado.split('\n'));
}

// Count 000001 of company 001 whose values do not fit their cells: a remark
// of 240 characters, a barcode of 25, quantities of 10 and 11 characters.
void ContagemLonga(TUnidadeTeste &u)
{
    u.AdicionarEmpresa(QStringLiteral("001"), QStringLiteral("LOJA CENTRO"));
    TContagemTeste c(QStringLiteral("000001"), QStringLiteral("001"), Dia);
    c.NomeFantasia = QStringLiteral("LOJA CENTRO");
    QString observacao;
    // Appends numbered phrases until there are at least 240 characters, then cuts to exactly 240.
    for (int i = 1; observacao.size() < 240; ++i)
        observacao += QStringLiteral("CONFERIR CORREDOR %1 ").arg(i);
    c.Observacao = observacao.left(240);
    u.AdicionarContagem(c);
    const QString n = QStringLiteral("000001");
    const QString e = QStringLiteral("001");
    // 1234567.25 prints as 1234567,25, ten characters; the barcode has 25 digits.
    AdicionarLinha(u, n, 1, e, Dia, "0000000001", "CAIXA DE PAPELAO ONDULADO 60X4", "UN", "7891000100103456789012345",
                   1234567.25);
    // 12345678.9 prints with two decimals as 12345678,90, eleven characters.
    AdicionarLinha(u, n, 2, e, Dia, "0000000002", "FITA ADESIVA", "PC", "7891000100110", 12345678.9);
}

// The count window with the preview replaced by a reader of the prepared
// report, and the program's directory pointed at `dirAplicacao`.
struct TImpressaoTeste
{
    TJanelaTeste t;
    QByteArray bytes;
    // −1 until a report is prepared, so a preview that never ran is told apart from an empty
    // report.
    int paginas = -1;
    // Counts the preview calls; Imprimir expects exactly one.
    int vezes = 0;
    // Whether both queries were open at the moment of the preview; Imprimir then requires them
    // closed again afterwards.
    bool consultasAbertas = false;
    decltype(Impressao::Mostrar) original = Impressao::Mostrar;

    explicit TImpressaoTeste(const QString &dirAplicacao)
    {
        // The report template is looked up in this directory, which semDesenhoNaoImprimeNemAvisa
        // points at an empty folder.
        qputenv("TAVO_DIR_APLICACAO", QFile::encodeName(dirAplicacao));
        // The preview becomes a capture: fixed moment, number of prepared pages, and the printer
        // bytes in code page CP850.
        Impressao::Mostrar = [this](TReport &relatorio, QWidget *) {
            ++vezes;
            consultasAbertas = DM->qr_Tab_invc->Active() && DM->qr_Tab_invi->Active();
            relatorio.SetNow(Agora);
            paginas = int(relatorio.Prepare().size());
            bytes = relatorio.ToPrinterBytes(QStringLiteral("CP850"));
        };
    }

    ~TImpressaoTeste()
    {
        // Restores the hook and the environment so later tests see neither.
        Impressao::Mostrar = original;
        qunsetenv("TAVO_DIR_APLICACAO");
    }

    void Imprimir()
    {
        // Opening for company 001 must land on count 000001, whose lines are the ones printed.
        TfrmTavoInventario &j = t.Abrir(QStringLiteral("001"));
        QCOMPARE(t.Cab("Numero do Lancamento"), QStringLiteral("000001"));
        QVERIFY(j.act_Imprimir->isEnabled());
        j.act_Imprimir->trigger();
        QCOMPARE(vezes, 1);
        QVERIFY(consultasAbertas);
        // The print leaves both queries closed, whatever state they had before.
        QVERIFY(!DM->qr_Tab_invc->Active());
        QVERIFY(!DM->qr_Tab_invi->Active());
        QVERIFY(t.respostas.Pedidos().empty());
    }
};

QList<QByteArray> Paginas(const QByteArray &bytes)
{
    // The final form feed leaves an empty last piece, removed so that one piece stands for each
    // page.
    QList<QByteArray> paginas = bytes.split('\f');
    if (!paginas.isEmpty() && paginas.last().isEmpty())
        paginas.removeLast();
    return paginas;
}

} // namespace

class TstImpressao : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        TAVO_EXIGIR_BANCO();
    }

    // The same item and barcode read twice prints once with the quantities
    // added; the same item under two barcodes prints twice. Queries left
    // open on another count by an earlier print are closed and read anew.
    void imprimeAContagemDaEmpresaEData()
    {
        TImpressaoTeste i(QStringLiteral(TAVO_FONTES_DIR));
        ContagemPequena(i.t.unidade);
        // Leaves both queries open on company 0001 for the same day, so the print has to close
        // them and read its own count.
        DM->qr_Tab_invc->ParamByName(QStringLiteral("P_CodEmpresa")).SetAsString(QStringLiteral("0001"));
        DM->qr_Tab_invc->ParamByName(QStringLiteral("P_DtInclusao")).SetAsDate(Dia);
        DM->qr_Tab_invi->ParamByName(QStringLiteral("Pi_CodEmpresa")).SetAsString(QStringLiteral("0001"));
        DM->qr_Tab_invi->ParamByName(QStringLiteral("Pi_DtInclusao")).SetAsDate(Dia);
        TAVO_VERIFY(DM->qr_Tab_invc->Open());
        TAVO_VERIFY(DM->qr_Tab_invi->Open());

        i.Imprimir();
        // A failed check inside Imprimir returns only from the helper, so the test has to stop
        // here itself.
        if (QTest::currentTestFailed())
            return;
        QCOMPARE(i.paginas, 1);
        QVERIFY(i.bytes.startsWith("   " + Comandos + "\r\n"));
        QVERIFY(i.bytes.endsWith(Rodape));
        CompararComEsperado(i.bytes);
    }

    // Values too long for their cells print whole or as "#", never cut,
    // and the same bytes come out whatever the machine's locale.
    void imprimeValoresLongos_data()
    {
        QTest::addColumn<QString>("regiao");
        for (const char *regiao : {"pt_BR", "en_US", "de_DE"})
            QTest::newRow(regiao) << QString::fromLatin1(regiao);
    }

    void imprimeValoresLongos()
    {
        QFETCH(QString, regiao);
        TImpressaoTeste i(QStringLiteral(TAVO_FONTES_DIR));
        ContagemLonga(i.t.unidade);
        // The default locale changes per row, while the expected file stays the same for all of
        // them.
        QLocale::setDefault(QLocale(regiao));
        i.Imprimir();
        if (QTest::currentTestFailed())
            return;
        QCOMPARE(i.paginas, 1);
        // The eleven-character quantity is printed whole between the unit and the barcode.
        QVERIFY(i.bytes.contains(" PC   12345678,90 7891000100110"));
        QVERIFY(!i.bytes.contains('#'));
        CompararComEsperado(i.bytes, QStringLiteral("impressao_longa.prn"));
    }

    // 60 lines and the totals footer need a second page; each page repeats the
    // header with its printer commands and ends with the footer and a form feed.
    void linhasDemaisParaUmaPagina()
    {
        TImpressaoTeste i(QStringLiteral(TAVO_FONTES_DIR));
        i.t.unidade.AdicionarEmpresa(QStringLiteral("001"), QStringLiteral("LOJA CENTRO"));
        i.t.unidade.AdicionarContagem(TContagemTeste(QStringLiteral("000001"), QStringLiteral("001"), Dia));
        for (int n = 1; n <= 60; ++n) {
            // Zero-padded to six digits: 1 gives 000001, and its barcode is 789000001.
            const QByteArray item = QByteArray::number(n).rightJustified(6, '0');
            AdicionarLinha(i.t.unidade, QStringLiteral("000001"), n, QStringLiteral("001"), Dia, item.constData(),
                           "ITEM", "UN", ("789" + item).constData(), 1);
        }
        i.Imprimir();
        if (QTest::currentTestFailed())
            return;
        QCOMPARE(i.paginas, 2);
        const QList<QByteArray> paginas = Paginas(i.bytes);
        QCOMPARE(paginas.size(), 2);
        for (int p = 0; p < 2; ++p) {
            QVERIFY(paginas.at(p).startsWith("   " + Comandos + "\r\n"));
            QVERIFY(paginas.at(p).contains("Pag.:" + QByteArray::number(p + 1)));
            QVERIFY(paginas.at(p).endsWith("TAVO INFORMATICA\r\n"));
            // 000001 appears only on the first page and 000060 only on the second, so the break
            // falls between them.
            QVERIFY(paginas.at(p).contains("000001") == (p == 0));
            QVERIFY(paginas.at(p).contains("000060") == (p == 1));
        }
        QVERIFY(!paginas.at(0).contains("QTD. TOTAL:"));
        // The footer sums 60 lines of quantity 1 and appears only on the last page.
        QVERIFY(paginas.at(1).contains("QTD. TOTAL:        60,00\r\n"));
    }

    // No template beside the program: an empty report, no message, no error.
    void semDesenhoNaoImprimeNemAvisa()
    {
        // An empty folder as program directory gives no template: zero pages and no bytes, while
        // Imprimir still checks that no message was asked.
        QTemporaryDir dirAplicacao;
        TImpressaoTeste i(dirAplicacao.path());
        ContagemPequena(i.t.unidade);
        i.Imprimir();
        QCOMPARE(i.paginas, 0);
        QVERIFY(i.bytes.isEmpty());
    }

    // The data tool writes what the window prints: the same printer bytes
    // (only the moment of emission differs), the text and a PDF.
    void dadosGravaORelatorio()
    {
        TAVO_SO_SQLITE("a ferramenta de dados lê arquivos SQLite");
        TUnidadeTeste u;
        ContagemPequena(u);
        QTemporaryDir saida;
        // Runs the data tool once, the output's extension choosing the format; success needs a
        // normal exit with code 0 within 60 seconds.
        const auto rodar = [&](const QString &arquivo) {
            QProcess processo;
            processo.start(QStringLiteral(TAVO_DADOS_EXE), {QStringLiteral("relatorio"), u.Raiz(), QStringLiteral("001"),
                                                             QStringLiteral("15/05/2014"), saida.filePath(arquivo)});
            return processo.waitForFinished(60000) && processo.exitStatus() == QProcess::NormalExit
                   && processo.exitCode() == 0;
        };
        QVERIFY(rodar(QStringLiteral("r.prn")));
        QVERIFY(rodar(QStringLiteral("r.txt")));
        QVERIFY(rodar(QStringLiteral("r.pdf")));

        QFile prn(saida.filePath(QStringLiteral("r.prn")));
        QVERIFY(prn.open(QIODevice::ReadOnly));
        QByteArray bytes = prn.readAll();
        const QByteArray emissao("Emissao: ");
        const qsizetype em = bytes.indexOf(emissao);
        QVERIFY(em > 0);
        // The emission moment is the only part that differs: the 21 characters after "Emissao: "
        // are overwritten with Agora as dd.MM.yyyy - hh:mm:ss, 10 + 3 + 8 = 21, so the bytes must
        // equal what the window prints.
        bytes.replace(em + emissao.size(), 21, Agora.toString(QStringLiteral("dd.MM.yyyy - hh:mm:ss")).toLatin1());
        CompararComEsperado(bytes);

        QFile txt(saida.filePath(QStringLiteral("r.txt")));
        QVERIFY(txt.open(QIODevice::ReadOnly));
        const QString texto = QString::fromUtf8(txt.readAll());
        QVERIFY(texto.contains(QStringLiteral("FEIJÃO CARIOCA 1KG")));
        // 12 + 2 + 0,5 + 3 = 17,50: only count 000001 of company 001 on the day is summed, and the
        // text ends its lines with a plain line feed.
        QVERIFY(texto.contains(QStringLiteral("QTD. TOTAL:        17,50\n")));
        // No ESC character in the text output, so none of the printer commands reach it.
        QVERIFY(!texto.contains(QChar(27)));

        QFile pdf(saida.filePath(QStringLiteral("r.pdf")));
        QVERIFY(pdf.open(QIODevice::ReadOnly));
        // A PDF file starts with the %PDF- header.
        QVERIFY(pdf.readAll().startsWith("%PDF-"));
    }

    void dadosRecusaArgumentos_data()
    {
        QTest::addColumn<QStringList>("argumentos");
        QTest::addColumn<int>("codigo");
        QTest::addColumn<QString>("mensagem");
        const QString r = QStringLiteral("relatorio");
        const QString e = QStringLiteral("001");
        const QString d = QStringLiteral("15/05/2014");
        // UNIDADE and SAIDA are placeholders that the test replaces with the drive's and the
        // temporary folder's paths.
        const QString s = QStringLiteral("SAIDA/r.prn");
        // Usage errors end with code 2 and a drive that cannot be used with code 1; mensagem must
        // appear in standard error.
        QTest::newRow("data inexistente") << QStringList{r, QStringLiteral("UNIDADE"), e, QStringLiteral("31/02/2014"), s} << 2
                                          << QStringLiteral("data inválida: \"31/02/2014\" (use dd/mm/aaaa)");
        QTest::newRow("data ISO") << QStringList{r, QStringLiteral("UNIDADE"), e, QStringLiteral("2014-05-15"), s} << 2
                                  << QStringLiteral("data inválida");
        QTest::newRow("extensão") << QStringList{r, QStringLiteral("UNIDADE"), e, d, QStringLiteral("SAIDA/r.doc")} << 2
                                  << QStringLiteral("extensão de SAIDA desconhecida");
        QTest::newRow("faltam argumentos") << QStringList{r, QStringLiteral("UNIDADE"), e, d} << 2
                                           << QStringLiteral("são esperados 4 argumentos");
        QTest::newRow("empresa vazia") << QStringList{r, QStringLiteral("UNIDADE"), QString(), d, s} << 2
                                       << QStringLiteral("falta a EMPRESA");
        // A folder that does not exist, and then an existing folder without tables, reported by
        // naming N_ESTOQUE.
        QTest::newRow("sem unidade") << QStringList{r, QStringLiteral("SAIDA/nada"), e, d, s} << 1
                                     << QStringLiteral("unidade de dados não encontrada");
        QTest::newRow("pasta sem tabelas") << QStringList{r, QStringLiteral("SAIDA"), e, d, s} << 1
                                           << QStringLiteral("N_ESTOQUE");
    }

    // Nothing is written on a refusal.
    void dadosRecusaArgumentos()
    {
        QFETCH(QStringList, argumentos);
        QFETCH(int, codigo);
        QFETCH(QString, mensagem);
        TUnidadeTeste u;
        QTemporaryDir saida;
        // Replaces the placeholders inside each argument; the empty company argument stays empty.
        for (QString &a : argumentos)
            a.replace(QStringLiteral("UNIDADE"), u.Raiz()).replace(QStringLiteral("SAIDA"), saida.path());
        QProcess processo;
        processo.start(QStringLiteral(TAVO_DADOS_EXE), argumentos);
        QVERIFY(processo.waitForFinished(60000));
        QCOMPARE(processo.exitStatus(), QProcess::NormalExit);
        QCOMPARE(processo.exitCode(), codigo);
        const QString erro = QString::fromUtf8(processo.readAllStandardError());
        QVERIFY2(erro.contains(mensagem), qPrintable(erro));
        // No output file of either extension was created.
        QVERIFY(!QFile::exists(saida.filePath(QStringLiteral("r.prn"))));
        QVERIFY(!QFile::exists(saida.filePath(QStringLiteral("r.doc"))));
    }
};

QTEST_MAIN(TstImpressao)
#include "tst_impressao.moc"
