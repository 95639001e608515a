// The counting service's HTTP side, in this process, over real sockets:
// entry and its slowing down, sessions, the reads through the API, and the
// answers to what a handheld or anyone else on the network may send.

#include "CodigoAcesso.h"
#include "DM.h"
#include "ModuloTeste.h"
#include "ServicoHttp.h"
#include "ServicoTeste.h"
#include "Session.h"
#include "TavoVerify.h"

#include <QApplication>
#include <QDirIterator>
#include <QJsonDocument>
#include <QJsonObject>
#include <QNetworkAccessManager>
#include <QNetworkCookie>
#include <QNetworkCookieJar>
#include <QNetworkReply>
#include <QProcess>
#include <QStandardPaths>
#include <QTcpSocket>
#include <QtTest>

#include <memory>

namespace {

// Status is 0 when no HTTP answer came back, since an absent status attribute reads as 0. Json is
// empty when the body is not a JSON object, so a lookup such as "erro" then yields an empty
// string.
struct TResposta
{
    int Status = 0;
    QJsonObject Json;
    QByteArray Corpo;
    QByteArray Cookie; // Set-Cookie, when there was one
};

// The service on the fixture's drive, on a free port of 127.0.0.1.
struct TServicoNoProcesso
{
    // Member order matters: teste is built first because modulo opens its drive root, and modulo
    // comes before http, which holds its dm.
    TServicoTeste teste;
    TModuloTeste modulo{teste.unidade.Raiz()};
    std::unique_ptr<TServicoHttp> http;
    quint16 porta = 0;
    // The service's clock, read through Agora. The tests move it by hand (2, 4, 13 * 3600) to pass
    // throttles and session ages without waiting.
    qint64 agora = 1'700'000'000;
    QStringList registro;
    // One manager for the fixture's requests, so the session cookie set by Entrar stays in its
    // cookie jar and goes with every later Pedir that does not pass another manager.
    QNetworkAccessManager nam;

    // The hooks are set before Iniciar so the first request already sees the fixed clock and has
    // its log lines collected. Port 0 in the settings is replaced by the port Iniciar returns.
    TServicoNoProcesso()
    {
        TConfiguracaoServico configuracao = TConfiguracaoServico::Ler(teste.Ini);
        configuracao.Porta = 0;
        http = std::make_unique<TServicoHttp>(*modulo.dm, configuracao);
        http->Agora = [this] { return agora; };
        http->Registrar = [this](const QString &linha) { registro << linha; };
        porta = http->Iniciar();
    }
    // The reset runs in the destructor body, before any member is destroyed, so the Agora and
    // Registrar lambdas, which capture this, cannot be called after agora or registro are gone.
    ~TServicoNoProcesso() { http.reset(); }

    // Any method goes through sendCustomRequest. Content-Type is set only for a non-null body, and
    // the default {} is null, so a GET carries none. tipo lets a test send a wrong type
    // (text/plain gives 415). outro lets it use another manager with its own cookies.
    TResposta Pedir(const QByteArray &metodo, const QString &caminho, const QByteArray &corpo = {},
                    const QByteArray &tipo = QByteArrayLiteral("application/json"), QNetworkAccessManager *outro = nullptr)
    {
        QNetworkRequest pedido(QUrl(QStringLiteral("http://127.0.0.1:%1%2").arg(porta).arg(caminho)));
        if (!corpo.isNull())
            pedido.setHeader(QNetworkRequest::ContentTypeHeader, tipo);
        QNetworkReply *r = (outro ? outro : &nam)->sendCustomRequest(pedido, metodo, corpo);
        // The spy exists only after the request is sent. A reply already finished would never
        // signal it again, so isFinished is checked first. wait() runs the event loop, which lets
        // the in-process service answer.
        QSignalSpy fim(r, &QNetworkReply::finished);
        if (!r->isFinished())
            fim.wait(30000);
        TResposta resposta;
        resposta.Status = r->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
        resposta.Corpo = r->readAll();
        resposta.Json = QJsonDocument::fromJson(resposta.Corpo).object();
        resposta.Cookie = r->rawHeader("Set-Cookie");
        // The reply belongs to the manager. deleteLater frees it on a later pass of the event
        // loop, after the fields above have been copied out.
        r->deleteLater();
        return resposta;
    }

    // The control is always 000123. Only the code and the company vary, for the wrong-code,
    // throttle and unknown-company cases.
    TResposta Entrar(const QString &codigo = TServicoTeste::Codigo, const QString &empresa = QStringLiteral("001"))
    {
        return Pedir("POST", QStringLiteral("/api/entrar"),
                     QJsonDocument(QJsonObject{{"empresa", empresa}, {"controle", "000123"}, {"acesso", codigo}}).toJson());
    }

    // Each read first asks for the count's current version with a GET, then posts it with the
    // read. This needs a session, or the version comes back as "x".
    TResposta Ler(const QString &id, const QString &texto, const QString &numero = QStringLiteral("000010"))
    {
        return Pedir("POST", QStringLiteral("/api/leituras"),
                     QJsonDocument(QJsonObject{{"contagem", numero},
                                               {"versao", Versao(numero)},
                                               {"id", id},
                                               {"texto", texto}})
                         .toJson());
    }

    // Returns "x" when the number is not in the list or the list could not be read, for example on
    // a 401, where "contagens" is absent and the array is empty.
    QString Versao(const QString &numero)
    {
        const TResposta c = Pedir("GET", QStringLiteral("/api/contagens"));
        for (const QJsonValue v : c.Json.value("contagens").toArray())
            if (v.toObject().value("numero").toString() == numero)
                return v.toObject().value("versao").toString();
        return QStringLiteral("x");
    }

    // A request written by hand, as a browser would never send it.
    QByteArray Cru(const QByteArray &pedido)
    {
        // A bare socket sends the path byte for byte, exactly as written.
        QTcpSocket s;
        s.connectToHost(QHostAddress::LocalHost, porta);
        // On a failed connection the answer is empty, so a caller's startsWith check fails instead
        // of hanging.
        if (!s.waitForConnected(5000))
            return {};
        s.write(pedido);
        QByteArray resposta;
        // The loop stops at the blank line ending the headers or after 10 s. The extra 50 ms then
        // picks up body bytes that came just after.
        QDeadlineTimer prazo(10000);
        // The service answers on this thread: let it run while waiting.
        while (!prazo.hasExpired() && !resposta.contains("\r\n\r\n")) {
            QTest::qWait(20);
            resposta += s.readAll();
        }
        QTest::qWait(50);
        return resposta + s.readAll();
    }
};

} // namespace

class TstServico : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase() { TAVO_EXIGIR_BANCO(); }

    // Without a session only the page itself answers.
    void semSessao_data()
    {
        // Rows pair a method and path with the status expected without a session: static page
        // files 200, API routes 401, unknown names 404, a known route with the wrong method 405.
        QTest::addColumn<QByteArray>("metodo");
        QTest::addColumn<QString>("caminho");
        QTest::addColumn<int>("status");
        QTest::newRow("página") << QByteArray("GET") << "/" << 200;
        QTest::newRow("script") << QByteArray("GET") << "/pagina.js" << 200;
        QTest::newRow("estilo") << QByteArray("GET") << "/pagina.css" << 200;
        QTest::newRow("sessão") << QByteArray("GET") << "/api/sessao" << 401;
        QTest::newRow("contagens") << QByteArray("GET") << "/api/contagens" << 401;
        QTest::newRow("leitura") << QByteArray("POST") << "/api/leituras" << 401;
        QTest::newRow("rota desconhecida") << QByteArray("GET") << "/api/tudo" << 404;
        QTest::newRow("arquivo desconhecido") << QByteArray("GET") << "/ServicoHttp.cpp" << 404;
        QTest::newRow("método errado") << QByteArray("DELETE") << "/api/contagens" << 405;
    }
    void semSessao()
    {
        QFETCH(QByteArray, metodo);
        QFETCH(QString, caminho);
        QFETCH(int, status);
        TServicoNoProcesso s;
        // The POST body is a well-formed read, so a 401 here comes from the missing session and
        // not from a bad body. Its version "x" could not have been fetched anyway.
        const QByteArray corpo = metodo == "POST" ? QJsonDocument(QJsonObject{{"contagem", "000010"}, {"versao", "x"}, {"id", "a"},
                                                                               {"texto", "12345"}})
                                                        .toJson()
                                                  : QByteArray();
        const TResposta r = s.Pedir(metodo, caminho, corpo);
        QCOMPARE(r.Status, status);
        // Every refusal must carry a non-empty JSON "erro" text.
        if (status != 200)
            QVERIFY2(!r.Json.value("erro").toString().isEmpty(), r.Corpo.constData());
        // No request made without a session may leave an id or a line behind.
        QCOMPARE(s.teste.Ids(), 0);
        QCOMPARE(s.teste.Linhas(), QStringList());
    }

    // Wrong codes are refused and, after a few, the address must wait
    // longer each time; the right code then gives a strict, script-proof cookie.
    void entrada()
    {
        TServicoNoProcesso s;
        // Trace of the slowing down: three wrong codes at t0 give 401. The right code, still at
        // t0, gives 429. At t0+2 a wrong code is checked again (401). At t0+4 the right code gets
        // 429, since the wait has grown to 4 s. At t0+8 it is accepted.
        for (int i = 0; i < 3; ++i) {
            const TResposta r = s.Entrar(QStringLiteral("errado"));
            QCOMPARE(r.Status, 401);
            QCOMPARE(r.Json.value("erro").toString(), QStringLiteral("Código de acesso errado."));
        }
        TResposta r = s.Entrar();
        QCOMPARE(r.Status, 429);
        QVERIFY2(r.Json.value("erro").toString().startsWith(QStringLiteral("Muitas tentativas")), r.Corpo.constData());
        s.agora += 2;
        QCOMPARE(s.Entrar(QStringLiteral("errado")).Status, 401);
        s.agora += 2;
        QCOMPARE(s.Entrar().Status, 429); // now 4 s
        s.agora += 4;
        r = s.Entrar();
        QCOMPARE(r.Status, 200);
        QCOMPARE(r.Json.value("operador").toString(), QStringLiteral("JOSE DA SILVA"));
        QVERIFY(r.Cookie.contains("HttpOnly"));
        QVERIFY(r.Cookie.contains("SameSite=Strict"));
        // The cookie must not embed the access code in any form that contains it literally.
        QVERIFY(!r.Cookie.contains(TServicoTeste::Codigo.toUtf8()));
        // This works only because nam kept the cookie from the successful Entrar.
        QCOMPARE(s.Pedir("GET", QStringLiteral("/api/sessao")).Status, 200);

        QCOMPARE(s.Entrar(TServicoTeste::Codigo, QStringLiteral("009")).Json.value("erro").toString(),
                 QStringLiteral("Empresa 009 não encontrada."));
    }

    // A session lasts a working day, and a forged or altered cookie is none.
    void sessaoAssinada()
    {
        TServicoNoProcesso s;
        const TResposta r = s.Entrar();
        QVERIFY(r.Cookie.startsWith("tavo_sessao="));
        // mid(12) skips "tavo_sessao=" (12 characters), and the length runs up to the first ';',
        // where the cookie attributes begin.
        QByteArray valor = r.Cookie.mid(12, r.Cookie.indexOf(';') - 12);
        QNetworkAccessManager outro;
        // Each call installs a fresh jar holding only the given value, so the request carries
        // exactly that cookie, never one left by an earlier call or by the fixture's own nam.
        const auto comCookie = [&](const QByteArray &v) {
            QNetworkCookieJar *pote = new QNetworkCookieJar(&outro);
            outro.setCookieJar(pote);
            pote->setCookiesFromUrl({QNetworkCookie("tavo_sessao", v)}, QUrl(QStringLiteral("http://127.0.0.1:%1/").arg(s.porta)));
            return s.Pedir("GET", QStringLiteral("/api/sessao"), {}, {}, &outro).Status;
        };
        QCOMPARE(comCookie(valor), 200);
        QByteArray alterado = valor;
        // Changing index 2 to 'B' when it is 'A', else to 'A', guarantees a one-character change
        // whatever the value held.
        alterado[2] = alterado[2] == 'A' ? 'B' : 'A';
        QCOMPARE(comCookie(alterado), 401);
        // The unaltered cookie is refused once the fixture's clock is 13 hours ahead; no real time
        // passes.
        s.agora += 13 * 3600;
        QCOMPARE(comCookie(valor), 401);
    }

    // Reads through the API: stored once, answered again from what was stored.
    void leituras()
    {
        TServicoNoProcesso s;
        QCOMPARE(s.Entrar().Status, 200);
        const TResposta c = s.Pedir("GET", QStringLiteral("/api/contagens"));
        QStringList numeros;
        for (const QJsonValue v : c.Json.value("contagens").toArray())
            numeros << v.toObject().value("numero").toString();
        // The company's open counts come newest first.
        QCOMPARE(numeros, (QStringList{"000013", "000010"}));

        TResposta r = s.Ler(QStringLiteral("l1"), QStringLiteral("3*12345"));
        QCOMPARE(r.Status, 200);
        QCOMPARE(r.Json.value("desfecho").toString(), QStringLiteral("gravada"));
        QCOMPARE(r.Json.value("descricao").toString(), QStringLiteral("CANETA AZUL"));
        // The same id l1 is answered as a repeat and adds no second line.
        r = s.Ler(QStringLiteral("l1"), QStringLiteral("3*12345"));
        QCOMPARE(r.Json.value("repetida").toBool(), true);
        // Lowercase "a1" is stored under the code A1.
        r = s.Ler(QStringLiteral("l2"), QStringLiteral("a1"));
        QCOMPARE(r.Json.value("desfecho").toString(), QStringLiteral("gravada"));
        r = s.Ler(QStringLiteral("l3"), QStringLiteral("nada"));
        QCOMPARE(r.Json.value("desfecho").toString(), QStringLiteral("recusada"));
        // The refusal text keeps a carriage return between its two sentences.
        QCOMPARE(r.Json.value("mensagem").toString(), QStringLiteral("Item não encontrado! \rTente novamente a leitura!"));
        r = s.Ler(QStringLiteral("l4"), QStringLiteral("C3"));
        QCOMPARE(r.Json.value("desfecho").toString(), QStringLiteral("pergunta"));
        // Five requests with four distinct ids leave only two lines: the refusal and the
        // stock-card question store none.
        QCOMPARE(s.teste.Linhas(), (QStringList{"1:12345:3", "2:A1:1"}));
        QCOMPARE(s.teste.Ids(), 3);
    }

    // What must never be stored: another company's count, a changed
    // header, malformed or oversized bodies, a session whose operator is gone.
    void pedidosRecusados()
    {
        TServicoNoProcesso s;
        QCOMPARE(s.Entrar().Status, 200);
        const QString versao = s.Versao(QStringLiteral("000010"));
        const auto leitura = [&](const QJsonObject &o) { return QJsonDocument(o).toJson(); };
        const QJsonObject boa{{"contagem", "000010"}, {"versao", versao}, {"id", "r1"}, {"texto", "12345"}};

        // Count 000012 belongs to another company, so the read is refused with 409 before anything
        // is written.
        TResposta r = s.Pedir("POST", QStringLiteral("/api/leituras"),
                              leitura(QJsonObject{{"contagem", "000012"}, {"versao", versao}, {"id", "r1"}, {"texto", "12345"}}));
        QCOMPARE(r.Status, 409);
        QCOMPARE(r.Json.value("mensagem").toString(), QStringLiteral("A contagem 000012 não é da empresa 001. A leitura não foi gravada."));
        // A truncated JSON text and a JSON array each give 400.
        r = s.Pedir("POST", QStringLiteral("/api/leituras"), QByteArray("{\"contagem\": \"000010\", "));
        QCOMPARE(r.Status, 400);
        r = s.Pedir("POST", QStringLiteral("/api/leituras"), QByteArray("[1, 2]"));
        QCOMPARE(r.Status, 400);
        QJsonObject semId = boa;
        // An id shaped like a relative path is refused with 400.
        semId.insert("id", "../../x");
        QCOMPARE(s.Pedir("POST", QStringLiteral("/api/leituras"), leitura(semId)).Status, 400);
        QJsonObject grande = boa;
        // A 20000-character read gives 413, and a correct body under text/plain gives 415.
        grande.insert("texto", QString(20000, QLatin1Char('1')));
        r = s.Pedir("POST", QStringLiteral("/api/leituras"), leitura(grande));
        QCOMPARE(r.Status, 413);
        QCOMPARE(s.Pedir("POST", QStringLiteral("/api/leituras"), leitura(boa), QByteArrayLiteral("text/plain")).Status, 415);
        // None of the refused requests above stored an id.
        QCOMPARE(s.teste.Ids(), 0);

        // The header changes at the desk: the chosen version no longer holds.
        TBackend &b = s.teste.unidade.Sessao().Backend();
        // Table names, placeholder and date format come from the backend's dialect, so the same
        // statements run on whichever database the fixture uses.
        const QString cab = b.Dialect().TableRef(QStringLiteral("N_ESTOQUE"), QStringLiteral("TAB_INVC"));
        b.Execute({QStringLiteral("UPDATE %1 SET \"Data_Inclusao\" = %2 WHERE \"Numero do Lancamento\" = '000010'")
                       .arg(cab, b.Dialect().Placeholder(0)),
                   {b.Dialect().DateToStorage(TServicoTeste::Dia.addDays(1))}});
        // The version fetched before the header's date changed is now stale, so a read otherwise
        // identical to boa gets 409.
        r = s.Pedir("POST", QStringLiteral("/api/leituras"), leitura(boa));
        QCOMPARE(r.Status, 409);
        QVERIFY(r.Json.value("mensagem").toString().contains(QStringLiteral("foi alterado em outra estação")));

        // The operator is deleted: the session ends.
        b.Execute({QStringLiteral("DELETE FROM %1").arg(b.Dialect().TableRef(QStringLiteral("N_CADASTRO"), QStringLiteral("CONTRDIA"))), {}});
        // With every row of that table deleted, even a listing is refused with 401 and the session
        // is over.
        r = s.Pedir("GET", QStringLiteral("/api/contagens"));
        QCOMPARE(r.Status, 401);
        QCOMPARE(r.Json.value("erro").toString(), QStringLiteral("O controle do dia 000123 não existe mais: entre de novo."));
        QCOMPARE(s.teste.Ids(), 0);
        QCOMPARE(s.teste.Linhas(), QStringList());
    }

    // Paths outside the page's files, however written, find nothing.
    void caminhosForaDaPagina_data()
    {
        QTest::addColumn<QByteArray>("caminho");
        // Each path is sent raw through Cru. The service must answer 404, and no text from
        // /etc/passwd, whose lines start with "root:", may come back.
        QTest::newRow("..") << QByteArray("/../../../../etc/passwd");
        QTest::newRow("codificado") << QByteArray("/%2e%2e/%2e%2e/etc/passwd");
        // A path shaped like a Qt resource path.
        QTest::newRow("recurso") << QByteArray("/:/pagina/index.html");
        QTest::newRow("barra invertida") << QByteArray("/..\\..\\etc\\passwd");
        QTest::newRow("pasta da página") << QByteArray("/pagina/../pagina.js/..");
    }
    void caminhosForaDaPagina()
    {
        QFETCH(QByteArray, caminho);
        TServicoNoProcesso s;
        const QByteArray r = s.Cru("GET " + caminho + " HTTP/1.1\r\nHost: 127.0.0.1\r\nConnection: close\r\n\r\n");
        QVERIFY2(r.startsWith("HTTP/1.1 404"), r.constData());
        QVERIFY(!r.contains("root:"));
    }

    // With a certificate and its key the service speaks HTTPS only, and
    // its cookie goes over HTTPS only.
    void soHttps()
    {
        const QString openssl = QStandardPaths::findExecutable(QStringLiteral("openssl"));
        if (openssl.isEmpty())
            QSKIP("openssl não está instalado");
        TServicoTeste teste;
        const QString crt = QDir(teste.unidade.Raiz()).filePath(QStringLiteral("servico.crt"));
        const QString key = QDir(teste.unidade.Raiz()).filePath(QStringLiteral("servico.key"));
        QProcess gerar;
        gerar.setProcessChannelMode(QProcess::MergedChannels);
        gerar.start(openssl, {QStringLiteral("req"), QStringLiteral("-x509"), QStringLiteral("-newkey"), QStringLiteral("rsa:2048"),
                              QStringLiteral("-nodes"), QStringLiteral("-subj"), QStringLiteral("/CN=127.0.0.1"), QStringLiteral("-days"),
                              QStringLiteral("1"), QStringLiteral("-keyout"), key, QStringLiteral("-out"), crt});
        QVERIFY(gerar.waitForFinished(60000));
        QCOMPARE(gerar.exitCode(), 0);
        // Relative names are read beside the settings file.
        teste.EscreverIni(0, QStringLiteral("CERTIFICADO=servico.crt\r\nCHAVE=servico.key\r\n"));
        TModuloTeste modulo(teste.unidade.Raiz());
        TConfiguracaoServico configuracao = TConfiguracaoServico::Ler(teste.Ini);
        QVERIFY(configuracao.Https());
        configuracao.Porta = 0;
        TServicoHttp http(*modulo.dm, configuracao);
        const quint16 porta = http.Iniciar();

        QNetworkAccessManager nam;
        const auto pedir = [&](const QString &url, const QByteArray &corpo) {
            QNetworkRequest pedido{QUrl(url)};
            // A null body means GET; otherwise the body is POSTed as JSON.
            QNetworkReply *r = corpo.isNull() ? nam.get(pedido) : [&] {
                pedido.setHeader(QNetworkRequest::ContentTypeHeader, QByteArrayLiteral("application/json"));
                return nam.post(pedido, corpo);
            }();
            // The certificate is self-signed, so TLS errors are ignored for this reply only.
            connect(r, &QNetworkReply::sslErrors, r, [r] { r->ignoreSslErrors(); });
            QSignalSpy fim(r, &QNetworkReply::finished);
            if (!r->isFinished())
                fim.wait(30000);
            // deleteLater only queues the deletion, so the reply can still be read in the return
            // below.
            r->deleteLater();
            return std::make_pair(r->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt(), r->rawHeader("Set-Cookie"));
        };
        // Plain HTTP to the HTTPS port gets no HTTP status at all, hence 0.
        QCOMPARE(pedir(QStringLiteral("http://127.0.0.1:%1/").arg(porta), QByteArray()).first, 0);
        QCOMPARE(pedir(QStringLiteral("https://127.0.0.1:%1/").arg(porta), QByteArray()).first, 200);
        const auto entrada = pedir(QStringLiteral("https://127.0.0.1:%1/api/entrar").arg(porta),
                                   QJsonDocument(QJsonObject{{"empresa", "001"}, {"controle", "000123"}, {"acesso", TServicoTeste::Codigo}}).toJson());
        QCOMPARE(entrada.first, 200);
        // The session cookie is marked Secure under HTTPS.
        QVERIFY(entrada.second.contains("; Secure"));
    }

    // The code itself in ACESSO: the service does not start, says how to make
// the hash and repeats the code nowhere.
    void codigoEmTextoClaroRecusado()
    {
        TServicoTeste teste;
        // The access code itself, not its hash, is written into the settings.
        teste.EscreverIni(0, QString(), TServicoTeste::Codigo);
        QProcess servico;
        servico.setProcessChannelMode(QProcess::MergedChannels);
        servico.start(QStringLiteral(TAVO_SERVICO_EXE),
                      {QStringLiteral("--pasta"), teste.unidade.Raiz(), QStringLiteral("--config"), teste.Ini});
        // The service must stop by itself, with a normal exit but a nonzero code.
        QVERIFY(servico.waitForFinished(60000));
        const QString saida = QString::fromUtf8(servico.readAll());
        QCOMPARE(servico.exitStatus(), QProcess::NormalExit);
        QVERIFY2(servico.exitCode() != 0, qPrintable(saida));
        QVERIFY2(saida.contains(QStringLiteral("não pode ser o código de acesso em texto claro")), qPrintable(saida));
        QVERIFY2(saida.contains(QStringLiteral("tavo-servico --gerar-acesso")), qPrintable(saida));
        QVERIFY2(!saida.contains(TServicoTeste::Codigo), qPrintable(saida));
        QVERIFY(!saida.contains(QStringLiteral("Abra no coletor")));

        // The line --gerar-acesso writes holds the code's hash, not the code.
        QProcess gerar;
        // --gerar-acesso reads the code from standard input, and closing the write channel ends
        // that input.
        gerar.start(QStringLiteral(TAVO_SERVICO_EXE), {QStringLiteral("--gerar-acesso")});
        gerar.write(TServicoTeste::Codigo.toUtf8() + '\n');
        gerar.closeWriteChannel();
        QVERIFY(gerar.waitForFinished(60000));
        QCOMPARE(gerar.exitCode(), 0);
        const QString linha = QString::fromUtf8(gerar.readAllStandardOutput()).trimmed();
        QVERIFY2(linha.startsWith(QStringLiteral("ACESSO=pbkdf2-sha256$")), qPrintable(linha));
        QVERIFY(!linha.contains(TServicoTeste::Codigo));
        // mid(7) drops "ACESSO=". The hash alone then accepts the code and refuses the same code
        // with one extra character.
        const TCodigoAcesso acesso(linha.mid(7));
        QVERIFY(acesso.Confere(TServicoTeste::Codigo));
        QVERIFY(!acesso.Confere(TServicoTeste::Codigo + QLatin1Char('x')));
    }

    // The access code is in no log line, no cookie and no file of the drive.
    void codigoEmLugarNenhum()
    {
        TServicoNoProcesso s;
        // Both a wrong and a right entry, then a stored read, so the log, the cookie and the files
        // have all had the chance to hold either code.
        QCOMPARE(s.Entrar(QStringLiteral("errado")).Status, 401);
        QCOMPARE(s.Entrar().Status, 200);
        QCOMPARE(s.Ler(QStringLiteral("c1"), QStringLiteral("12345")).Status, 200);
        QVERIFY(!s.registro.isEmpty());
        for (const QString &linha : std::as_const(s.registro))
            QVERIFY2(!linha.contains(TServicoTeste::Codigo) && !linha.contains(QStringLiteral("errado")), qPrintable(linha));
        // The whole drive, the settings file beside it included.
        QVERIFY(QFile::exists(s.teste.Ini));
        // Every file under the root, in all subfolders, is read whole and searched for the code's
        // UTF-8 bytes.
        QDirIterator arquivos(s.teste.unidade.Raiz(), QDir::Files, QDirIterator::Subdirectories);
        while (arquivos.hasNext()) {
            QFile f(arquivos.next());
            QVERIFY(f.open(QIODevice::ReadOnly));
            QVERIFY2(!f.readAll().contains(TServicoTeste::Codigo.toUtf8()), qPrintable(f.fileName()));
        }
    }
};

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    TstServico tc;
    // Records where this source lies, for the test library's lookup of test data files.
    QTEST_SET_MAIN_SOURCE_PATH
    return QTest::qExec(&tc, argc, argv);
}

#include "tst_servico.moc"
