#include "InstanciaUnica.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QTest>
#include <QUuid>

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
        QVERIFY2(QRegularExpression(QStringLiteral("^[A-Za-z0-9-]{1,60}$")).match(nome).hasMatch(), qPrintable(nome));
        QCOMPARE(TInstanciaUnica::Nome(titulo, Ambiente(QStringLiteral(":0"), QString())), nome);
        QVERIFY(TInstanciaUnica::Nome(titulo, Ambiente(QStringLiteral(":1"), QString())) != nome);
        QVERIFY(TInstanciaUnica::Nome(titulo, Ambiente(QStringLiteral(":0"), QStringLiteral("wayland-0"))) != nome);
        QVERIFY(TInstanciaUnica::Nome(QStringLiteral("Outro"), Ambiente(QStringLiteral(":0"), QString())) != nome);
    }
};

QTEST_GUILESS_MAIN(TstInstanciaUnica)
#include "tst_instanciaunica.moc"
