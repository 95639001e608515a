// A handheld's read stored once: the read's rules without a window, the id
// answered from what was stored, the stock-card question, counts that no
// longer take reads, and several processes reading into one count at once.
// The test starts copies of itself ("--gravar <raiz> <prefixo> <n>") as the
// other handhelds.

#include "DM.h"
#include "LeituraItem.h"
#include "LeituraRemota.h"
#include "Mensagens.h"
#include "ModuloTeste.h"
#include "RespondedorMensagens.h"
#include "ServicoTeste.h"
#include "Session.h"
#include "TavoVerify.h"

#include <QApplication>
#include <QLocale>
#include <QProcess>
#include <QTextStream>
#include <QThread>
#include <QtTest>

#include <memory>

namespace {

// Pedido builds its Versao from this day and "ABERTO", the state of open count 000010 in the
// fixture.
const QDate Dia = TServicoTeste::Dia;
const QString Empresa = QStringLiteral("001");
const QString Numero = QStringLiteral("000010");

// Fails the test if anything tries to show a dialog.
class TSemDialogo : public TRespondedorMensagens
{
public:
    // Records the text and answers 0, so a dialog never blocks; the tests then require Textos to
    // be empty.
    int Responder(const TPedidoMensagem &pedido) override
    {
        Textos << pedido.Texto;
        return 0;
    }
    QStringList Textos;
};

// As the page does: a failure of the database is sent again, with the same id.
TRespostaLeitura Gravar(TDM &dm, const TPedidoLeitura &p)
{
    // A Falha outcome is retried up to 50 more times, 50 ms apart (about 2.5 s), with the same
    // request and id. Any other outcome ends the loop at once.
    TRespostaLeitura r = LeituraRemota::Gravar(dm, p);
    for (int vez = 0; vez < 50 && r.Desfecho == TDesfechoRemoto::Falha; ++vez) {
        QThread::msleep(50);
        r = LeituraRemota::Gravar(dm, p);
    }
    return r;
}

TPedidoLeitura Pedido(const QString &id, const QString &texto, const QString &numero = Numero)
{
    // A read for company 001, operator 000123 and count `numero`, always carrying the version of
    // an open count dated Dia.
    TPedidoLeitura p;
    p.Empresa = Empresa;
    p.ControleDia = QStringLiteral("000123");
    p.Contagem = numero;
    p.Versao = LeituraRemota::Versao(Empresa, Dia, QStringLiteral("ABERTO"));
    p.Id = id;
    p.Texto = texto;
    return p;
}

// The service's drive (ServicoTeste.h) with its data module, and no dialog allowed.
struct TRemotoTeste : TServicoTeste
{
    // Members are built after the TServicoTeste base, so unidade.Raiz() is ready here.
    std::unique_ptr<TModuloTeste> modulo = std::make_unique<TModuloTeste>(unidade.Raiz());
    TSemDialogo dialogos;
    // The previous responder is saved when dialogos is installed, and the destructor restores it.
    TRespondedorMensagens *anterior = TMensagens::SetResponder(&dialogos);

    ~TRemotoTeste() { TMensagens::SetResponder(anterior); }
    int Saldos() { return unidade.Contar(QStringLiteral("N_ESTOQUE"), QStringLiteral("SdEstq")); }
};

// The other handheld: `n` reads of item 12345 with ids prefixo-0.., then
// the first five again, as after dropped answers.
int OutroColetor(const QString &raiz, const QString &prefixo, int n)
{
    // The child process opens its own data module on the same drive, so its writes race with the
    // parent's.
    TModuloTeste modulo(raiz);
    int erros = 0;
    // Runs n + 5 rounds with id i % n. For n = 15, rounds 0..14 are new ids and rounds 15..19
    // resend ids 0..4, which must come back Repetida.
    for (int i = 0; i < n + 5; ++i) {
        const TRespostaLeitura r =
            Gravar(*modulo.dm, Pedido(QStringLiteral("%1-%2").arg(prefixo).arg(i % n), QStringLiteral("12345")));
        // Any outcome other than Gravada, or a Repetida flag that does not match the round, is
        // printed to stderr and counted as an error.
        if (r.Desfecho != TDesfechoRemoto::Gravada || r.Repetida != (i >= n)) {
            QTextStream(stderr) << "leitura " << i << ": " << LeituraRemota::NomeDesfecho(r.Desfecho) << ' ' << r.Mensagem << '\n';
            ++erros;
        }
    }
    // The parent reads this as the exit code: 0 when every read matched.
    return erros == 0 ? 0 : 1;
}

} // namespace

class TstLeituraRemota : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        TAVO_EXIGIR_BANCO();
        // main sets the same locale for the child processes.
        QLocale::setDefault(QLocale(QLocale::Portuguese, QLocale::Brazil));
    }

    // Accepted and refused reads alike are answered once and, sent again,
    // answered the same from what was stored: one line, one id row.
    void cadaIdUmaVez_data()
    {
        QTest::addColumn<QString>("texto");
        QTest::addColumn<QString>("desfecho");
        QTest::addColumn<QString>("mensagem");
        QTest::addColumn<QStringList>("linhas");
        QTest::newRow("código do item") << "3*12345" << "gravada" << "" << QStringList{"1:12345:3"};
        QTest::newRow("código de barras") << "789100010010" << "gravada" << "" << QStringList{"1:A1:1"};
        QTest::newRow("não encontrado") << "NADA" << "recusada" << "Item não encontrado! \rTente novamente a leitura!"
                                        << QStringList{};
        QTest::newRow("inativo") << "99999" << "recusada"
                                 << "Este item: \r\n99999\r\nLAPIS VELHO\r\n\r\n esta inativo !" << QStringList{};
        QTest::newRow("quantidade com erros") << "X*12345" << "recusada" << "Quantidade informada com erros!" << QStringList{};
        QTest::newRow("quantidade zero") << "0*12345" << "recusada" << "A quantidade não pode ser igual a 0(zero)!" << QStringList{};
        QTest::newRow("retirada sem linhas") << "-1*12345" << "recusada" << "Não existem itens para serem excluídos!" << QStringList{};
    }
    void cadaIdUmaVez()
    {
        QFETCH(QString, texto);
        QFETCH(QString, desfecho);
        QFETCH(QString, mensagem);
        QFETCH(QStringList, linhas);
        TRemotoTeste t;
        // The same id is sent twice: both answers must match, and only the second is marked
        // Repetida.
        for (int vez = 0; vez < 2; ++vez) {
            const TRespostaLeitura r = LeituraRemota::Gravar(*t.modulo->dm, Pedido(QStringLiteral("id-1"), texto));
            QCOMPARE(LeituraRemota::NomeDesfecho(r.Desfecho), desfecho);
            QCOMPARE(r.Mensagem, mensagem);
            QCOMPARE(r.Repetida, vez == 1);
        }
        // Refused reads leave no line, yet still exactly one id row, so the refusal itself is
        // answered again.
        QCOMPARE(t.Linhas(), linhas);
        QCOMPARE(t.Ids(), 1);
        QCOMPARE(t.dialogos.Textos, QStringList());
    }

    void respostaTrazOItem()
    {
        TRemotoTeste t;
        // The EAN of item 12345 with a quantity of 2; the answer must name the resolved item.
        const TRespostaLeitura r = LeituraRemota::Gravar(*t.modulo->dm, Pedido(QStringLiteral("a"), QStringLiteral("2*7891000100103")));
        QCOMPARE(r.Desfecho, TDesfechoRemoto::Gravada);
        QCOMPARE(r.Codigo, QStringLiteral("12345"));
        QCOMPARE(r.Descricao, QStringLiteral("CANETA AZUL"));
        QCOMPARE(r.Unidade, QStringLiteral("UN"));
        QCOMPARE(r.Quantidade, 2.0);
        // Sent again, the stored answer carries the same item.
        const TRespostaLeitura de_novo =
            LeituraRemota::Gravar(*t.modulo->dm, Pedido(QStringLiteral("a"), QStringLiteral("2*7891000100103")));
        QCOMPARE(de_novo.Descricao, QStringLiteral("CANETA AZUL"));
        QCOMPARE(de_novo.Quantidade, 2.0);
    }

    // A negative read takes units off as the desk's removal does, once.
    void retiradaUmaVez()
    {
        TRemotoTeste t;
        QCOMPARE(LeituraRemota::Gravar(*t.modulo->dm, Pedido(QStringLiteral("a"), QStringLiteral("5*12345"))).Desfecho,
                 TDesfechoRemoto::Gravada);
        QCOMPARE(LeituraRemota::Gravar(*t.modulo->dm, Pedido(QStringLiteral("b"), QStringLiteral("A1"))).Desfecho,
                 TDesfechoRemoto::Gravada);
        // Id "c" is sent twice. Both answers are Retirada, but only 2 units come off: 5 - 2 = 3.
        for (int vez = 0; vez < 2; ++vez)
            QCOMPARE(LeituraRemota::Gravar(*t.modulo->dm, Pedido(QStringLiteral("c"), QStringLiteral("-2*12345"))).Desfecho,
                     TDesfechoRemoto::Retirada);
        QCOMPARE(t.Linhas(), (QStringList{"1:12345:3", "2:A1:1"}));
        // Taking the remaining 3 removes the 12345 line, and A1 then shows as sequence 1.
        QCOMPARE(LeituraRemota::Gravar(*t.modulo->dm, Pedido(QStringLiteral("d"), QStringLiteral("-3*12345"))).Desfecho,
                 TDesfechoRemoto::Retirada);
        QCOMPARE(t.Linhas(), QStringList{"1:A1:1"});
        // With no 12345 line left, a further removal is refused.
        const TRespostaLeitura r = LeituraRemota::Gravar(*t.modulo->dm, Pedido(QStringLiteral("e"), QStringLiteral("-1*12345")));
        QCOMPARE(r.Desfecho, TDesfechoRemoto::Recusada);
        QCOMPARE(r.Mensagem, QStringLiteral("Este item não esta neste inventário"));
    }

    // A missing stock card is a question: nothing is stored until it is
    // answered; yes makes the card and the line, no stores neither.
    void fichaPerguntada()
    {
        TRemotoTeste t;
        const int saldos = t.Saldos();
        // CriarFicha is left unset: the read is only a question, and the counts, balances and
        // lines checked below stay unchanged.
        const TRespostaLeitura pergunta = LeituraRemota::Gravar(*t.modulo->dm, Pedido(QStringLiteral("f"), QStringLiteral("C3")));
        QCOMPARE(pergunta.Desfecho, TDesfechoRemoto::Pergunta);
        QCOMPARE(pergunta.Mensagem, LeituraItem::MensagemFicha(Empresa, QStringLiteral("C3"), Dia));
        QVERIFY(pergunta.Mensagem.startsWith(QStringLiteral("Não foi encontrada a ficha de estoque referente a 05/2014 !")));
        QCOMPARE(t.Ids(), 0);
        QCOMPARE(t.Saldos(), saldos);
        QCOMPARE(t.Linhas(), QStringList());

        // Resending id "f" with a yes is processed as new, because the question stored no id.
        TPedidoLeitura sim = Pedido(QStringLiteral("f"), QStringLiteral("C3"));
        sim.CriarFicha = true;
        QCOMPARE(LeituraRemota::Gravar(*t.modulo->dm, sim).Desfecho, TDesfechoRemoto::Gravada);
        QCOMPARE(t.Saldos(), saldos + 1);
        QCOMPARE(t.Linhas(), QStringList{"1:C3:1"});

        TPedidoLeitura nao = Pedido(QStringLiteral("g"), QStringLiteral("D4"));
        // An explicit no: the read is refused, and neither a balance nor a line is added.
        nao.CriarFicha = false;
        const TRespostaLeitura r = LeituraRemota::Gravar(*t.modulo->dm, nao);
        QCOMPARE(r.Desfecho, TDesfechoRemoto::Recusada);
        QCOMPARE(r.Mensagem, QStringLiteral("A ficha de estoque não foi criada. A leitura não foi gravada."));
        QCOMPARE(t.Saldos(), saldos + 1);
        QCOMPARE(t.Linhas(), QStringList{"1:C3:1"});
        QCOMPARE(t.dialogos.Textos, QStringList());
    }

    // A count that no longer takes reads: refused with the reason, and
    // neither a line nor the id is stored, so the read can go elsewhere.
    void contagemFechada_data()
    {
        QTest::addColumn<QString>("numero");
        QTest::addColumn<QString>("mudanca");
        QTest::addColumn<QString>("mensagem");
        QTest::newRow("confirmada") << "000011" << "" << "A contagem 000011 foi confirmada e não pode ser alterada.";
        QTest::newRow("de outra empresa") << "000012" << "" << "A contagem 000012 não é da empresa 001.";
        QTest::newRow("inexistente") << "000099" << "" << "A contagem 000099 foi excluída.";
        QTest::newRow("excluída") << Numero << "DELETE" << "A contagem 000010 foi excluída.";
        QTest::newRow("data mudou") << Numero << "UPDATE"
                                    << "O cabeçalho da contagem 000010 foi alterado em outra estação: escolha a contagem de novo.";
        QTest::newRow("confirmada durante a contagem") << Numero << "CONFIRMAR"
                                                       << "A contagem 000010 foi confirmada e não pode ser alterada.";
    }
    void contagemFechada()
    {
        QFETCH(QString, numero);
        QFETCH(QString, mudanca);
        QFETCH(QString, mensagem);
        TRemotoTeste t;
        TBackend &b = t.unidade.Sessao().Backend();
        const QString cab = b.Dialect().TableRef(QStringLiteral("N_ESTOQUE"), QStringLiteral("TAB_INVC"));
        // Changes the header directly in the database before the read, as another station would.
        // UPDATE moves Data_Inclusao one day past Dia, the date from which Pedido's Versao was
        // computed.
        if (mudanca == QLatin1String("DELETE"))
            b.Execute({QStringLiteral("DELETE FROM %1 WHERE \"Numero do Lancamento\" = '000010'").arg(cab), {}});
        else if (mudanca == QLatin1String("UPDATE"))
            b.Execute({QStringLiteral("UPDATE %1 SET \"Data_Inclusao\" = %2 WHERE \"Numero do Lancamento\" = '000010'")
                           .arg(cab, b.Dialect().Placeholder(0)),
                       {b.Dialect().DateToStorage(Dia.addDays(1))}});
        else if (mudanca == QLatin1String("CONFIRMAR"))
            b.Execute({QStringLiteral("UPDATE %1 SET \"Situacao\" = 'CONFIRMADO' WHERE \"Numero do Lancamento\" = '000010'").arg(cab), {}});
        const TRespostaLeitura r = LeituraRemota::Gravar(*t.modulo->dm, Pedido(QStringLiteral("h"), QStringLiteral("12345"), numero));
        QCOMPARE(r.Desfecho, TDesfechoRemoto::Fechada);
        // Each closed-count reason is expected with " A leitura não foi gravada." appended.
        QCOMPARE(r.Mensagem, mensagem + QStringLiteral(" A leitura não foi gravada."));
        QCOMPARE(t.Ids(), 0);
        QCOMPARE(t.Linhas(numero), QStringList());
    }

    void contagensAbertasDaEmpresa()
    {
        TRemotoTeste t;
        // Only company 001's open counts are expected: 000013 (June) before 000010 (May). The
        // confirmed 000011 and company 002's count are left out.
        const QList<TContagemAberta> c = LeituraRemota::Contagens(t.unidade.Sessao(), Empresa);
        QCOMPARE(c.size(), 2);
        QCOMPARE(c.at(0).Numero, QStringLiteral("000013"));
        QCOMPARE(c.at(0).Data, QDate(2014, 6, 2));
        QCOMPARE(c.at(1).Numero, Numero);
        QCOMPARE(c.at(1).Data, Dia);
        // The listed version is the one Pedido sends, so reads into 000010 pass its check.
        QCOMPARE(c.at(1).Versao, LeituraRemota::Versao(Empresa, Dia, QStringLiteral("ABERTO")));
    }

    // Three handhelds as three processes, each with resends, and this one:
    // every read stored once, the lines numbered 1..n with none twice.
    void variosAoMesmoTempo()
    {
        TRemotoTeste t;
        // With n = 15, three children each store 15 ids and resend 5, and this process stores 15
        // more: 4n = 60 ids and lines.
        const int n = 15;
        QList<QProcess *> outros;
        for (int i = 0; i < 3; ++i) {
            // The children are parented to the test object. Their stderr is forwarded, so the
            // diagnostics from OutroColetor appear in the test log.
            auto *p = new QProcess(this);
            p->setProcessChannelMode(QProcess::ForwardedErrorChannel);
            p->start(QCoreApplication::applicationFilePath(),
                     {QStringLiteral("--gravar"), t.unidade.Raiz(), QStringLiteral("h%1").arg(i), QString::number(n)});
            outros << p;
        }
        // While the children read item 12345, this process reads A1 into the same count at the
        // same time.
        for (int i = 0; i < n; ++i)
            QCOMPARE(Gravar(*t.modulo->dm, Pedido(QStringLiteral("mesa-%1").arg(i), QStringLiteral("A1"))).Desfecho,
                     TDesfechoRemoto::Gravada);
        for (QProcess *p : outros) {
            // Each child gets up to 120 s and must exit with 0, that is, with every one of its
            // reads as expected.
            QVERIFY(p->waitForFinished(120000));
            QCOMPARE(p->exitCode(), 0);
        }
        const QStringList linhas = t.Linhas();
        QCOMPARE(linhas.size(), 4 * n);
        // Sequences must run 1..60 without gaps or repeats, so concurrent writers never took the
        // same number.
        for (int i = 0; i < linhas.size(); ++i)
            QCOMPARE(linhas.at(i).section(QLatin1Char(':'), 0, 0).toInt(), i + 1);
        QCOMPARE(t.Ids(), 4 * n);
    }
};

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    // Child mode: exactly "--gravar <raiz> <prefixo> <n>". Anything else runs the test class.
    if (argc == 5 && qstrcmp(argv[1], "--gravar") == 0) {
        QLocale::setDefault(QLocale(QLocale::Portuguese, QLocale::Brazil));
        // The child's result becomes its exit code, which variosAoMesmoTempo checks.
        return OutroColetor(QString::fromLocal8Bit(argv[2]), QString::fromLocal8Bit(argv[3]), QString::fromLocal8Bit(argv[4]).toInt());
    }
    TstLeituraRemota tc;
    QTEST_SET_MAIN_SOURCE_PATH
    return QTest::qExec(&tc, argc, argv);
}

#include "tst_leitura_remota.moc"
