// The count window shows the lines handhelds and other stations store
// within two seconds, without F5, and keeps the selected line and the
// scroll position.

#include "JanelaTeste.h"
#include "DBGrid.h"
#include "TavoVerify.h"

#include <QScrollBar>
#include <QTableView>
#include <QtTest>

namespace {

// Shared by the count and all its lines, so every line belongs to the count the window opens.
const QDate Dia(2014, 5, 15);
const QString Numero = QStringLiteral("000010");

} // namespace

class TstAcompanhamento : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase() { TAVO_EXIGIR_BANCO(); }

    void linhasDeForaAparecem()
    {
        TJanelaTeste t;
        t.unidade.AdicionarEmpresa(QStringLiteral("001"), QStringLiteral("LOJA CENTRO"));
        t.unidade.AdicionarContagem(TContagemTeste(Numero, QStringLiteral("001"), Dia));
        // 200 lines make the grid tall enough to scroll.
        for (int i = 1; i <= 200; ++i)
            t.unidade.AdicionarLinha(TLinhaTeste(Numero, i, QStringLiteral("001"), Dia, QStringLiteral("I%1").arg(i), 1));
        TfrmTavoInventario &janela = t.Abrir(QStringLiteral("001"));
        janela.resize(1000, 600);
        TTable *lin = DM->tb_Tab_invi;
        QCOMPARE(lin->RecordCount(), 200);
        lin->First();
        // Selects the 121st line, well below the top, so a refresh that reset the selection would
        // be caught.
        for (int i = 0; i < 120; ++i)
            lin->Next();
        const qint64 selecionada = lin->CurrentRecordId();
        QScrollBar *rolagem = janela.gdTab_InvI->View()->verticalScrollBar();
        // The scroll bar gets its range only once the grid is laid out, so the test waits for it
        // before scrolling.
        QTRY_VERIFY(rolagem->maximum() > 50);
        rolagem->setValue(40);

        // A handheld stores a line and removes another, through its own connection.
        t.unidade.AdicionarLinha(TLinhaTeste(Numero, 201, QStringLiteral("001"), Dia, QStringLiteral("NOVO"), 3));
        // 2000 ms is the two-second limit the window promises.
        QTRY_COMPARE_WITH_TIMEOUT(lin->RecordCount(), 201, 2000);
        QCOMPARE(lin->CurrentRecordId(), selecionada);
        QCOMPARE(rolagem->value(), 40);

        TBackend &b = t.unidade.Sessao().Backend();
        // The change goes through the fixture's own session rather than DM's, so the window can
        // learn of it only by refreshing.
        b.Execute({QStringLiteral("UPDATE %1 SET \"Quantidade\" = 7 WHERE \"Codigo do Item\" = 'I1'")
                       .arg(b.Dialect().TableRef(QStringLiteral("N_ESTOQUE"), QStringLiteral("TAB_INVI"))),
                   {}});
        // Row 0 holds item I1, the line with sequence 1.
        QTRY_COMPARE_WITH_TIMEOUT(lin->RowValue(0, lin->FieldByName(QStringLiteral("Quantidade"))->Index()).toDouble(), 7.0, 2000);
        QCOMPARE(lin->CurrentRecordId(), selecionada);
    }
};

QTEST_MAIN(TstAcompanhamento)
#include "tst_acompanhamento.moc"
