#include "InstanciaUnica.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLocalServer>
#include <QLocalSocket>
#include <QProcess>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QTest>
#include <QUuid>

#ifdef Q_OS_UNIX
#include <unistd.h>
#endif

namespace {

QString Nome_Teste()
{
    return QStringLiteral("TavoTeste-") + QUuid::createUuid().toString(QUuid::Id128).left(16);
}

QProcessEnvironment Ambiente(const QString &display, const QString &wayland)
{
    QProcessEnvironment ambiente;
    ambiente.insert(QStringLiteral("DISPLAY"), display);
    ambiente.insert(QStringLiteral("WAYLAND_DISPLAY"), wayland);
    return ambiente;
}

} // namespace

class TstInstanciaUnica : public QObject
{
    Q_OBJECT

    void Deve_Iniciar_E_Tomar_O_Nome(const QString &nome)
    {
        TInstanciaUnica copia(nome);
        QVERIFY(!copia.Ja_Em_Execucao());
        QVERIFY(copia.Escutando());
        QSignalSpy pedidos(&copia, &TInstanciaUnica::Mostrar);
        TInstanciaUnica seguinte(nome);
        QVERIFY(seguinte.Ja_Em_Execucao());
        QTRY_COMPARE(pedidos.count(), 1);
    }

private slots:
    void segunda_copia_pede_para_mostrar_data()
    {
        QTest::addColumn<bool>("abandonado");
        QTest::newRow("nome livre") << false;
#ifdef Q_OS_UNIX
        // A copy that crashed leaves its socket file behind; nobody answers on it.
        QTest::newRow("socket abandonado") << true;
#endif
    }

    void segunda_copia_pede_para_mostrar()
    {
        QFETCH(bool, abandonado);
        const QString nome = Nome_Teste();
        if (abandonado) {
            QFile resto(QDir(QDir::tempPath()).filePath(nome));
            QVERIFY(resto.open(QIODevice::WriteOnly));
        }

        TInstanciaUnica primeira(nome);
        QVERIFY(!primeira.Ja_Em_Execucao());
        QVERIFY(primeira.Escutando());
        QSignalSpy pedidos(&primeira, &TInstanciaUnica::Mostrar);

        TInstanciaUnica segunda(nome);
        QVERIFY(segunda.Ja_Em_Execucao());
        QVERIFY(!segunda.Escutando());
        QTRY_COMPARE(pedidos.count(), 1);

        TInstanciaUnica terceira(nome);
        QVERIFY(terceira.Ja_Em_Execucao());
        QTRY_COMPARE(pedidos.count(), 2);
    }

    // Something else listens on the name: it is not a running copy, and this
    // one starts and takes the name over.
    void ouvinte_estranho_e_ignorado_data()
    {
        QTest::addColumn<QByteArray>("resposta"); // empty: hangs up without a word
        QTest::newRow("desliga") << QByteArray();
        QTest::newRow("outra conversa") << QByteArray("HTTP/1.0 400 Bad Request\r\n");
    }

    void ouvinte_estranho_e_ignorado()
    {
        QFETCH(QByteArray, resposta);
        const QString nome = Nome_Teste();
        QLocalServer estranho;
        QVERIFY(estranho.listen(nome));
        connect(&estranho, &QLocalServer::newConnection, &estranho, [&] {
            while (QLocalSocket *conexao = estranho.nextPendingConnection()) {
                if (resposta.isEmpty())
                    conexao->abort();
                else
                    conexao->write(resposta);
            }
        });
        Deve_Iniciar_E_Tomar_O_Nome(nome);
    }

#ifdef Q_OS_LINUX
    // Another program that listens and says nothing.
    void programa_alheio_mudo_e_ignorado()
    {
        const QString python = QStandardPaths::findExecutable(QStringLiteral("python3"));
        if (python.isEmpty())
            QSKIP("sem python3 para fazer o papel de outro programa");
        const QString nome = QDir(QDir::tempPath()).filePath(Nome_Teste());
        QProcess alheio;
        alheio.start(python, {QStringLiteral("-c"),
                              QStringLiteral("import socket,sys,time\n"
                                             "s=socket.socket(socket.AF_UNIX)\ns.bind(sys.argv[1])\ns.listen(4)\n"
                                             "print('pronto',flush=True)\nc=s.accept()\ntime.sleep(60)\n"),
                              nome});
        QVERIFY(alheio.waitForReadyRead(10000));
        Deve_Iniciar_E_Tomar_O_Nome(nome);
        alheio.kill();
        alheio.waitForFinished();
    }
#endif

    // A copy of this program that does not answer in time (busy in a long
    // operation) is still the running copy: no second one starts.
    void copia_ocupada_conta_como_em_execucao()
    {
        const QString nome = Nome_Teste();
        QLocalServer ocupada;
        QVERIFY(ocupada.listen(nome));
        TInstanciaUnica segunda(nome);
        QVERIFY(segunda.Ja_Em_Execucao());
        QVERIFY(!segunda.Escutando());
    }

    void copia_encerrada_libera_o_nome()
    {
        const QString nome = Nome_Teste();
        {
            TInstanciaUnica primeira(nome);
            QVERIFY(!primeira.Ja_Em_Execucao());
        }
        TInstanciaUnica segunda(nome);
        QVERIFY(!segunda.Ja_Em_Execucao());
        QVERIFY(segunda.Escutando());
    }

    void nome_por_titulo_usuario_e_tela()
    {
        const QString titulo = QStringLiteral("Tavo Inventário");
        const QString nome = TInstanciaUnica::Nome(titulo, Ambiente(QStringLiteral(":0"), QString()));
        const QFileInfo socket(nome);
        QVERIFY2(QRegularExpression(QStringLiteral("^[A-Za-z0-9-]{1,60}$")).match(socket.fileName()).hasMatch(), qPrintable(nome));
#ifdef Q_OS_UNIX
        // Not the shared /tmp: the user's own runtime directory, closed to others.
        QCOMPARE(socket.absolutePath(), QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation));
        const QFileInfo pasta(socket.absolutePath());
        QCOMPARE(pasta.ownerId(), ::getuid());
        QCOMPARE(pasta.permissions() & (QFileDevice::ReadGroup | QFileDevice::WriteGroup | QFileDevice::ExeGroup
                                        | QFileDevice::ReadOther | QFileDevice::WriteOther | QFileDevice::ExeOther),
                 QFileDevice::Permissions());
#endif
        QCOMPARE(TInstanciaUnica::Nome(titulo, Ambiente(QStringLiteral(":0"), QString())), nome);
        QVERIFY(TInstanciaUnica::Nome(titulo, Ambiente(QStringLiteral(":1"), QString())) != nome);
        QVERIFY(TInstanciaUnica::Nome(titulo, Ambiente(QStringLiteral(":0"), QStringLiteral("wayland-0"))) != nome);
        QVERIFY(TInstanciaUnica::Nome(QStringLiteral("Outro"), Ambiente(QStringLiteral(":0"), QString())) != nome);
    }
};

QTEST_GUILESS_MAIN(TstInstanciaUnica)
#include "tst_instanciaunica.moc"
