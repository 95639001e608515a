// The counting page in a real browser against the real tavo-servico: the
// entry, the choice of a count, reads typed as a wedge scanner types them,
// refusals, removals and the stock-card question, the service going away in
// the middle of a burst, an answer lost on the way, and two handhelds and a
// desk station reading into one count at once. The test starts a copy of
// itself ("--mesa <raiz> <n>") as the desk station.

#include "Coletor.h"
#include "DM.h"
#include "LeituraItem.h"
#include "ModuloTeste.h"
#include "Navegador.h"
#include "ProxyTeste.h"
#include "ServicoTeste.h"
#include "TavoVerify.h"

#include <QApplication>
#include <QDeadlineTimer>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QLocale>
#include <QProcess>
#include <QTextStream>
#include <QThread>
#include <QtTest>

#include <map>

namespace {

const QString Numero = QStringLiteral("000010");
const QString FilaVazia = QStringLiteral("JSON.parse(localStorage.getItem('tavo.fila')||'[]').length===0");

QString Js(const QString &texto)
{
    return QString::fromUtf8(QJsonDocument(QJsonArray{texto}).toJson(QJsonDocument::Compact)).mid(1).chopped(1);
}

bool Visivel(TNavegador &nav, const char *id)
{
    return nav.Esperar(QStringLiteral("!document.getElementById('%1').hidden").arg(QLatin1String(id)));
}

void Preencher(TNavegador &nav, const QString &codigo)
{
    nav.Avaliar(QStringLiteral("document.getElementById('empresa').value='001';document.getElementById('controle').value='000123';"
                               "document.getElementById('acesso').value=%1;document.getElementById('entrar').click();true")
                    .arg(Js(codigo)));
}

// Opens the page on `porta`, enters with the right code and chooses the
// count; the reason when something did not show.
QString Abrir(TNavegador &nav, quint16 porta)
{
    if (const QString erro = nav.Abrir(QStringLiteral("http://127.0.0.1:%1/").arg(porta)); !erro.isEmpty())
        return erro;
    if (!Visivel(nav, "entrada"))
        return QStringLiteral("a entrada não apareceu");
    Preencher(nav, TServicoTeste::Codigo);
    if (!Visivel(nav, "escolha"))
        return QStringLiteral("a escolha da contagem não apareceu");
    nav.Avaliar(QStringLiteral("document.querySelector('#contagens button[data-numero=\"%1\"]').click();true").arg(Numero));
    if (!Visivel(nav, "leitura") || !nav.Esperar(QStringLiteral("document.activeElement.id==='caixa'")))
        return QStringLiteral("a caixa de leitura não apareceu");
    return QString();
}

QString Texto(TNavegador &nav, const char *id)
{
    return nav.Avaliar(QStringLiteral("document.getElementById('%1').textContent").arg(QLatin1String(id))).toString();
}

// The desk station: opens the count as the desk does, says so, waits for a
// line on its input, then reads "<100+i>*12345" n times at a counter's pace
// through the desk's read. A read refused by a busy database is read again,
// as the operator would.
int Mesa(const QString &raiz, int n)
{
    TModuloTeste modulo(raiz);
    Coletor::AbrirContagem(*modulo.dm, Numero);
    QTextStream saida(stdout);
    saida << "pronta" << Qt::endl;
    QTextStream(stdin).readLine();
    TAcoesLeitura acoes;
    acoes.CriarFicha = [](const QString &, const QString &) { return false; };
    acoes.Retirar = [](const QString &, double) { return QStringLiteral("sem retiradas aqui"); };
    int erros = 0;
    for (int i = 0; i < n; ++i) {
        TResultadoLeitura r;
        for (int vez = 0; vez < 200; ++vez) {
            r = LeituraItem::Ler(*modulo.dm, QStringLiteral("%1*12345").arg(100 + i), acoes);
            if (r.Desfecho != TDesfechoLeitura::FalhaGravacao)
                break;
            QThread::msleep(50);
        }
        if (r.Desfecho != TDesfechoLeitura::Gravada) {
            QTextStream(stderr) << "mesa, leitura " << i << ": " << r.Mensagem << Qt::endl;
            ++erros;
        }
        QThread::msleep(40);
    }
    return erros == 0 ? 0 : 1;
}

} // namespace

class TstPagina : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        TAVO_EXIGIR_BANCO();
        if (TNavegador::Executavel().isEmpty())
            QSKIP("chromium não está instalado");
    }

    void contagemPeloNavegador()
    {
        TServicoTeste t;
        TProcessoServico servico(QStringLiteral(TAVO_SERVICO_EXE), t);
        QVERIFY2(servico.Iniciar(), qPrintable(servico.Saida()));
        QVERIFY2(servico.Saida().contains(QStringLiteral("sem criptografia")), qPrintable(servico.Saida()));
        TNavegador nav;
        const QString erro = nav.Abrir(QStringLiteral("http://127.0.0.1:%1/").arg(servico.Porta()));
        QVERIFY2(erro.isEmpty(), qPrintable(erro));
        const auto visivel = [&](const char *id) { return Visivel(nav, id); };
        const auto valor = [&](const QString &js) { return nav.Avaliar(js).toString(); };

        // Entry: a wrong code, then the right one.
        QVERIFY(visivel("entrada"));
        Preencher(nav, QStringLiteral("errado"));
        QVERIFY(nav.Esperar(QStringLiteral("document.getElementById('erroEntrada').textContent==='Código de acesso errado.'")));
        Preencher(nav, TServicoTeste::Codigo);

        // The company's open counts, newest first; the count is chosen.
        QVERIFY(visivel("escolha"));
        QCOMPARE(valor(QStringLiteral("Array.from(document.querySelectorAll('#contagens button')).map(b=>b.dataset.numero).join(',')")),
                 QStringLiteral("000013,000010"));
        nav.Avaliar(QStringLiteral("document.querySelector('#contagens button[data-numero=\"000010\"]').click();true"));
        QVERIFY(visivel("leitura"));
        QVERIFY(nav.Esperar(QStringLiteral("document.activeElement.id==='caixa'")));

        // 50 reads as a scanner types them.
        QStringList esperadas;
        for (int i = 0; i < 50; ++i) {
            const bool barras = i % 3 == 1;
            const int qtd = i % 5 + 1;
            nav.Digitar(QStringLiteral("%1*%2").arg(qtd).arg(barras ? QStringLiteral("789100010010") : QStringLiteral("12345")));
            esperadas << QStringLiteral("%1:%2:%3").arg(i + 1).arg(barras ? QStringLiteral("A1") : QStringLiteral("12345")).arg(qtd);
        }
        QVERIFY(nav.Esperar(FilaVazia, 60000));
        QCOMPARE(t.Linhas(), esperadas);
        QCOMPARE(valor(QStringLiteral("document.getElementById('totalLeituras').textContent")), QStringLiteral("50"));
        QCOMPARE(valor(QStringLiteral("document.getElementById('ultima').className")), QStringLiteral("aceita"));
        const QString verde = valor(QStringLiteral("getComputedStyle(document.getElementById('ultima')).backgroundColor"));

        // A refusal shows the desk's message; a removal its own colour.
        nav.Digitar(QStringLiteral("NADA"));
        QVERIFY(nav.Esperar(QStringLiteral("document.getElementById('ultima').className==='recusada'")));
        QCOMPARE(valor(QStringLiteral("document.getElementById('ultimaMensagem').textContent")),
                 QStringLiteral("Item não encontrado! \nTente novamente a leitura!"));
        const QString vermelho = valor(QStringLiteral("getComputedStyle(document.getElementById('ultima')).backgroundColor"));
        nav.Digitar(QStringLiteral("-1*12345"));
        QVERIFY(nav.Esperar(QStringLiteral("document.getElementById('ultima').className==='retirada'")));
        const QString azul = valor(QStringLiteral("getComputedStyle(document.getElementById('ultima')).backgroundColor"));
        QVERIFY(verde != vermelho && vermelho != azul && azul != verde);
        // The line holding exactly one unit went, and the rest were renumbered.
        esperadas.removeFirst();
        for (int i = 0; i < esperadas.size(); ++i)
            esperadas[i] = QString::number(i + 1) + QLatin1Char(':') + esperadas.at(i).section(QLatin1Char(':'), 1);
        QCOMPARE(t.Linhas(), esperadas);

        // The stock card: asked with the desk's words, answered both ways.
        const QString pergunta = LeituraItem::MensagemFicha(QStringLiteral("001"), QStringLiteral("C3"), TServicoTeste::Dia)
                                     .replace(QLatin1String("\r\n"), QLatin1String("\n"));
        nav.Digitar(QStringLiteral("C3"));
        QVERIFY(visivel("pergunta"));
        QCOMPARE(valor(QStringLiteral("document.getElementById('perguntaTexto').textContent")), pergunta);
        nav.Avaliar(QStringLiteral("document.getElementById('fichaSim').click();true"));
        QVERIFY(nav.Esperar(QStringLiteral("document.getElementById('ultima').className==='aceita' && "
                                           "document.getElementById('ultimaItem').textContent.includes('COLA')")));
        QCOMPARE(t.Linhas().last(), QStringLiteral("50:C3:1"));
        nav.Digitar(QStringLiteral("D4"));
        QVERIFY(visivel("pergunta"));
        nav.Avaliar(QStringLiteral("document.getElementById('fichaNao').click();true"));
        QVERIFY(nav.Esperar(QStringLiteral("document.getElementById('ultima').className==='recusada'")));
        QCOMPARE(valor(QStringLiteral("document.getElementById('ultimaMensagem').textContent")),
                 QStringLiteral("A ficha de estoque não foi criada. A leitura não foi gravada."));
        QCOMPARE(t.Linhas().size(), 50);
        QVERIFY(nav.Esperar(QStringLiteral("document.activeElement.id==='caixa'")));

        if (const QString foto = qEnvironmentVariable("TAVO_FOTO_PAGINA"); !foto.isEmpty()) {
            QFile f(foto);
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write(nav.Foto(420, 820));
        }

        // The service goes away in the middle of a burst: the reads wait on
        // the handheld, survive a reload, then go once each, in order.
        for (int i = 1; i <= 10; ++i) {
            if (i == 5)
                servico.Parar();
            nav.Digitar(QStringLiteral("%1*A1").arg(i));
        }
        QVERIFY(nav.Esperar(QStringLiteral("document.getElementById('aguardando').textContent.endsWith(' aguardando') && "
                                           "!document.getElementById('aguardando').hidden")));
        const int aguardando = valor(QStringLiteral("document.getElementById('aguardando').textContent")).section(QLatin1Char(' '), 0, 0).toInt();
        QVERIFY2(aguardando >= 6, qPrintable(QString::number(aguardando)));
        // Reloaded while the service is away the browser has no page to
        // show; the reads wait in its storage all the same.
        nav.Recarregar();
        QTest::qWait(1000);
        QVERIFY2(servico.Iniciar(servico.Porta()), qPrintable(servico.Saida()));
        nav.Ir(QStringLiteral("http://127.0.0.1:%1/").arg(servico.Porta()));
        QVERIFY(visivel("leitura"));
        QVERIFY(nav.Esperar(FilaVazia, 60000));
        QVERIFY(nav.Esperar(QStringLiteral("document.getElementById('aguardando').hidden")));
        const QStringList linhas = t.Linhas();
        QCOMPARE(linhas.size(), 60);
        for (int i = 1; i <= 10; ++i)
            QCOMPARE(linhas.at(49 + i), QStringLiteral("%1:A1:%2").arg(50 + i).arg(i));
        QCOMPARE(t.Ids(), 50 + 1 + 1 + 2 + 10);
        servico.Parar();
        QVERIFY(!servico.Saida().contains(TServicoTeste::Codigo));
    }

    // The answer to a stored read is lost on the way: the page sends the
    // read again, the service answers from what it stored, and the read is
    // stored and counted once.
    void respostaPerdida()
    {
        TServicoTeste t;
        TProcessoServico servico(QStringLiteral(TAVO_SERVICO_EXE), t);
        QVERIFY2(servico.Iniciar(), qPrintable(servico.Saida()));
        TProxyTeste proxy(servico.Porta());
        QVERIFY(proxy.Porta() != 0);
        TNavegador nav;
        const QString erro = Abrir(nav, proxy.Porta());
        QVERIFY2(erro.isEmpty(), qPrintable(erro));

        QStringList esperadas;
        for (int i = 1; i <= 6; ++i) {
            if (i == 3)
                proxy.Derrubar(QByteArrayLiteral("POST /api/leituras"));
            nav.Digitar(QStringLiteral("%1*12345").arg(i));
            esperadas << QStringLiteral("%1:12345:%1").arg(i);
            if (i == 3)
                QVERIFY(nav.Esperar(FilaVazia, 30000));
        }
        QVERIFY(nav.Esperar(FilaVazia, 30000));
        QCOMPARE(proxy.Derrubadas(), 1);
        QCOMPARE(t.Linhas(), esperadas);
        QCOMPARE(t.Ids(), 6);
        QCOMPARE(Texto(nav, "totalLeituras"), QStringLiteral("6"));
        QCOMPARE(Texto(nav, "totalUnidades"), QStringLiteral("21"));
        // The service did hear the lost read twice.
        servico.Parar();
        QCOMPARE(servico.Saida().count(QStringLiteral(" POST /api/leituras 200")), 7);
    }

    // Two handhelds (each its own browser, cookies and storage) and a desk
    // station read into one count at once: every read stored once, the
    // lines numbered 1..n with none twice, each one's reads in its order.
    void doisColetoresEUmaMesa()
    {
        TServicoTeste t;
        TProcessoServico servico(QStringLiteral(TAVO_SERVICO_EXE), t);
        QVERIFY2(servico.Iniciar(), qPrintable(servico.Saida()));
        TNavegador a, b;
        for (TNavegador *nav : {&a, &b}) {
            const QString erro = Abrir(*nav, servico.Porta());
            QVERIFY2(erro.isEmpty(), qPrintable(erro));
        }
        const int n = 20;
        QProcess mesa;
        mesa.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        mesa.start(QCoreApplication::applicationFilePath(), {QStringLiteral("--mesa"), t.unidade.Raiz(), QString::number(n)});
        QString pronta;
        for (QDeadlineTimer prazo(60000); !pronta.contains(QStringLiteral("pronta")) && !prazo.hasExpired();)
            if (mesa.waitForReadyRead(200))
                pronta += QString::fromUtf8(mesa.readAll());
        QVERIFY2(pronta.contains(QStringLiteral("pronta")), qPrintable(pronta));
        mesa.write("vai\n");

        // A reads 12345 with quantities 1..n, B the barcode of A1, the desk 12345 from 100 up.
        for (int i = 1; i <= n; ++i) {
            a.Digitar(QStringLiteral("%1*12345").arg(i), 1);
            b.Digitar(QStringLiteral("%1*789100010010").arg(i), 1);
        }
        // It may have ended while the browsers typed.
        QVERIFY(mesa.state() == QProcess::NotRunning || mesa.waitForFinished(120000));
        QCOMPARE(mesa.exitStatus(), QProcess::NormalExit);
        QCOMPARE(mesa.exitCode(), 0);
        for (TNavegador *nav : {&a, &b}) {
            QVERIFY(nav->Esperar(FilaVazia, 60000));
            QCOMPARE(Texto(*nav, "totalLeituras"), QString::number(n));
            QCOMPARE(Texto(*nav, "totalUnidades"), QString::number(n * (n + 1) / 2));
        }

        const QStringList linhas = t.Linhas();
        QCOMPARE(linhas.size(), 3 * n);
        std::map<QString, QList<int>> porLeitor;
        for (int i = 0; i < linhas.size(); ++i) {
            const QStringList l = linhas.at(i).split(QLatin1Char(':'));
            QCOMPARE(l.at(0).toInt(), i + 1);
            const int qtd = l.at(2).toInt();
            porLeitor[l.at(1) == QLatin1String("A1") ? QStringLiteral("B") : qtd >= 100 ? QStringLiteral("mesa") : QStringLiteral("A")]
                << qtd;
        }
        QList<int> umAte, mesaEsperada;
        for (int i = 1; i <= n; ++i) {
            umAte << i;
            mesaEsperada << 99 + i;
        }
        QCOMPARE(porLeitor[QStringLiteral("A")], umAte);
        QCOMPARE(porLeitor[QStringLiteral("B")], umAte);
        QCOMPARE(porLeitor[QStringLiteral("mesa")], mesaEsperada);
        QCOMPARE(t.Ids(), 2 * n);
    }
};

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    if (argc == 4 && qstrcmp(argv[1], "--mesa") == 0) {
        QLocale::setDefault(QLocale(QLocale::Portuguese, QLocale::Brazil));
        return Mesa(QString::fromLocal8Bit(argv[2]), QString::fromLocal8Bit(argv[3]).toInt());
    }
    TstPagina tc;
    QTEST_SET_MAIN_SOURCE_PATH
    return QTest::qExec(&tc, argc, argv);
}

#include "tst_pagina.moc"
