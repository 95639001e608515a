// The counting page in a real browser against the real tavo-servico: the
// entry, the choice of a count, reads typed as a wedge scanner types them,
// refusals, removals and the stock-card question, and the service going
// away in the middle of a burst.

#include "LeituraItem.h"
#include "Navegador.h"
#include "ServicoTeste.h"
#include "TavoVerify.h"

#include <QApplication>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QtTest>

namespace {

QString Js(const QString &texto)
{
    return QString::fromUtf8(QJsonDocument(QJsonArray{texto}).toJson(QJsonDocument::Compact)).mid(1).chopped(1);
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
        const auto visivel = [&](const char *id) { return nav.Esperar(QStringLiteral("!document.getElementById('%1').hidden").arg(QLatin1String(id))); };
        const auto valor = [&](const QString &js) { return nav.Avaliar(js).toString(); };

        // Entry: a wrong code, then the right one.
        QVERIFY(visivel("entrada"));
        const auto entrar = [&](const QString &codigo) {
            nav.Avaliar(QStringLiteral("document.getElementById('empresa').value='001';document.getElementById('controle').value='000123';"
                                       "document.getElementById('acesso').value=%1;document.getElementById('entrar').click();true")
                            .arg(Js(codigo)));
        };
        entrar(QStringLiteral("errado"));
        QVERIFY(nav.Esperar(QStringLiteral("document.getElementById('erroEntrada').textContent==='Código de acesso errado.'")));
        entrar(TServicoTeste::Codigo);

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
        QVERIFY(nav.Esperar(QStringLiteral("JSON.parse(localStorage.getItem('tavo.fila')||'[]').length===0"), 60000));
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
        QVERIFY(nav.Esperar(QStringLiteral("JSON.parse(localStorage.getItem('tavo.fila')||'[]').length===0"), 60000));
        QVERIFY(nav.Esperar(QStringLiteral("document.getElementById('aguardando').hidden")));
        const QStringList linhas = t.Linhas();
        QCOMPARE(linhas.size(), 60);
        for (int i = 1; i <= 10; ++i)
            QCOMPARE(linhas.at(49 + i), QStringLiteral("%1:A1:%2").arg(50 + i).arg(i));
        QCOMPARE(t.Ids(), 50 + 1 + 1 + 2 + 10);
    }
};

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    TstPagina tc;
    QTEST_SET_MAIN_SOURCE_PATH
    return QTest::qExec(&tc, argc, argv);
}

#include "tst_pagina.moc"
