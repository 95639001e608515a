/*
 * Drives a headless Chromium over the DevTools protocol for the tests. Abrir starts the browser
 * with a debugging port the browser picks itself and reads that port from stderr. It then asks the
 * HTTP endpoint for the page target's WebSocket and connects to it. Every later call goes through
 * Comando, which numbers each message with m_proximo, sends it, and runs the event loop until the
 * handler set up in the constructor has stored the reply with the same id in m_respostas. Abrir
 * must have returned an empty string before any other method is used. The destructor closes the
 * socket and stops the process.
 */
#include "Navegador.h"

#include <QDeadlineTimer>
#include <QJsonArray>
#include <QJsonDocument>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QTest>

// Searches PATH for "chromium" first, then "chromium-browser", and returns the first one found;
// returns an empty string when neither is installed.
QString TNavegador::Executavel()
{
    for (const char *nome : {"chromium", "chromium-browser"})
        if (const QString e = QStandardPaths::findExecutable(QString::fromLatin1(nome)); !e.isEmpty())
            return e;
    return QString();
}

TNavegador::TNavegador()
{
    // Only replies carry an "id"; protocol events have none and are dropped here. A reply that
    // arrives after its Comando gave up stays in the map, because only a found reply is erased.
    QObject::connect(&m_socket, &QWebSocket::textMessageReceived, [this](const QString &texto) {
        // A message that is not valid JSON parses to an empty object and is ignored.
        const QJsonObject m = QJsonDocument::fromJson(texto.toUtf8()).object();
        if (m.contains(QLatin1String("id")))
            m_respostas[m.value(QLatin1String("id")).toInt()] = m;
    });
}

TNavegador::~TNavegador()
{
    // Closes the socket before stopping the browser. terminate gets up to 10 s, then kill, then up
    // to 5 s more for the process to exit.
    m_socket.close();
    if (m_processo.state() != QProcess::NotRunning) {
        m_processo.terminate();
        if (!m_processo.waitForFinished(10000))
            m_processo.kill();
        m_processo.waitForFinished(5000);
    }
}

QString TNavegador::Abrir(const QString &url)
{
    // Keeps stderr apart from stdout, because the "DevTools listening" line is read from stderr
    // only.
    m_processo.setProcessChannelMode(QProcess::SeparateChannels);
    // With port 0 the browser chooses a free port, so the address has to be read from its output.
    // The profile is the temporary directory m_perfil, one per object. The URL given is opened as
    // the first page.
    m_processo.start(Executavel(), {QStringLiteral("--headless"), QStringLiteral("--no-sandbox"), QStringLiteral("--disable-gpu"),
                                    QStringLiteral("--disable-quic"), QStringLiteral("--no-first-run"),
                                    QStringLiteral("--disable-background-networking"), QStringLiteral("--disable-component-update"),
                                    QStringLiteral("--disable-sync"), QStringLiteral("--user-data-dir=") + m_perfil.path(),
                                    QStringLiteral("--remote-debugging-address=127.0.0.1"),
                                    QStringLiteral("--remote-debugging-port=0"), QStringLiteral("--remote-allow-origins=*"),
                                    QStringLiteral("--window-size=480,900"), url});
    // Collects all stderr read so far. It is both the text the regex searches, in case the line
    // arrives in pieces, and the reason returned on failure.
    QString erro;
    static const QRegularExpression escuta(QStringLiteral("DevTools listening on ws://([^/]+)/"));
    QString endereco;
    // One 60 s deadline covers both waiting for the address and waiting for the page target.
    const QDeadlineTimer prazo(60000);
    while (endereco.isEmpty() && !prazo.hasExpired()) {
        // An empty 200 ms wait is fatal only when the process has already exited; the stderr still
        // unread is then added to the reason.
        if (!m_processo.waitForReadyRead(200) && m_processo.state() == QProcess::NotRunning)
            return QStringLiteral("o navegador terminou: ") + erro + QString::fromUtf8(m_processo.readAllStandardError());
        erro += QString::fromUtf8(m_processo.readAllStandardError());
        if (const QRegularExpressionMatch m = escuta.match(erro); m.hasMatch())
            endereco = m.captured(1);
    }
    if (endereco.isEmpty())
        return QStringLiteral("o navegador não abriu a porta de depuração: ") + erro;

    // The page's own socket.
    QNetworkAccessManager nam;
    QString alvo;
    // Right after startup the target list may not contain the page yet, so it is polled every 100
    // ms. If several targets are of type "page", the last one listed wins.
    while (alvo.isEmpty() && !prazo.hasExpired()) {
        QNetworkReply *r = nam.get(QNetworkRequest(QUrl(QStringLiteral("http://%1/json/list").arg(endereco))));
        QSignalSpy fim(r, &QNetworkReply::finished);
        // The wait's result is not checked. A reply that failed or is still unfinished parses as
        // an empty array, and the loop tries again.
        fim.wait(10000);
        for (const QJsonValue v : QJsonDocument::fromJson(r->readAll()).array())
            if (v.toObject().value(QLatin1String("type")).toString() == QLatin1String("page"))
                alvo = v.toObject().value(QLatin1String("webSocketDebuggerUrl")).toString();
        // The reply is owned here and deleted on every round, whether or not a page was found.
        delete r;
        if (alvo.isEmpty())
            QTest::qWait(100);
    }
    if (alvo.isEmpty())
        return QStringLiteral("o navegador não mostrou a página");
    // The spy is created before open, so a connected signal emitted quickly is still caught.
    QSignalSpy conectado(&m_socket, &QWebSocket::connected);
    m_socket.open(QUrl(alvo));
    if (!conectado.wait(10000))
        return QStringLiteral("sem conexão com a página: ") + m_socket.errorString();
    // The results of these setup commands are not checked; a timeout only makes Comando return an
    // empty object.
    Comando(QStringLiteral("Page.enable"));
    Comando(QStringLiteral("Runtime.enable"));
    // Headless pages keep the focus as a window in front would.
    Comando(QStringLiteral("Emulation.setFocusEmulationEnabled"), {{QStringLiteral("enabled"), true}});
    return QString();
}

QJsonObject TNavegador::Comando(const QString &metodo, const QJsonObject &parametros)
{
    // Ids start at 1 and grow by one per command, so two commands of one object never share a
    // reply.
    const int id = m_proximo++;
    m_socket.sendTextMessage(QString::fromUtf8(
        QJsonDocument(QJsonObject{{QStringLiteral("id"), id}, {QStringLiteral("method"), metodo}, {QStringLiteral("params"), parametros}})
            .toJson(QJsonDocument::Compact)));
    const QDeadlineTimer prazo(30000);
    // QTest::qWait runs the event loop, which is what lets the socket deliver the reply to the
    // constructor's handler. The wait is at most 30 s, in 1 ms steps.
    while (!m_respostas.count(id) && !prazo.hasExpired())
        QTest::qWait(1);
    const auto it = m_respostas.find(id);
    // On timeout the caller gets an empty object, so any value read from it is undefined.
    if (it == m_respostas.end())
        return {};
    QJsonObject r = it->second;
    m_respostas.erase(it);
    return r;
}

QJsonValue TNavegador::Avaliar(const QString &expressao)
{
    const QJsonObject r = Comando(QStringLiteral("Runtime.evaluate"), {{QStringLiteral("expression"), expressao},
                                                                        {QStringLiteral("returnByValue"), true},
                                                                        {QStringLiteral("awaitPromise"), true}});
    // The reply nests as result.result.value. returnByValue turns the script's result into JSON,
    // and awaitPromise resolves a promise first. A thrown error or a timeout yields an undefined
    // value.
    return r.value(QLatin1String("result")).toObject().value(QLatin1String("result")).toObject().value(QLatin1String("value"));
}

bool TNavegador::Esperar(const QString &expressao, int ms)
{
    const QDeadlineTimer prazo(ms);
    // Polls every 50 ms. An expression that throws or gives an undefined or false value counts as
    // not yet true.
    while (!prazo.hasExpired()) {
        if (Avaliar(expressao).toBool())
            return true;
        QTest::qWait(50);
    }
    return false;
}

void TNavegador::Digitar(const QString &texto, int msEntre)
{
    // Each QChar goes out as a keyDown whose text inserts the character, then a keyUp, with
    // `msEntre` ms between characters.
    for (const QChar c : texto) {
        const QString t(c);
        Comando(QStringLiteral("Input.dispatchKeyEvent"), {{QStringLiteral("type"), QStringLiteral("keyDown")},
                                                           {QStringLiteral("text"), t},
                                                           {QStringLiteral("unmodifiedText"), t},
                                                           {QStringLiteral("key"), t}});
        Comando(QStringLiteral("Input.dispatchKeyEvent"), {{QStringLiteral("type"), QStringLiteral("keyUp")}, {QStringLiteral("key"), t}});
        QTest::qWait(msEntre);
    }
    // The final Enter also carries code and virtual key code 13, with text "\r" on keyDown only.
    Comando(QStringLiteral("Input.dispatchKeyEvent"), {{QStringLiteral("type"), QStringLiteral("keyDown")},
                                                       {QStringLiteral("key"), QStringLiteral("Enter")},
                                                       {QStringLiteral("code"), QStringLiteral("Enter")},
                                                       {QStringLiteral("windowsVirtualKeyCode"), 13},
                                                       {QStringLiteral("text"), QStringLiteral("\r")}});
    Comando(QStringLiteral("Input.dispatchKeyEvent"), {{QStringLiteral("type"), QStringLiteral("keyUp")},
                                                       {QStringLiteral("key"), QStringLiteral("Enter")},
                                                       {QStringLiteral("code"), QStringLiteral("Enter")},
                                                       {QStringLiteral("windowsVirtualKeyCode"), 13}});
}

void TNavegador::Recarregar()
{
    Comando(QStringLiteral("Page.reload"));
}

void TNavegador::Ir(const QString &url)
{
    Comando(QStringLiteral("Page.navigate"), {{QStringLiteral("url"), url}});
}

QByteArray TNavegador::Foto(int largura, int altura)
{
    // Sets the emulated viewport to the requested size at scale 1, so the PNG is `largura` x
    // `altura` pixels. The override is never cleared, so it remains for later calls.
    Comando(QStringLiteral("Emulation.setDeviceMetricsOverride"), {{QStringLiteral("width"), largura},
                                                                    {QStringLiteral("height"), altura},
                                                                    {QStringLiteral("deviceScaleFactor"), 1},
                                                                    {QStringLiteral("mobile"), true}});
    const QJsonObject r = Comando(QStringLiteral("Page.captureScreenshot"), {{QStringLiteral("format"), QStringLiteral("png")}});
    // Decodes the Base64 "data" field. A failed or timed-out capture gives an empty array.
    return QByteArray::fromBase64(r.value(QLatin1String("result")).toObject().value(QLatin1String("data")).toString().toLatin1());
}
