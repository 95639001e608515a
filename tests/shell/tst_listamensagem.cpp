// The message with a list: what the dialog shows, how it closes, and what a
// responder is asked in its place.

#include "Bipe.h"
#include "ListaMensagem.h"
#include "Mensagens.h"
#include "RespondedorRoteirizado.h"

#include <QApplication>
#include <QHeaderView>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QTableWidget>
#include <QTimer>
#include <QtTest>

namespace {

const QStringList Colunas{QStringLiteral("Linha"), QStringLiteral("Texto"), QStringLiteral("Mensagem")};
const QList<QStringList> Linhas{
    {QStringLiteral("3"), QStringLiteral("x*12345"), QStringLiteral("Quantidade informada com erros!")},
    {QStringLiteral("5"), QStringLiteral("NADA"), QStringLiteral("Item não encontrado! \rTente novamente a leitura!")},
};

QStringList Cabecalhos(const QTableWidget *tabela)
{
    QStringList nomes;
    for (int c = 0; c < tabela->columnCount(); ++c)
        nomes << tabela->horizontalHeaderItem(c)->text();
    return nomes;
}

} // namespace

class TstListaMensagem : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase() { TBipe::SetAtivo(false); }

    // Every entry in its row and column; a message's line breaks do not cut
    // the row, and its whole text stays at hand.
    void mostraALista()
    {
        TListaMensagem d(QStringLiteral("Atenção !"), QIcon(), QStringLiteral("2 linha(s) recusada(s):"), Colunas, Linhas);
        QCOMPARE(d.windowTitle(), QStringLiteral("Atenção !"));
        QCOMPARE(d.lbl_Texto_Mensagem->text(), QStringLiteral("2 linha(s) recusada(s):"));
        QCOMPARE(Cabecalhos(d.tbl_Lista), Colunas);
        QCOMPARE(d.tbl_Lista->rowCount(), 2);
        QCOMPARE(d.tbl_Lista->item(0, 0)->text(), QStringLiteral("3"));
        QCOMPARE(d.tbl_Lista->item(0, 1)->text(), QStringLiteral("x*12345"));
        QCOMPARE(d.tbl_Lista->item(1, 2)->text(), QStringLiteral("Item não encontrado! Tente novamente a leitura!"));
        QCOMPARE(d.tbl_Lista->item(1, 2)->toolTip(), Linhas.at(1).at(2));
        QCOMPARE(d.tbl_Lista->editTriggers(), QAbstractItemView::NoEditTriggers);
        // The columns are as wide as their texts.
        QVERIFY(d.tbl_Lista->columnWidth(2) >= d.fontMetrics().horizontalAdvance(d.tbl_Lista->item(1, 2)->text()));
    }

    void fecha_data()
    {
        QTest::addColumn<QString>("acao");
        QTest::addColumn<bool>("fecha");
        QTest::newRow("Esc") << QStringLiteral("Esc") << true;
        QTest::newRow("Alt+O") << QStringLiteral("Alt+O") << true;
        QTest::newRow("clique no Ok") << QStringLiteral("clique") << true;
        // A scanner's Enter must not close the list unread.
        QTest::newRow("Enter") << QStringLiteral("Return") << false;
    }
    void fecha()
    {
        QFETCH(QString, acao);
        QFETCH(bool, fecha);
        TListaMensagem d(QStringLiteral("Atenção !"), QIcon(), QStringLiteral("Texto"), Colunas, Linhas);
        d.show();
        QApplication::setActiveWindow(&d);
        QVERIFY(QTest::qWaitForWindowActive(&d));
        if (acao == QLatin1String("clique")) {
            QTest::mouseClick(d.btn_Ok, Qt::LeftButton);
        } else {
            const QKeyCombination tecla = QKeySequence(acao)[0];
            QTest::keyClick(QApplication::focusWidget(), tecla.key(), tecla.keyboardModifiers());
        }
        QCOMPARE(QTest::qWaitFor([&d] { return !d.isVisible(); }, 300), fecha);
    }

    // With a responder set it is asked with the text, the columns and the
    // rows, and nothing is shown.
    void respondedorRecebeALista()
    {
        TRespondedorRoteirizado respostas;
        TMensagens::MSG_Lista(QStringLiteral("Resumo"), MsAtencao, Colunas, Linhas);
        QCOMPARE(respostas.Pedidos().size(), size_t(1));
        const TPedidoMensagem &p = respostas.Pedidos().front();
        QCOMPARE(p.Tipo, MsAtencao);
        QCOMPARE(p.Texto, QStringLiteral("Resumo"));
        QCOMPARE(p.Botoes, (TMsgBotoes{BtOk}));
        QCOMPARE(p.Colunas, Colunas);
        QCOMPARE(p.Linhas, Linhas);
        QVERIFY(!QApplication::activeModalWidget());
    }

    // Without one the dialog comes up modal with the kind's caption.
    void semRespondedorMostraODialogo()
    {
        QString titulo;
        int linhas = -1;
        QTimer::singleShot(0, [&] {
            QPointer<TListaMensagem> d = qobject_cast<TListaMensagem *>(QApplication::activeModalWidget());
            QVERIFY(d);
            titulo = d->windowTitle();
            linhas = d->tbl_Lista->rowCount();
            d->reject();
        });
        TMensagens::MSG_Lista(QStringLiteral("Resumo"), MsInformacao, Colunas, Linhas);
        QCOMPARE(titulo, QStringLiteral("Informação !"));
        QCOMPARE(linhas, 2);
    }
};

QTEST_MAIN(TstListaMensagem)
#include "tst_listamensagem.moc"
