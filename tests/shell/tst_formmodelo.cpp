/*
 * Qt Test cases for the form template TformModelo and its search descendant TfrmModeloBusca. They
 * check the fixed window size, the toolkit texts translated when a form is built, the ribbon
 * colour read from TavoQuadrel.ini each time a form is shown, Enter and Esc moving the focus
 * between controls, the search and close commands, and where the grid sits between the options bar
 * and the status bar. initTestCase points TAVO_DIR_APLICACAO at a temporary folder, and Gravar_Cor
 * writes the ini file there. The colour test depends on the forms reading that file, and cleanup
 * deletes it after each test function so one test's colour does not reach the next.
 */
#include "FormModelo.h"
#include "ModeloBusca.h"

#include "DBGrid.h"
#include "TImageButton.h"
#include "TRibbon.h"
#include "TRibbonBar.h"
#include "TStatusBar.h"
#include "TextosToolkit.h"

#include <QAction>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QVBoxLayout>

#include <memory>

namespace {

// A descendant with two edit boxes and a default button, as a dialog of the
// program would lay them out.
class TFormTeste : public TformModelo
{
public:
    // These members are initialised before the constructor body runs, so the layout built there
    // can already add them. Each one has Cliente() as its parent.
    QLineEdit *primeiro = new QLineEdit(Cliente());
    QLineEdit *segundo = new QLineEdit(Cliente());
    QPushButton *botao = new QPushButton(QStringLiteral("OK"), Cliente());

    TFormTeste()
    {
        // The layout belongs to Cliente(). The tab order runs top to bottom: primeiro, segundo,
        // botao.
        auto *layout = new QVBoxLayout(Cliente());
        layout->addWidget(primeiro);
        layout->addWidget(segundo);
        layout->addWidget(botao);
        // The button is the default one, so the Enter tests show that Enter in an edit box moves
        // the focus instead of pressing it.
        botao->setDefault(true);
        // A click accepts the dialog, which hides it and sets result() to Accepted, as
        // Enter_em_botao_clica_uma_vez expects.
        connect(botao, &QPushButton::clicked, this, &QDialog::accept);
    }
};

// Replaces the search with a counter, so a test can read how many times the search command ran.
class TBuscaTeste : public TfrmModeloBusca
{
public:
    int Buscas = 0;

protected:
    void act_BuscarExecute() override { ++Buscas; }
};

} // namespace

class TstFormModelo : public QObject
{
    Q_OBJECT

private:
    QTemporaryDir fDir;

    // Truncate replaces what an earlier call wrote, leaving one COLOR entry in the RIBBON section.
    // If the open fails, QVERIFY returns from this helper only, and the calling test carries on.
    void Gravar_Cor(const QByteArray &cor)
    {
        QFile arquivo(fDir.filePath(QStringLiteral("TavoQuadrel.ini")));
        QVERIFY(arquivo.open(QIODevice::WriteOnly | QIODevice::Truncate));
        arquivo.write("[RIBBON]\r\nCOLOR=" + cor + "\r\n");
    }

private slots:
    void initTestCase();
    void cleanup();
    void Tamanho_fixo_data();
    void Tamanho_fixo();
    void Textos_traduzidos_ao_criar();
    void Cor_lida_a_cada_exibicao();
    void Enter_e_Esc_entre_controles();
    void Enter_em_botao_clica_uma_vez();
    void Buscar_e_Fechar();
    void Grade_abaixo_da_barra();
    void Limpar_Barra_Opcoes();
};

void TstFormModelo::initTestCase()
{
    QVERIFY(fDir.isValid());
    // This is set before any form is built, so every form in the run uses the temporary folder.
    qputenv("TAVO_DIR_APLICACAO", fDir.path().toLocal8Bit());
}

void TstFormModelo::cleanup()
{
    // Runs after each test function. Cor_lida_a_cada_exibicao also calls it directly to remove the
    // file in the middle of a test.
    QFile::remove(fDir.filePath(QStringLiteral("TavoQuadrel.ini")));
}

void TstFormModelo::Tamanho_fixo_data()
{
    QTest::addColumn<bool>("busca");
    QTest::addColumn<QSize>("tamanho");
    QTest::addColumn<QString>("titulo");
    // Each row gives the size to the constructor. The expected title is the form's name without
    // its leading T.
    QTest::newRow("modelo") << false << QSize(694, 423) << QStringLiteral("formModelo");
    QTest::newRow("modelo 447x165") << false << QSize(447, 165) << QStringLiteral("formModelo");
    QTest::newRow("busca 700x423") << true << QSize(700, 423) << QStringLiteral("frmModeloBusca");
}

void TstFormModelo::Tamanho_fixo()
{
    QFETCH(bool, busca);
    QFETCH(QSize, tamanho);
    QFETCH(QString, titulo);
    // Both kinds are held through the base type, so one set of checks covers either constructor.
    std::unique_ptr<TformModelo> form;
    if (busca)
        form = std::make_unique<TfrmModeloBusca>(nullptr, nullptr, nullptr, tamanho);
    else
        form = std::make_unique<TformModelo>(nullptr, tamanho);

    QCOMPARE(form->windowTitle(), titulo);
    // The minimum and maximum both equal the given size, so the window cannot be resized.
    QCOMPARE(QSize(form->MinWidth(), form->MinHeight()), tamanho);
    QCOMPARE(QSize(form->MaxWidth(), form->MaxHeight()), tamanho);
    QVERIFY(!(form->windowFlags() & Qt::WindowMaximizeButtonHint));
    QVERIFY(form->windowFlags() & Qt::WindowMinimizeButtonHint);

    form->show();
    QVERIFY(QTest::qWaitForWindowExposed(form.get()));
    QCOMPARE(form->size(), tamanho);
    // A resize larger (+200 x +100) and a resize smaller (−100 x −50) both leave the size
    // unchanged.
    form->resize(tamanho + QSize(200, 100));
    QCOMPARE(form->size(), tamanho);
    form->resize(tamanho - QSize(100, 50));
    QCOMPARE(form->size(), tamanho);
    // The short wait lets the window system act on the maximise request before the state and the
    // size are checked.
    form->showMaximized();
    QTest::qWait(20);
    QVERIFY(!form->isMaximized());
    QCOMPARE(form->size(), tamanho);
}

void TstFormModelo::Textos_traduzidos_ao_criar()
{
    // Restaurar brings back the untranslated table, so "Today" comes back as it is. Building any
    // TformModelo then installs "hoje".
    TTextosToolkit::Restaurar();
    QCOMPARE(TTextosToolkit::Texto(QStringLiteral("Today")), QStringLiteral("Today"));
    TformModelo form;
    QCOMPARE(TTextosToolkit::Texto(QStringLiteral("Today")), QStringLiteral("hoje"));
}

void TstFormModelo::Cor_lida_a_cada_exibicao()
{
    Gravar_Cor("Silver");
    TfrmModeloBusca form;
    // The ini file already says Silver, yet the scheme is still Blue: the colour is read when the
    // form is shown, not when it is built.
    QCOMPARE(form.dxRibbon->ColorScheme(), QStringLiteral("Blue")); // until shown

    form.show();
    QCOMPARE(form.dxRibbon->ColorScheme(), QStringLiteral("Silver"));
    form.hide();

    Gravar_Cor("Black");
    form.show();
    QCOMPARE(form.dxRibbon->ColorScheme(), QStringLiteral("Black"));
    form.hide();

    // a name the ribbon does not know is handed over as it is
    Gravar_Cor("Rosa");
    form.show();
    QCOMPARE(form.dxRibbon->ColorScheme(), QStringLiteral("Rosa"));
    form.hide();

    // With no ini file, the next show falls back to Blue.
    cleanup();
    form.show();
    QCOMPARE(form.dxRibbon->ColorScheme(), QStringLiteral("Blue"));
}

void TstFormModelo::Enter_e_Esc_entre_controles()
{
    // Return and keypad Enter move to the next edit box and Esc moves to the previous one. None of
    // them closes the form.
    TFormTeste form;
    QSignalSpy clicado(form.botao, &QPushButton::clicked);
    QSignalSpy rejeitado(&form, &QDialog::rejected);
    form.show();
    form.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&form));
    form.primeiro->setFocus();

    QTest::keyClick(form.primeiro, Qt::Key_Return);
    QCOMPARE(QApplication::focusWidget(), form.segundo);
    QTest::keyClick(form.segundo, Qt::Key_Escape);
    QCOMPARE(QApplication::focusWidget(), form.primeiro);
    QTest::keyClick(form.primeiro, Qt::Key_Enter); // keypad Enter
    QCOMPARE(QApplication::focusWidget(), form.segundo);

    QVERIFY(form.isVisible());
    QCOMPARE(rejeitado.count(), 0);
    QCOMPARE(clicado.count(), 0); // the default button is not pressed from an edit box
}

void TstFormModelo::Enter_em_botao_clica_uma_vez()
{
    TFormTeste form;
    QSignalSpy clicado(form.botao, &QPushButton::clicked);
    form.show();
    form.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&form));
    form.botao->setFocus();

    // Return on the focused default button fires clicked once, and the accept connected in
    // TFormTeste closes the form as Accepted.
    QTest::keyClick(form.botao, Qt::Key_Return);
    QCOMPARE(clicado.count(), 1);
    QVERIFY(!form.isVisible());
    QCOMPARE(form.result(), int(QDialog::Accepted));
}

void TstFormModelo::Buscar_e_Fechar()
{
    TBuscaTeste form;
    // The captions carry & accelerators, and both actions have an icon.
    QCOMPARE(form.act_Buscar->text(), QStringLiteral("&Buscar"));
    QCOMPARE(form.act_Fechar->text(), QStringLiteral("&Fechar"));
    QVERIFY(!form.act_Buscar->icon().isNull());
    QVERIFY(!form.act_Fechar->icon().isNull());
    form.show();
    QVERIFY(QTest::qWaitForWindowExposed(&form));

    // Two clicks run the override twice, and searching leaves the form open.
    form.dxBtn_Buscar->click();
    form.dxBtn_Buscar->click();
    QCOMPARE(form.Buscas, 2);
    QVERIFY(form.isVisible());

    // Fechar rejects the form without running the search.
    form.dxBtn_Fechar->click();
    QVERIFY(!form.isVisible());
    QCOMPARE(form.result(), int(QDialog::Rejected));
    QCOMPARE(form.Buscas, 2);
}

void TstFormModelo::Grade_abaixo_da_barra()
{
    TfrmModeloBusca form;
    form.show();
    QVERIFY(QTest::qWaitForWindowExposed(&form));

    // The ribbon and the status bar have fixed heights of 24 and 23 pixels.
    QCOMPARE(form.dxRibbon->height(), 24);
    QCOMPARE(form.dxStatusBar->height(), 23);
    QCOMPARE(form.dxBarOpcoes->Caption(), QStringLiteral("Opções"));
    QCOMPARE(form.dxBarOpcoes->Buttons(), (QList<TImageButton *>{form.dxBtn_Buscar, form.dxBtn_Fechar}));
    QVERIFY(form.dxCContIt_Imagem->isVisible());
    QVERIFY(form.cxGrid->FilterRowVisible());

    // All three rectangles are mapped to the form's coordinates. QRect::bottom() is top + height −
    // 1, so grade.bottom() + 1 == status.top() means the grid touches the status bar with no gap.
    const QRect barra(form.dxBarOpcoes->mapTo(&form, QPoint(0, 0)), form.dxBarOpcoes->size());
    const QRect grade(form.cxGrid->mapTo(&form, QPoint(0, 0)), form.cxGrid->size());
    const QRect status(form.dxStatusBar->mapTo(&form, QPoint(0, 0)), form.dxStatusBar->size());
    QVERIFY(grade.top() > barra.bottom());
    QCOMPARE(grade.bottom() + 1, status.top());
    QCOMPARE(grade.width(), form.width());
}

void TstFormModelo::Limpar_Barra_Opcoes()
{
    TBuscaTeste form;
    QLabel *imagem = form.dxCContIt_Imagem;
    // The two button pointers are set to null and the bar is emptied, but the bar's caption and
    // the image label are kept. The test checks that the label pointer is the same before and
    // after.
    form.Limpar_Barra_Opcoes();
    QCOMPARE(form.dxBtn_Buscar, nullptr);
    QCOMPARE(form.dxBtn_Fechar, nullptr);
    QVERIFY(form.dxBarOpcoes->Buttons().isEmpty());
    QCOMPARE(form.dxBarOpcoes->Caption(), QStringLiteral("Opções"));

    // the descendant's own button still runs the template's command
    TImageButton *buscar = form.dxBarOpcoes->AddLargeButton(form.act_Buscar);
    form.show();
    QVERIFY(QTest::qWaitForWindowExposed(&form));
    QCOMPARE(form.dxCContIt_Imagem, imagem);
    QVERIFY(imagem->isVisible());
    buscar->click();
    QCOMPARE(form.Buscas, 1);
}

QTEST_MAIN(TstFormModelo)
#include "tst_formmodelo.moc"
