// What the count window shows the operator at a glance: its pictures, which
// commands can be used, where the focus is, a whole month in the calendar.

#include "JanelaTeste.h"

#include "BancoTeste.h"
#include "ImagensComandos.h"
#include "TDBDateEdit.h"
#include "TDBLookupComboBox.h"
#include "TDateCalendar.h"
#include "TImageButton.h"
#include "TRibbon.h"

#include <QAction>
#include <QApplication>
#include <QLabel>
#include <QPushButton>
#include <QTableView>
#include <QtTest>

namespace {

struct TAparenciaTeste : TJanelaTeste
{
    explicit TAparenciaTeste(const QString &empresa = QStringLiteral("001"))
    {
        unidade.AdicionarEmpresa(QStringLiteral("001"), QStringLiteral("LOJA CENTRO"));
        unidade.AdicionarParametro(QStringLiteral("001"), QStringLiteral("S"));
        unidade.AdicionarContagem(TContagemTeste(QStringLiteral("000010"), QStringLiteral("001"), QDate(2014, 5, 15)));
        Abrir(empresa);
        janela->activateWindow();
        QApplication::setActiveWindow(janela.get());
    }
};

// How much of a picture is drawn, and whether any of it is coloured.
struct TTinta
{
    qint64 Opacidade = 0;
    bool Colorida = false;
};

TTinta Tinta(const QPixmap &imagem)
{
    TTinta t;
    const QImage i = imagem.toImage().convertToFormat(QImage::Format_ARGB32);
    for (int y = 0; y < i.height(); ++y)
        for (int x = 0; x < i.width(); ++x) {
            const QColor c = QColor::fromRgba(i.pixel(x, y));
            t.Opacidade += c.alpha();
            t.Colorida = t.Colorida || (c.alpha() > 0 && c.hsvSaturation() > 0);
        }
    return t;
}

} // namespace

class TstAparencia : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        TAVO_EXIGIR_BANCO();
    }

    void cleanup()
    {
        qunsetenv("TAVO_DIR_APLICACAO");
    }

    void imagemDoCodigoDeBarras()
    {
        qputenv("TAVO_DIR_APLICACAO", TAVO_FONTES_DIR);
        TAparenciaTeste t;
        const QImage esperada(QStringLiteral(TAVO_FONTES_DIR "/Imagens/CodigoBarras.png"));
        QVERIFY(!esperada.isNull());
        const QPixmap mostrada = t.janela->cxImgBar->pixmap();
        QCOMPARE(mostrada.toImage().convertToFormat(QImage::Format_ARGB32),
                 esperada.convertToFormat(QImage::Format_ARGB32));
        QVERIFY(!t.janela->cxImgBar->isEnabled());
    }

    // Every command button has a picture, so every caption stands on the
    // same line; a disabled command's picture is grey and faint.
    void imagensDosComandos()
    {
        TAparenciaTeste t;
        const QList<TImageButton *> botoes = t.janela->dxRibbon->findChildren<TImageButton *>();
        QVERIFY(botoes.size() >= 11);
        QVERIFY(botoes.contains(t.janela->dxlgbtn_Divergencias));
        for (TImageButton *botao : botoes) {
            const QIcon icone = botao->icon();
            const TTinta normal = Tinta(icone.pixmap(QSize(32, 32), QIcon::Normal));
            const TTinta desabilitada = Tinta(icone.pixmap(QSize(32, 32), QIcon::Disabled));
            const QString nome = botao->objectName();
            QVERIFY2(normal.Opacidade > 0, qPrintable(nome));
            QVERIFY2(desabilitada.Opacidade * 2 <= normal.Opacidade, qPrintable(nome));
            QVERIFY2(!desabilitada.Colorida, qPrintable(nome));
            // The caption goes under the picture's own height.
            QCOMPARE(icone.pixmap(QSize(32, 32)).size(), QSize(32, 32));
            QCOMPARE(icone.actualSize(QSize(32, 32)), QSize(32, 32));
            QCOMPARE(botao->height(), t.janela->dxlgbtn_Novo->height());
        }
        // The form a missing picture takes is no picture: its place is kept.
        QPixmap vazia(32, 32);
        vazia.fill(Qt::transparent);
        QCOMPARE(Tinta(ImagensComandos::Desabilitada(vazia)).Opacidade, 0);
    }

    // The mode switch focuses the company box; the box shows it.
    void empresaMostraOFoco()
    {
        TAparenciaTeste t{QString()};
        QVERIFY(QTest::qWaitForWindowActive(t.janela.get()));
        t.janela->act_Novo->trigger();
        TDBLookupComboBox *empresa = t.janela->cxdbcb_Codigo_Empresa;
        QTRY_VERIFY(empresa->hasFocus());
        const QImage comFoco = empresa->grab().toImage();
        t.janela->cxdbdate_Data_Inclusao->setFocus();
        QTRY_VERIFY(!empresa->hasFocus());
        QVERIFY(empresa->grab().toImage() != comFoco);
    }

    // A month of six weeks shows every week whole, above the Today button.
    void calendarioMostraAUltimaSemana()
    {
        TAparenciaTeste t;
        QVERIFY(QTest::qWaitForWindowActive(t.janela.get()));
        t.janela->act_Novo->trigger();
        TDBDateEdit *data = t.janela->cxdbdate_Data_Inclusao;
        QTRY_VERIFY(data->hasFocus());
        data->SetDate(QDate(2020, 5, 15)); // 1 May a Friday, 31 May a Sunday
        // The drop-down arrow at the box's right end.
        QTest::mouseClick(data, Qt::LeftButton, {}, QPoint(data->width() - 6, data->height() / 2));
        TDateCalendar *calendario = data->Calendar();
        QTRY_VERIFY(calendario->isVisible());
        auto *dias = calendario->findChild<QTableView *>();
        QVERIFY(dias);
        const int alturaTexto = dias->fontMetrics().height();
        for (int linha = 0; linha < dias->model()->rowCount(); ++linha) {
            const int topo = dias->rowViewportPosition(linha);
            const int altura = dias->rowHeight(linha);
            QVERIFY2(altura >= alturaTexto && topo + altura <= dias->viewport()->height() + 1,
                     qPrintable(QStringLiteral("linha %1: %2+%3 de %4").arg(linha).arg(topo).arg(altura)
                                    .arg(dias->viewport()->height())));
        }
        QVERIFY(calendario->TodayButton()->isVisible());
        QVERIFY(calendario->TodayButton()->geometry().top() >= dias->geometry().bottom());
        QTest::keyClick(calendario, Qt::Key_Escape);
    }
};

QTEST_MAIN(TstAparencia)
#include "tst_aparencia.moc"
