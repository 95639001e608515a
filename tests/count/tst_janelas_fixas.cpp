// The removal dialog and the search window keep their size: under a window
// manager they offer no maximise.

#include "JanelaTeste.h"

#include "Inventario_Busca.h"
#include "Inventario_Deletar_Item.h"

#include <QGuiApplication>
#include <QProcess>
#include <QStandardPaths>
#include <QtTest>

namespace {

// The actions the window manager announces for a shown window.
QString Acoes(QWidget *janela)
{
    // The path is found once per call; initTestCase has already skipped the run when xprop is
    // absent, so an empty path is not expected here.
    const QString xprop = QStandardPaths::findExecutable(QStringLiteral("xprop"));
    QString acoes;
    (void)QTest::qWaitFor([&] {
        QProcess processo;
        processo.start(xprop, {QStringLiteral("-id"), QString::number(janela->winId()), QStringLiteral("_NET_WM_ALLOWED_ACTIONS")});
        // A single xprop run may block for up to 5 s, longer than qWaitFor's 3 s budget, so one
        // slow run can use up the whole wait.
        processo.waitForFinished(5000);
        acoes = QString::fromLocal8Bit(processo.readAllStandardOutput());
        return acoes.contains(QLatin1String("_NET_WM_ACTION_CLOSE"));
    }, 3000);
    return acoes;
}

} // namespace

class TstJanelasFixas : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        // Allowed actions are an X11 window-manager property, so offscreen or Wayland runs have
        // nothing to read.
        if (QGuiApplication::platformName() != QLatin1String("xcb"))
            QSKIP("needs an X server with a window manager (the _x11 run)");
        if (QStandardPaths::findExecutable(QStringLiteral("xprop")).isEmpty())
            QSKIP("sem xprop (x11-utils) para ler as ações da janela");
        TAVO_EXIGIR_BANCO();
    }

    void semMaximizar_data()
    {
        QTest::addColumn<bool>("busca");
        QTest::newRow("exclusão de item") << false;
        QTest::newRow("busca") << true;
    }

    void semMaximizar()
    {
        QFETCH(bool, busca);
        TJanelaTeste t;
        t.Abrir();
        std::unique_ptr<QWidget> janela;
        // Both windows are created as children of the main count window, the way the program opens
        // them.
        if (busca)
            janela = std::make_unique<TfrmInventario_Busca>(t.janela.get());
        else
            janela = std::make_unique<TfrmInventario_Deletar_Item>(t.janela.get());
        janela->show();
        QVERIFY(QTest::qWaitForWindowExposed(janela.get()));
        const QString acoes = Acoes(janela.get());
        QVERIFY2(acoes.contains(QLatin1String("_NET_WM_ACTION_CLOSE")), qPrintable(acoes));
        // The substring "MAXIMIZE" covers both _NET_WM_ACTION_MAXIMIZE_HORZ and
        // _NET_WM_ACTION_MAXIMIZE_VERT, so neither may be offered.
        QVERIFY2(!acoes.contains(QLatin1String("MAXIMIZE")), qPrintable(acoes));
        // Equal minimum and maximum sizes pin the window's size in both directions.
        QCOMPARE(janela->minimumSize(), janela->maximumSize());
    }
};

QTEST_MAIN(TstJanelasFixas)
#include "tst_janelas_fixas.moc"
