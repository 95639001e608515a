#include "TAtalhosJanela.h"

#include <QAction>
#include <QLineEdit>
#include <QShortcut>
#include <QTest>
#include <QVBoxLayout>

// A window's commands take their keys from an edit box, which would keep
// Ctrl+Z or Ctrl+A for its own undo, also for shortcuts made after the
// window has seen keys.
class TstAtalhosJanela : public QObject
{
    Q_OBJECT

private slots:
    void windowCommandsWinOverTheEditBox();
};

void TstAtalhosJanela::windowCommandsWinOverTheEditBox()
{
    QWidget janela;
    auto *layout = new QVBoxLayout(&janela);
    auto *caixa = new QLineEdit(&janela);
    auto *painel = new QWidget(&janela);
    layout->addWidget(caixa);
    layout->addWidget(painel);
    new TAtalhosJanela(&janela);
    auto *desfazer = new QAction(&janela);
    desfazer->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_Z));
    janela.addAction(desfazer);
    int desfeitos = 0;
    connect(desfazer, &QAction::triggered, [&] { ++desfeitos; });
    janela.show();
    QVERIFY(QTest::qWaitForWindowActive(&janela));
    caixa->setFocus();
    caixa->setText(QStringLiteral("123"));

    QTest::keyClick(caixa, Qt::Key_Z, Qt::ControlModifier);
    QCOMPARE(desfeitos, 1);
    QCOMPARE(caixa->text(), QStringLiteral("123"));

    // A shortcut made now, deep in the window, wins as well.
    auto *interno = new QWidget(painel);
    interno->show();
    auto *tudo = new QShortcut(QKeySequence(Qt::CTRL | Qt::Key_A), interno);
    tudo->setContext(Qt::WindowShortcut);
    int tudos = 0;
    connect(tudo, &QShortcut::activated, [&] { ++tudos; });
    QTest::keyClick(caixa, Qt::Key_A, Qt::ControlModifier);
    QCOMPARE(tudos, 1);

    // Gone or disabled, the key is the box's again.
    delete tudo;
    caixa->deselect();
    QTest::keyClick(caixa, Qt::Key_A, Qt::ControlModifier);
    QVERIFY(caixa->hasSelectedText());
    desfazer->setEnabled(false);
    QTest::keyClick(caixa, Qt::Key_Delete);
    QTest::keyClick(caixa, Qt::Key_Z, Qt::ControlModifier);
    QCOMPARE(desfeitos, 1);
    QCOMPARE(caixa->text(), QStringLiteral("123"));
}

QTEST_MAIN(TstAtalhosJanela)
#include "tst_atalhosjanela.moc"
