#pragma once

// Debian's chromium, headless, driven over the DevTools protocol: one page,
// its scripts evaluated, keys typed as a keyboard-wedge scanner types them.

#include <QJsonObject>
#include <QJsonValue>
#include <QProcess>
#include <QString>
#include <QTemporaryDir>
#include <QWebSocket>

#include <map>
#include <memory>

class TNavegador
{
public:
    // The browser's program; empty when it is not installed.
    static QString Executavel();

    TNavegador();
    ~TNavegador();
    TNavegador(const TNavegador &) = delete;
    TNavegador &operator=(const TNavegador &) = delete;

    // Starts the browser on `url`; the reason when it failed.
    QString Abrir(const QString &url);

    QJsonObject Comando(const QString &metodo, const QJsonObject &parametros = {});
    // The value of a script expression (promises awaited).
    QJsonValue Avaliar(const QString &expressao);
    // Waits until the expression is true; false after `ms`.
    bool Esperar(const QString &expressao, int ms = 20000);
    // Each character as a key, `msEntre` apart, then Enter.
    void Digitar(const QString &texto, int msEntre = 3);
    void Recarregar();
    void Ir(const QString &url);
    // A picture of the page (PNG), as big as `largura` x `altura`.
    QByteArray Foto(int largura, int altura);

private:
    QTemporaryDir m_perfil;
    QProcess m_processo;
    QWebSocket m_socket;
    int m_proximo = 1;
    std::map<int, QJsonObject> m_respostas;
};
