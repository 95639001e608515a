// The count window's collector command: a file of reads into the open count
// with its progress, cancel, one summary and its refusals.

#include "JanelaTeste.h"

#include "BibDados.h"
#include "DBGrid.h"
#include "Query.h"
#include "TImageButton.h"
#include "TavoVerify.h"

#include <QAction>
#include <QLineEdit>
#include <QProgressBar>
#include <QProgressDialog>
#include <QPushButton>
#include <QTableView>
#include <QTemporaryDir>
#include <QtTest>

namespace {

// Dia falls in May 2014, the year and month of the balances added below, so items that have a
// balance need no new stock card.
const QDate Dia(2014, 5, 15);
const QString Numero = QStringLiteral("000010");
// The text contains a carriage return and is matched exactly inside the "linha|texto|mensagem"
// refusal strings.
const QString NaoAchado = QStringLiteral("Item não encontrado! \rTente novamente a leitura!");

// Company 001 reading barcodes (unless told otherwise) and its open count
// dated May 2014. Items 12345 and A1 have balances, C3 has none, 99999 is
// inactive. The file chooser answers with the file the test wrote.
struct TColetorJanelaTeste : TJanelaTeste
{
    // The temporary folder and the files written in it are removed with the fixture. escolhido is
    // the path the chooser stub returns, and escolhas counts how many times the stub was asked.
    QTemporaryDir pasta;
    QString escolhido;
    int escolhas = 0;

    // comContagem set to false adds no count, so the window opens in Inicial. flag goes to the
    // company's parameter, and contagemRecusada shows that "N" means the company does not use
    // barcodes.
    explicit TColetorJanelaTeste(bool comContagem = true, const QString &flag = QStringLiteral("S"))
    {
        unidade.AdicionarEmpresa(QStringLiteral("001"), QStringLiteral("LOJA CENTRO"));
        unidade.AdicionarParametro(QStringLiteral("001"), flag);
        unidade.AdicionarItem(QStringLiteral("12345"), QStringLiteral("CANETA AZUL"), QStringLiteral("UN"),
                              QStringLiteral("7891000100103"));
        unidade.AdicionarItem(QStringLiteral("A1"), QStringLiteral("CADERNO"), QStringLiteral("PC"), QStringLiteral("789100010010"));
        unidade.AdicionarItem(QStringLiteral("C3"), QStringLiteral("COLA"), QStringLiteral("UN"), QStringLiteral("7890000000002"));
        unidade.AdicionarItem(QStringLiteral("99999"), QStringLiteral("LAPIS VELHO"), QStringLiteral("UN"),
                              QStringLiteral("7890000000001"), true);
        // C3 gets no balance, which is why a read of C3 creates a stock card. 99999 is added with
        // the last argument true and is refused as inactive.
        for (const char *item : {"12345", "A1", "99999"}) {
            unidade.AdicionarSaldo(QStringLiteral("001"), QString::fromLatin1(item), 2014, 5, 4.0, 10.0, 1.0);
            unidade.AdicionarEstqPrm(QStringLiteral("001"), QString::fromLatin1(item));
        }
        if (comContagem)
            unidade.AdicionarContagem(TContagemTeste(Numero, QStringLiteral("001"), Dia));
        // The chooser is a static hook, so the lambda that captures this must not outlive the
        // fixture. The destructor puts back a chooser that returns an empty path, so later tests
        // never call into a deleted fixture.
        TfrmTavoInventario::EscolherArquivoColetor = [this](QWidget *) {
            ++escolhas;
            return escolhido;
        };
        Abrir(QStringLiteral("001"));
    }

    ~TColetorJanelaTeste() { TfrmTavoInventario::EscolherArquivoColetor = [](QWidget *) { return QString(); }; }

    // The QFile closes when Arquivo returns, which flushes the bytes before the import opens the
    // file. A failed QVERIFY returns from Arquivo only.
    void Arquivo(const QByteArray &conteudo)
    {
        escolhido = pasta.filePath(QStringLiteral("leituras.txt"));
        QFile f(escolhido);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(conteudo);
    }

    // Lines another station sees: what was committed.
    int Gravadas() { return unidade.Contar(QStringLiteral("N_ESTOQUE"), QStringLiteral("TAB_INVI")); }
};

// Runs `acao` once, as soon as the collector's progress shows lines done:
// between the first batch and the second, however fast the machine is (a
// batch holds at most 200 lines).
class TAposPrimeiroLote : public QObject
{
public:
    // The filter is installed on the whole application for as long as the object lives. Keep it
    // alive across the act_Importar_Coletor trigger, because the progress dialog is created and
    // shown inside that call.
    explicit TAposPrimeiroLote(std::function<void(QProgressDialog *)> acao) : m_acao(std::move(acao))
    {
        qApp->installEventFilter(this);
    }
    ~TAposPrimeiroLote() override { qApp->removeEventFilter(this); }

protected:
    bool eventFilter(QObject *objeto, QEvent *evento) override
    {
        auto *progresso = qobject_cast<QProgressDialog *>(objeto);
        // Only the first Show of the progress dialog named ProgressoColetor is handled. m_ligado
        // stops a second connection, and with it a second run of the action, if the dialog is
        // shown again.
        if (evento->type() != QEvent::Show || !progresso || progresso->objectName() != QLatin1String("ProgressoColetor")
            || m_ligado)
            return false;
        m_ligado = true;
        // Without its bar nothing runs, and the test's own checks fail.
        auto *barra = progresso->findChild<QProgressBar *>();
        if (!barra)
            return false;
        // The slot runs while the import is still going on. The first value of 1 or more means at
        // least one line is done, and m_feito keeps the action to a single run. For example, a
        // click on Cancel there stops the import after that batch.
        connect(barra, &QProgressBar::valueChanged, this, [this, progresso](int valor) {
            if (valor < 1 || m_feito)
                return;
            m_feito = true;
            m_acao(progresso);
        });
        // The event is never consumed, so the dialog still shows normally.
        return false;
    }

private:
    std::function<void(QProgressDialog *)> m_acao;
    bool m_ligado = false;
    bool m_feito = false;
};

QStringList Recusas(const TPedidoMensagem &pedido)
{
    QStringList recusas;
    for (const QStringList &linha : pedido.Linhas)
        recusas << linha.join(QLatin1Char('|'));
    return recusas;
}

} // namespace

class TstColetorJanela : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase() { TAVO_EXIGIR_BANCO(); }

    // The command must carry this text, tooltip, image index 16, an icon and Ctrl+I, and the
    // button must use this same action.
    void comando()
    {
        TColetorJanelaTeste t;
        QAction *a = t.janela->act_Importar_Coletor;
        QCOMPARE(a->text(), QStringLiteral("Importar coletor"));
        QCOMPARE(a->toolTip(), QStringLiteral("Lê no inventário aberto o arquivo de leituras de um coletor de dados."));
        QCOMPARE(a->property("imagem").toInt(), 16);
        QVERIFY(!a->icon().isNull());
        QCOMPARE(a->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_I));
        QCOMPARE(t.janela->dxlgbtn_Importar_Coletor->defaultAction(), a);
    }

    void ligadoSoEmAdicaoEEdicao_data()
    {
        // comando is a comma-separated list of action object names triggered in order.
        // "act_Alterar,act_Gravar" enters Edicao and then stores, which returns the window to
        // Visualizacao.
        QTest::addColumn<QString>("comando"); // what puts the window in its mode
        QTest::addColumn<bool>("comContagem");
        QTest::addColumn<int>("modo");
        QTest::addColumn<bool>("ligado");
        QTest::newRow("Inicial") << QString() << false << int(TModoForm::Inicial) << false;
        QTest::newRow("Visualizacao") << QString() << true << int(TModoForm::Visualizacao) << false;
        QTest::newRow("Adicao") << QStringLiteral("act_Novo") << true << int(TModoForm::Adicao) << true;
        QTest::newRow("Edicao") << QStringLiteral("act_Alterar") << true << int(TModoForm::Edicao) << true;
        QTest::newRow("de volta a Visualizacao") << QStringLiteral("act_Alterar,act_Gravar") << true
                                                 << int(TModoForm::Visualizacao) << false;
    }
    void ligadoSoEmAdicaoEEdicao()
    {
        QFETCH(QString, comando);
        QFETCH(bool, comContagem);
        QFETCH(int, modo);
        QFETCH(bool, ligado);
        TColetorJanelaTeste t(comContagem);
        // SkipEmptyParts makes an empty comando trigger nothing, leaving the mode the fixture
        // opened in.
        for (const QString &nome : comando.split(QLatin1Char(','), Qt::SkipEmptyParts))
            t.janela->findChild<QAction *>(nome)->trigger();
        QCOMPARE(int(t.janela->Modo_Form()), modo);
        QCOMPARE(t.janela->act_Importar_Coletor->isEnabled(), ligado);
        QCOMPARE(t.janela->dxlgbtn_Importar_Coletor->isEnabled(), ligado);
        // Disabled, the command does not even ask for the file.
        t.janela->act_Importar_Coletor->trigger();
        // Triggering a disabled QAction does nothing, so escolhas counts the chooser call only
        // when the command is enabled.
        QCOMPARE(t.escolhas, ligado ? 1 : 0);
    }

    // Good and bad lines: the good ones stored as reads, the window showing
    // them, and one summary listing the refused lines by number.
    void importa_data()
    {
        QTest::addColumn<QByteArray>("conteudo");
        QTest::addColumn<QStringList>("linhas");
        QTest::addColumn<QStringList>("recusas"); // "linha|texto|mensagem"; none: a plain summary
        QTest::addColumn<QString>("resumo");
        QTest::newRow("boas e ruins") << QByteArray("12345\r\n2*a1\r\nx*12345\r\n\r\nNADA\r\n99999\r\nC3;5\r\n0*A1\r\n")
                                      << QStringList{QStringLiteral("1:12345:1"), QStringLiteral("2:A1:2"), QStringLiteral("3:C3:5")}
                                      << QStringList{QStringLiteral("3|x*12345|Quantidade informada com erros!"),
                                                     QStringLiteral("5|NADA|") + NaoAchado,
                                                     QStringLiteral("6|99999|Este item: \r\n99999\r\nLAPIS VELHO\r\n\r\n esta inativo !"),
                                                     QStringLiteral("8|0*A1|A quantidade não pode ser igual a 0(zero)!")}
                                      << QStringLiteral("3 linha(s) gravada(s), 4 recusada(s).\r\n1 ficha(s) de estoque criada(s)");
        // The lines end with LF only, and the second line reads A1 through its barcode with ",2"
        // as the quantity.
        QTest::newRow("só boas") << QByteArray("3*12345\n789100010010,2\n")
                                 << QStringList{QStringLiteral("1:12345:3"), QStringLiteral("2:A1:2")} << QStringList()
                                 << QStringLiteral("2 linha(s) gravada(s), 0 recusada(s).");
        // -2*12345 takes 2 from the earlier 5, leaving one line of 3 and one withdrawal counted.
        // -1*A1 is refused because A1 has no line in this count.
        QTest::newRow("retirada") << QByteArray("5*12345\n-2*12345\n-1*A1\n") << QStringList{QStringLiteral("1:12345:3")}
                                  << QStringList{QStringLiteral("3|-1*A1|Este item não esta neste inventário")}
                                  << QStringLiteral("1 linha(s) gravada(s), 1 retirada(s), 1 recusada(s).");
    }
    void importa()
    {
        QFETCH(QByteArray, conteudo);
        QFETCH(QStringList, linhas);
        QFETCH(QStringList, recusas);
        QFETCH(QString, resumo);
        TColetorJanelaTeste t;
        t.janela->act_Alterar->trigger();
        t.Arquivo(conteudo);
        t.janela->act_Importar_Coletor->trigger();

        QCOMPARE(t.Linhas(), linhas);
        // The window's lines must all be committed, so another station sees the same number.
        QCOMPARE(t.Gravadas(), int(linhas.size()));
        QCOMPARE(t.respostas.Pedidos().size(), size_t(1));
        const TPedidoMensagem &pedido = t.respostas.Pedidos().front();
        // The summary is checked with contains because the single message also names the file.
        QVERIFY2(pedido.Texto.contains(resumo), qPrintable(pedido.Texto));
        QVERIFY(pedido.Texto.contains(QStringLiteral("leituras.txt")));
        if (recusas.isEmpty()) {
            QCOMPARE(pedido.Tipo, MsInformacao);
            QVERIFY(pedido.Linhas.isEmpty());
        } else {
            QCOMPARE(pedido.Tipo, MsAtencao);
            QCOMPARE(pedido.Colunas, (QStringList{QStringLiteral("Linha"), QStringLiteral("Texto"), QStringLiteral("Mensagem")}));
            QCOMPARE(Recusas(pedido), recusas);
        }
        // The window shows the stored lines as after reads, and the box takes the next scan.
        TfrmTavoInventario &j = *t.janela;
        QCOMPARE(j.Modo_Form(), TModoForm::Edicao);
        QCOMPARE(j.gdTab_InvI->View()->model()->rowCount(), int(linhas.size()));
        // The footer must total the quantities, for example 1 + 2 + 5 = 8 in the first row.
        double soma = 0;
        for (const QString &linha : linhas)
            soma += QLocale().toDouble(linha.section(QLatin1Char(':'), 2));
        QCOMPARE(j.gdTab_InvI->FooterValue(j.gdTab_InvI->ColumnIndex(QStringLiteral("Quantidade"))), soma);
        QVERIFY(j.act_Excluir_Item->isEnabled());
        // Focus goes back to the barcode box so that the operator's next scan goes there.
        QCOMPARE(j.focusWidget(), static_cast<QWidget *>(j.cxedt_Cod_Barras));
    }

    // A new count takes the file as well, its header being stored by Novo.
    void importaNaNovaContagem()
    {
        // With no count stored, Novo starts a new one and stores its header, which is what lets
        // the import accept lines.
        TColetorJanelaTeste t(false);
        t.janela->act_Novo->trigger();
        QCOMPARE(t.janela->Modo_Form(), TModoForm::Adicao);
        // Today's month has no balances: every item gets its card.
        t.Arquivo("12345\nA1\n");
        t.janela->act_Importar_Coletor->trigger();
        QCOMPARE(t.Gravadas(), 2);
        QCOMPARE(t.respostas.Pedidos().size(), size_t(1));
        QVERIFY2(t.respostas.Pedidos().front().Texto.contains(QStringLiteral("2 ficha(s) de estoque criada(s)")),
                 qPrintable(t.respostas.Pedidos().front().Texto));
    }

    // Cancel at the first sight of progress: the lines read until then are
    // kept, nothing after them is read.
    void cancelarNoMeio()
    {
        TColetorJanelaTeste t;
        t.janela->act_Alterar->trigger();
        const int total = 300;
        QByteArray conteudo;
        // Line numbers are 1-based, so odd lines read "2*12345" and even lines read "A1". Line
        // lidas is therefore 12345 with quantity 2 when lidas is odd, and A1 with quantity 1
        // otherwise.
        for (int i = 0; i < total; ++i)
            conteudo += i % 2 ? "A1\n" : "2*12345\n";
        t.Arquivo(conteudo);
        int lidas = 0;
        TAposPrimeiroLote apos([&](QProgressDialog *progresso) {
            QVERIFY(progresso->isVisible());
            // The maximum is the file's 300 lines, and the only button is Cancelar. Its value at
            // the click is the number of lines already done.
            QCOMPARE(progresso->maximum(), total);
            const QList<QPushButton *> botoes = progresso->findChildren<QPushButton *>();
            QCOMPARE(botoes.size(), 1);
            QCOMPARE(botoes.constFirst()->text(), QStringLiteral("Cancelar"));
            lidas = progresso->value();
            botoes.constFirst()->click();
        });
        t.janela->act_Importar_Coletor->trigger();

        // Because the cancel comes after the first batch, which holds at most 200 lines, fewer
        // than all 300 were read and at least one was.
        QVERIFY(lidas > 0 && lidas < total);
        const QStringList linhas = t.Linhas();
        QCOMPARE(linhas.size(), lidas);
        QCOMPARE(linhas.constFirst(), QStringLiteral("1:12345:2"));
        QCOMPARE(linhas.constLast(), QStringLiteral("%1:%2").arg(lidas).arg(lidas % 2 ? QStringLiteral("12345:2") : QStringLiteral("A1:1")));
        QCOMPARE(t.Gravadas(), lidas);
        QCOMPARE(t.respostas.Pedidos().size(), size_t(1));
        const QString texto = t.respostas.Pedidos().front().Texto;
        QVERIFY2(texto.contains(QStringLiteral("Importação cancelada depois da linha %1 de %2").arg(lidas).arg(total)),
                 qPrintable(texto));
        QVERIFY2(texto.contains(QStringLiteral("%1 linha(s) gravada(s), 0 recusada(s).").arg(lidas)), qPrintable(texto));
        // No progress dialog remains as a child of the window after the import ends.
        QVERIFY(!t.janela->findChild<QProgressDialog *>());
        // The count goes on as before: the next read follows the kept lines.
        t.janela->cxedt_Cod_Barras->setText(QStringLiteral("C3"));
        QTest::keyClick(t.janela->cxedt_Cod_Barras, Qt::Key_Return);
        // value(lidas) is the line after the kept ones, so the new read must be numbered lidas +
        // 1.
        QCOMPARE(t.Linhas().value(lidas), QStringLiteral("%1:C3:1").arg(lidas + 1));
    }

    // A line that cannot be stored (here: the header deleted between two
    // batches) keeps the lines before it and stores none after; the error
    // names the line, says from which line on, and counts what was stored.
    void falhaAoGravarGuardaAsAnteriores()
    {
        TColetorJanelaTeste t;
        t.janela->act_Alterar->trigger();
        const int total = 300;
        // The 300 identical lines each become a line of their own, numbered 1 to lidas.
        t.Arquivo(QByteArray("12345\n").repeated(total));
        int lidas = 0;
        TAposPrimeiroLote apos([&](QProgressDialog *progresso) {
            lidas = progresso->value();
            // Deleting header 000010 between batches makes the next store fail. QVERIFY only
            // checks that the command itself ran.
            QVERIFY(TDados::SetComando(QStringLiteral("N_ESTOQUE"),
                                       QStringLiteral("delete from \":N_ESTOQUE:Tab_invc\" where \"Numero do Lancamento\" = '000010'")));
        });
        t.janela->act_Importar_Coletor->trigger();

        QVERIFY(lidas > 0 && lidas < total);
        QCOMPARE(t.Gravadas(), lidas);
        const QStringList linhas = t.Linhas();
        QCOMPARE(linhas.constFirst(), QStringLiteral("1:12345:1"));
        QCOMPARE(linhas.constLast(), QStringLiteral("%1:12345:1").arg(lidas));
        QCOMPARE(t.respostas.Pedidos().size(), size_t(1));
        const TPedidoMensagem &pedido = t.respostas.Pedidos().front();
        QCOMPARE(pedido.Tipo, MsErro);
        // The failing line is the first one after those stored, number lidas + 1.
        QVERIFY2(pedido.Texto.contains(QStringLiteral("Linha %1 (\"12345\"): Não foi possivél inserir o item no inventário!").arg(lidas + 1)),
                 qPrintable(pedido.Texto));
        QVERIFY2(pedido.Texto.contains(QStringLiteral("não está gravado no banco de dados; as linhas a partir da %1 não foram gravadas.")
                                           .arg(lidas + 1)),
                 qPrintable(pedido.Texto));
        QVERIFY2(pedido.Texto.contains(QStringLiteral("%1 linha(s) gravada(s), 0 recusada(s).").arg(lidas)), qPrintable(pedido.Texto));
        // The grid shows exactly the stored lines, with nothing after the failure.
        QCOMPARE(t.janela->gdTab_InvI->View()->model()->rowCount(), lidas);
    }

    // A file that cannot be read, holds no read or is not text: one error
    // naming it, and nothing stored.
    void arquivoRuim_data()
    {
        // "falta" points at a file that was never written. "pasta" gives the folder itself.
        // "trancado" writes a file and removes all its permissions. Any other value is written as
        // the file's bytes.
        QTest::addColumn<QString>("qual"); // "falta", "pasta", or the file's bytes
        QTest::addColumn<QString>("mensagem");
        QTest::newRow("inexistente") << QStringLiteral("falta") << QStringLiteral("O arquivo do coletor %1 não existe.");
        QTest::newRow("pasta") << QStringLiteral("pasta") << QStringLiteral("%1 é uma pasta, não o arquivo de um coletor.");
        QTest::newRow("sem permissão") << QStringLiteral("trancado")
                                       << QStringLiteral("Não foi possível abrir o arquivo do coletor %1 (");
        QTest::newRow("vazio") << QString() << QStringLiteral("O arquivo do coletor %1 está vazio: não há leituras nele.");
        QTest::newRow("só linhas em branco") << QStringLiteral("\r\n  \r\n\t\r\n")
                                             << QStringLiteral("O arquivo do coletor %1 está vazio");
        // The content holds a NUL character ahead of an otherwise valid read. toLatin1 keeps it,
        // so the file must be refused as not text before any line is read.
        QTest::newRow("binário") << QStringLiteral("PK\x03\x04\x14") + QChar(0) + QStringLiteral("12345\n")
                                 << QStringLiteral("O arquivo do coletor %1 não é um arquivo de texto.");
    }
    void arquivoRuim()
    {
        QFETCH(QString, qual);
        QFETCH(QString, mensagem);
        TColetorJanelaTeste t;
        t.janela->act_Alterar->trigger();
        if (qual == QLatin1String("falta")) {
            t.escolhido = t.pasta.filePath(QStringLiteral("falta.txt"));
        } else if (qual == QLatin1String("pasta")) {
            t.escolhido = t.pasta.path();
        } else if (qual == QLatin1String("trancado")) {
            t.Arquivo("12345\n");
            QFile::setPermissions(t.escolhido, {});
            // If the file still opens with no permissions, the refusal cannot be reproduced, so
            // the row is skipped.
            if (QFile(t.escolhido).open(QIODevice::ReadOnly))
                QSKIP("quem roda o teste lê até arquivos sem permissão");
        } else {
            t.Arquivo(qual.toLatin1());
        }
        t.janela->act_Importar_Coletor->trigger();

        QCOMPARE(t.respostas.Pedidos().size(), size_t(1));
        const TPedidoMensagem &pedido = t.respostas.Pedidos().front();
        QCOMPARE(pedido.Tipo, MsErro);
        // The expected text names the chosen path with the platform's separators.
        QVERIFY2(pedido.Texto.contains(mensagem.arg(QDir::toNativeSeparators(t.escolhido))), qPrintable(pedido.Texto));
        QVERIFY(pedido.Texto.contains(QStringLiteral("Nada foi gravado.")));
        QCOMPARE(t.Gravadas(), 0);
        // A refused file must leave the window in Edicao, ready for another try.
        QCOMPARE(t.janela->Modo_Form(), TModoForm::Edicao);
    }

    // A count that cannot take reads is refused before the file is asked for.
    void contagemRecusada_data()
    {
        QTest::addColumn<QString>("flag");
        // semCabecalho deletes the stored header after Alterar, so the window still holds a count
        // that the database no longer has.
        QTest::addColumn<bool>("semCabecalho");
        QTest::addColumn<QString>("mensagem");
        QTest::newRow("empresa sem código de barras")
            << QStringLiteral("N") << false
            << QStringLiteral("A empresa 001 da contagem 000010 não utiliza código de barras (P_BALWIN).");
        QTest::newRow("cabeçalho não gravado")
            << QStringLiteral("S") << true << QStringLiteral("A contagem 000010 não está gravada no banco de dados.");
    }
    void contagemRecusada()
    {
        QFETCH(QString, flag);
        QFETCH(bool, semCabecalho);
        QFETCH(QString, mensagem);
        TColetorJanelaTeste t(true, flag);
        t.janela->act_Alterar->trigger();
        if (semCabecalho)
            QVERIFY(TDados::SetComando(QStringLiteral("N_ESTOQUE"),
                                       QStringLiteral("delete from \":N_ESTOQUE:Tab_invc\" where \"Numero do Lancamento\" = '000010'")));
        t.Arquivo("12345\n");
        t.janela->act_Importar_Coletor->trigger();
        QCOMPARE(t.Textos(), QStringList{mensagem});
        // escolhas at 0 shows that the refusal came before the chooser was called.
        QCOMPARE(t.escolhas, 0);
        QCOMPARE(t.Gravadas(), 0);
    }
};

QTEST_MAIN(TstColetorJanela)
#include "tst_coletor_janela.moc"
