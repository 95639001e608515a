// Barcode reads, the stock card, count lines and their removal.

#include "JanelaTeste.h"

#include "BibDados.h"
#include "DataSource.h"
#include "Inventario_Deletar_Item.h"
#include "Query.h"
#include "TavoVerify.h"

#include <QAction>
#include <QLineEdit>
#include <QTimer>
#include <QtTest>

namespace {

// The count and every line share this date and number; the May 2014 date also picks which stock
// card a read looks up.
const QDate Dia(2014, 5, 15);
const QString Numero = QStringLiteral("000010");

// Company 001 reading barcodes, an open count dated May 2014 in Edicao.
struct TLeituraTeste : TJanelaTeste
{
    // flag is stored as the company's barcode-reading parameter; comParametro false leaves out the
    // parameter row entirely, which semLeituraDeBarras expects to disable reads just as flag "N"
    // does.
    explicit TLeituraTeste(const QString &flag = QStringLiteral("S"), bool comParametro = true)
    {
        unidade.AdicionarEmpresa(QStringLiteral("001"), QStringLiteral("LOJA CENTRO"));
        if (comParametro)
            unidade.AdicionarParametro(QStringLiteral("001"), flag);
        // "7891000100103" is a 13-character barcode, "789100010010" a 12-character one and "55555"
        // a barcode as short as an item code; item 99999 is added with the extra true flag and is
        // the one the "inativo" row expects to be refused.
        unidade.AdicionarItem(QStringLiteral("12345"), QStringLiteral("CANETA AZUL"), QStringLiteral("UN"),
                              QStringLiteral("7891000100103"));
        unidade.AdicionarItem(QStringLiteral("A1"), QStringLiteral("CADERNO"), QStringLiteral("PC"),
                              QStringLiteral("789100010010"));
        unidade.AdicionarItem(QStringLiteral("B2"), QStringLiteral("BORRACHA"), QStringLiteral("UN"), QStringLiteral("55555"));
        unidade.AdicionarItem(QStringLiteral("99999"), QStringLiteral("LAPIS VELHO"), QStringLiteral("UN"),
                              QStringLiteral("7890000000001"), true);
        // Every item gets a May 2014 balance (quantity 4, total cost 10, last cost 1) and an
        // ESTQPRM record, so reading them never raises the missing-card warning that
        // fichaDeEstoqueAusente tests.
        for (const char *item : {"12345", "A1", "B2", "99999"}) {
            unidade.AdicionarSaldo(QStringLiteral("001"), QString::fromLatin1(item), 2014, 5, 4.0, 10.0, 1.0);
            unidade.AdicionarEstqPrm(QStringLiteral("001"), QString::fromLatin1(item));
        }
        unidade.AdicionarContagem(TContagemTeste(Numero, QStringLiteral("001"), Dia));
        // The count is put in Edicao before any read, as the reading tests expect lines to be
        // stored.
        Abrir(QStringLiteral("001"));
        janela->act_Alterar->trigger();
    }

    void Ler(const QString &texto)
    {
        // A read is the text typed into the barcode box followed by Return, as a scanner sends it.
        janela->cxedt_Cod_Barras->setText(texto);
        QTest::keyClick(janela->cxedt_Cod_Barras, Qt::Key_Return);
    }

    void Linha(int sequencia, const char *item, double quantidade)
    {
        unidade.AdicionarLinha(TLinhaTeste(Numero, sequencia, QStringLiteral("001"), Dia, QString::fromLatin1(item), quantidade));
    }
};

// Lines 12345, 3 of A1 and B2, the second one selected in the list.
void TresLinhasASegundaSelecionada(TLeituraTeste &t)
{
    t.Ler(QStringLiteral("12345"));
    t.Ler(QStringLiteral("3*A1"));
    t.Ler(QStringLiteral("B2"));
    DM->tb_Tab_invi->First();
    DM->tb_Tab_invi->Next();
}

} // namespace

class TstLeitura : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        TAVO_EXIGIR_BANCO();
    }

    void leitura_data()
    {
        QTest::addColumn<QString>("texto");
        QTest::addColumn<QStringList>("linhas");
        QTest::addColumn<QStringList>("mensagens");
        QTest::addColumn<QString>("caixa"); // what stays in the box afterwards
        const QStringList nada;
        // The expected texts must match character for character, including the carriage return
        // inside this message.
        const QString naoAchado = QStringLiteral("Item não encontrado! \rTente novamente a leitura!");
        const QString erroQtd = QStringLiteral("Quantidade informada com erros!");
        // Each expected line is "sequence:item:quantity", with the quantity written with a decimal
        // comma, e.g. "1:12345:2,5".
        QTest::newRow("código do item") << QStringLiteral("12345") << QStringList{QStringLiteral("1:12345:1")} << nada << QString();
        QTest::newRow("código de barras de 13") << QStringLiteral("7891000100103") << QStringList{QStringLiteral("1:12345:1")} << nada
                                                << QString();
        // Twelve characters match no item code here, so the item is found only through its
        // barcode; likewise "55555" is no item code and resolves to B2 through its barcode.
        QTest::newRow("12 caracteres só pelo código de barras") << QStringLiteral("789100010010")
                                                                << QStringList{QStringLiteral("1:A1:1")} << nada << QString();
        QTest::newRow("5 caracteres caem no código de barras") << QStringLiteral("55555") << QStringList{QStringLiteral("1:B2:1")}
                                                               << nada << QString();
        QTest::newRow("quantidade") << QStringLiteral("3*12345") << QStringList{QStringLiteral("1:12345:3")} << nada << QString();
        QTest::newRow("vírgula decimal") << QStringLiteral("2,5*12345") << QStringList{QStringLiteral("1:12345:2,5")} << nada
                                         << QString();
        // Rejected quantities keep the read in the box so it can be corrected, whereas a stored
        // line empties it.
        QTest::newRow("ponto decimal é erro") << QStringLiteral("2.5*12345") << nada << QStringList{erroQtd}
                                              << QStringLiteral("2.5*12345");
        QTest::newRow("quantidade vazia") << QStringLiteral("*12345") << nada << QStringList{erroQtd} << QStringLiteral("*12345");
        QTest::newRow("quantidade letra") << QStringLiteral("A*12345") << nada << QStringList{erroQtd} << QStringLiteral("A*12345");
        QTest::newRow("zero") << QStringLiteral("0*12345") << nada
                              << QStringList{QStringLiteral("A quantidade não pode ser igual a 0(zero)!")} << QStringLiteral("0*12345");
        const QString zero = QStringLiteral("A quantidade não pode ser igual a 0(zero)!");
        // Infinite, NaN and overflowing quantities ("1E999" exceeds a double) are reported as
        // quantity errors.
        for (const char *texto : {"INF*12345", "-INF*12345", "NAN*12345", "1E999*12345"})
            QTest::newRow(texto) << QString::fromLatin1(texto) << nada << QStringList{erroQtd} << QString::fromLatin1(texto);
        // Quantities below a thousandth in magnitude, including the subnormal 1E-320 and negative
        // zero, count as zero, while 0,001 in the next row is the smallest that is stored.
        for (const char *texto : {"1E-320*12345", "0,0009*12345", "-0,0001*12345", "-0*12345"})
            QTest::newRow(texto) << QString::fromLatin1(texto) << nada << QStringList{zero} << QString::fromLatin1(texto);
        QTest::newRow("a milésima conta") << QStringLiteral("0,001*12345") << QStringList{QStringLiteral("1:12345:0,001")} << nada
                                          << QString();
        // These unresolvable codes give the not-found message and, unlike quantity errors, leave
        // the box empty.
        QTest::newRow("dois asteriscos") << QStringLiteral("2*3*12345") << nada << QStringList{naoAchado} << QString();
        QTest::newRow("código vazio") << QStringLiteral("2*") << nada << QStringList{naoAchado} << QString();
        QTest::newRow("desconhecido") << QStringLiteral("00000") << nada << QStringList{naoAchado} << QString();
        QTest::newRow("inativo") << QStringLiteral("99999") << nada
                                 << QStringList{QStringLiteral("Este item: \r\n99999\r\nLAPIS VELHO\r\n\r\n esta inativo !")}
                                 << QString();
    }

    void leitura()
    {
        QFETCH(QString, texto);
        QFETCH(QStringList, linhas);
        QFETCH(QStringList, mensagens);
        QFETCH(QString, caixa);
        TLeituraTeste t;
        t.Ler(texto);
        // Each read is checked three ways: the stored lines, the messages shown, and what stays in
        // the box.
        QCOMPARE(t.Linhas(), linhas);
        QCOMPARE(t.Textos(), mensagens);
        QCOMPARE(t.janela->cxedt_Cod_Barras->text(), caixa);
    }

    void semLeituraDeBarras_data()
    {
        QTest::addColumn<QString>("flag");
        QTest::addColumn<bool>("comParametro");
        QTest::newRow("flag N") << QStringLiteral("N") << true;
        QTest::newRow("sem parâmetro") << QStringLiteral("S") << false;
    }

    void semLeituraDeBarras()
    {
        QFETCH(QString, flag);
        QFETCH(bool, comParametro);
        // Without reading enabled the read does nothing at all: no line, no message asked, and the
        // text stays in the box.
        TLeituraTeste t(flag, comParametro);
        t.Ler(QStringLiteral("12345"));
        QVERIFY(t.Linhas().isEmpty());
        QVERIFY(t.respostas.Pedidos().empty());
        QCOMPARE(t.janela->cxedt_Cod_Barras->text(), QStringLiteral("12345"));
    }

    void leiturasNumeradasEmOrdem()
    {
        TLeituraTeste t;
        t.Ler(QStringLiteral("12345"));
        t.Ler(QStringLiteral("A1"));
        t.Ler(QStringLiteral("2*12345"));
        // The same item read twice gives two separate lines, numbered in read order, rather than
        // one merged quantity.
        QCOMPARE(t.Linhas(), (QStringList{QStringLiteral("1:12345:1"), QStringLiteral("2:A1:1"), QStringLiteral("3:12345:2")}));
        QCOMPARE(DM->tb_Tab_invi->RecordCount(), 3);
        QVERIFY(t.janela->act_Excluir_Item->isEnabled());
        // The line carries the item master's barcode, unit and description.
        DM->tb_Tab_invi->First();
        // A line read by item code still carries the item master's barcode, unit and description.
        QCOMPARE(DM->tb_Tab_invi->FieldByName(QStringLiteral("Codigo de Barras"))->AsString(), QStringLiteral("7891000100103"));
        QCOMPARE(DM->tb_Tab_invi->FieldByName(QStringLiteral("Unidade"))->AsString(), QStringLiteral("UN"));
        QCOMPARE(DM->tb_Tab_invi->FieldByName(QStringLiteral("Descricao do Item"))->AsString(), QStringLiteral("CANETA AZUL"));
        QCOMPARE(DM->tb_Tab_invi->FieldByName(QStringLiteral("Data_Inclusao"))->AsDate(), Dia);
    }

    void custoUnitario_data()
    {
        QTest::addColumn<QVariant>("saldo");
        QTest::addColumn<QVariant>("custoTotal");
        QTest::addColumn<QVariant>("ultimo");
        QTest::addColumn<double>("custo");
        // The unit cost is the total cost over the quantity to three decimals: 10 / 4 = 2.5 and 10
        // / 3 = 3.333; with no quantity the last cost is used, 7.12345 giving 7.123; all zeros or
        // empty card fields give 0.
        QTest::newRow("média") << QVariant(4.0) << QVariant(10.0) << QVariant(9.0) << 2.5;
        QTest::newRow("média cortada") << QVariant(3.0) << QVariant(10.0) << QVariant(9.0) << 3.333;
        QTest::newRow("sem saldo: último custo") << QVariant(0.0) << QVariant(5.0) << QVariant(7.12345) << 7.123;
        QTest::newRow("tudo zero") << QVariant(0.0) << QVariant(0.0) << QVariant(0.0) << 0.0;
        QTest::newRow("ficha vazia") << QVariant() << QVariant() << QVariant() << 0.0;
    }

    void custoUnitario()
    {
        QFETCH(QVariant, saldo);
        QFETCH(QVariant, custoTotal);
        QFETCH(QVariant, ultimo);
        QFETCH(double, custo);
        TLeituraTeste t;
        t.unidade.AdicionarItem(QStringLiteral("C3"), QStringLiteral("COLA"), QStringLiteral("UN"));
        t.unidade.AdicionarSaldo(QStringLiteral("001"), QStringLiteral("C3"), 2014, 5, saldo, custoTotal, ultimo);
        // C3 is added after the window opened, so the items table is refreshed for the read to
        // find it.
        DM->tb_Itens->Refresh();
        t.Ler(QStringLiteral("C3"));
        QCOMPARE(t.Linhas(), QStringList{QStringLiteral("1:C3:1")});
        QCOMPARE(DM->tb_Tab_invi->FieldByName(QStringLiteral("Custo Unitario"))->AsFloat(), custo);
        // A found card with any cost gives no message.
        QVERIFY(t.respostas.Pedidos().empty());
    }

    void fichaDeEstoqueAusente_data()
    {
        QTest::addColumn<bool>("temEstqPrm");
        QTest::newRow("nenhuma das duas") << false;
        QTest::newRow("só falta o mês") << true;
    }

    // D4 has only an April card, so the May 2014 count finds no card for its month; with
    // temEstqPrm false its ESTQPRM record is missing as well.
    void fichaDeEstoqueAusente()
    {
        QFETCH(bool, temEstqPrm);
        TLeituraTeste t;
        t.unidade.AdicionarItem(QStringLiteral("D4"), QStringLiteral("TESOURA"), QStringLiteral("UN"));
        if (temEstqPrm)
            t.unidade.AdicionarEstqPrm(QStringLiteral("001"), QStringLiteral("D4"));
        t.unidade.AdicionarSaldo(QStringLiteral("001"), QStringLiteral("D4"), 2014, 4, 1.0, 1.0, 1.0);
        DM->tb_Itens->Refresh();
        // Record counts taken before the read let the test check that exactly the missing records
        // are created.
        const int prm = t.unidade.Contar(QStringLiteral("N_ESTOQUE"), QStringLiteral("ESTQPRM"));
        const int saldos = t.unidade.Contar(QStringLiteral("N_ESTOQUE"), QStringLiteral("SDESTQ"));
        t.Ler(QStringLiteral("D4"));
        QCOMPARE(t.Textos(), QStringList{QStringLiteral("Não foi encontrada a ficha de estoque referente a 05/2014 !\r\n\r\n"
                                                        "Empresa | Item       \r\n"
                                                        "001     | D4         \r\n"
                                                        "Observacoes:\r\n"
                                                        "1. Talvez não foi executada a transferência de saldos do mês anterior\r\n"
                                                        "2. A ficha do item será criada com o saldo inicial igual a 0.\r\n")});
        // The missing card is reported as a warning, and the read still stores the line with a
        // cost of 0.
        QCOMPARE(t.respostas.Pedidos()[0].Tipo, MsAtencao);
        QCOMPARE(t.unidade.Contar(QStringLiteral("N_ESTOQUE"), QStringLiteral("ESTQPRM")), prm + (temEstqPrm ? 0 : 1));
        QCOMPARE(t.unidade.Contar(QStringLiteral("N_ESTOQUE"), QStringLiteral("SDESTQ")), saldos + 1);
        QCOMPARE(t.Linhas(), QStringList{QStringLiteral("1:D4:1")});
        QCOMPARE(DM->tb_Tab_invi->FieldByName(QStringLiteral("Custo Unitario"))->AsFloat(), 0.0);
        // The new card holds the count's year and month.
        TDados dados(QStringLiteral("N_ESTOQUE"),
                     QStringLiteral("select SdEstq.\"Ano Referencia\", SdEstq.\"Mes Referencia\" from \":N_ESTOQUE:SdEstq\" where "
                                    "(SdEstq.\"Codigo do Item\" = 'D4') and (SdEstq.\"Mes Referencia\" = '05')"));
        // Fields(0) is the year of the card created for month "05", which must be the count's
        // year.
        QCOMPARE(dados.GetDados()->Fields(0)->AsString(), QStringLiteral("2014"));
    }

    void remocaoPorQuantidade_data()
    {
        QTest::addColumn<QString>("leitura");
        QTest::addColumn<QStringList>("linhas");
        // Two lines exist, 1 with 2 and 2 with 5. Reading -5 drops the line of 5 whole; -3 drops
        // the line of 2 and takes 1 from the 5, leaving 4; -10 drops both and the remaining 3 is
        // discarded; remaining lines are renumbered from 1.
        QTest::newRow("5: a linha de 5 sai inteira") << QStringLiteral("-5*12345") << QStringList{QStringLiteral("1:12345:2")};
        QTest::newRow("3: a de 2 sai, a de 5 fica com 4") << QStringLiteral("-3*12345") << QStringList{QStringLiteral("1:12345:4")};
        QTest::newRow("10: as duas saem, o resto some") << QStringLiteral("-10*12345") << QStringList{};
        QTest::newRow("pelo código de barras") << QStringLiteral("-2*7891000100103")
                                               << QStringList{QStringLiteral("1:12345:5")};
    }

    void remocaoPorQuantidade()
    {
        QFETCH(QString, leitura);
        QFETCH(QStringList, linhas);
        TLeituraTeste t;
        t.Ler(QStringLiteral("2*12345"));
        t.Ler(QStringLiteral("5*12345"));
        // A single Yes is queued for the one confirmation the removal asks.
        t.respostas.Enfileirar(TResultadoModal::mrYes);
        t.Ler(leitura);
        QCOMPARE(t.Textos(), QStringList{QStringLiteral("Confirma a exclusão do item 12345 - CANETA AZUL?")});
        QCOMPARE(t.Linhas(), linhas);
        // The dataset's record count must agree with the stored lines, so the list shows the
        // removal too.
        QCOMPARE(DM->tb_Tab_invi->RecordCount(), linhas.size());
    }

    void remocaoRecusada_data()
    {
        QTest::addColumn<QString>("situacao");
        QTest::addColumn<QString>("leitura");
        QTest::addColumn<QString>("mensagem");
        // The expected texts are matched exactly as the program shows them.
        QTest::newRow("confirmado") << QStringLiteral("CONFIRMADO") << QStringLiteral("-1*12345")
                                    << QStringLiteral("Não é possível excluir item de inventário confirmado!\"");
        QTest::newRow("item fora da contagem") << QStringLiteral("ABERTO") << QStringLiteral("-1*A1")
                                               << QStringLiteral("Este item não esta neste inventário");
    }

    void remocaoRecusada()
    {
        QFETCH(QString, situacao);
        QFETCH(QString, leitura);
        QFETCH(QString, mensagem);
        TLeituraTeste t;
        t.Ler(QStringLiteral("2*12345"));
        t.Cab("Situacao");
        // The header's situation is changed after the line is stored, so only the removal read
        // meets it.
        DM->tb_Tab_invc->FieldByName(QStringLiteral("Situacao"))->SetAsString(situacao);
        t.Ler(leitura);
        QCOMPARE(t.Textos(), QStringList{mensagem});
        // A refused removal leaves the existing line untouched.
        QCOMPARE(t.Linhas(), QStringList{QStringLiteral("1:12345:2")});
    }

    void removerLinhaSelecionadaRenumera()
    {
        TLeituraTeste t;
        TresLinhasASegundaSelecionada(t);
        t.respostas.Enfileirar(TResultadoModal::mrYes);
        t.janela->act_Excluir_Item->trigger();
        QCOMPARE(t.Textos(), QStringList{QStringLiteral("Confirma a exclução do item A1 - CADERNO(Qtd.: 3) ?")});
        QCOMPARE(t.Linhas(), (QStringList{QStringLiteral("1:12345:1"), QStringLiteral("2:B2:1")}));
        QCOMPARE(DM->tb_Tab_invi->RecordCount(), 2);
    }

    // The selected line was removed at another station and this one read the
    // list's numbers again: no question about an empty line, and the list
    // shows what is stored.
    void removerLinhaQueOutraEstacaoExcluiu()
    {
        TLeituraTeste t;
        TresLinhasASegundaSelecionada(t);
        // The delete goes straight to the database, and only the Sequencia field is reloaded, so
        // the current row of the list no longer matches any stored line.
        t.unidade.Sessao().Execute(
            QStringLiteral("delete from \":N_ESTOQUE:Tab_invi\" Tab_invi where (Tab_invi.\"Codigo do Item\" = 'A1')"),
            QStringLiteral("N_ESTOQUE"));
        DM->tb_Tab_invi->ReloadField(QStringLiteral("Sequencia"));
        // With Yes as the default answer, any confirmation asked would have gone through, so the
        // single "select" message shows none was asked; the stored lines keep their numbers 1 and
        // 3.
        t.respostas.SetRespostaPadrao(TResultadoModal::mrYes);
        t.janela->act_Excluir_Item->trigger();
        QCOMPARE(t.Textos(), QStringList{QStringLiteral("Selecione na lista o item a ser excluído!")});
        QCOMPARE(t.Linhas(), (QStringList{QStringLiteral("1:12345:1"), QStringLiteral("3:B2:1")}));
        QCOMPARE(DM->tb_Tab_invi->RecordCount(), 2);
    }

    void removerLinhaSelecionadaRecusada()
    {
        TLeituraTeste t;
        t.Ler(QStringLiteral("12345"));
        // Answering No to the confirmation leaves the line in place.
        t.respostas.Enfileirar(TResultadoModal::mrNo);
        t.janela->act_Excluir_Item->trigger();
        QCOMPARE(t.Linhas(), QStringList{QStringLiteral("1:12345:1")});
    }

    void dialogoDeRemocao_data()
    {
        QTest::addColumn<QString>("texto");
        QTest::addColumn<QString>("mensagem");
        QTest::addColumn<QString>("caixa");
        QTest::newRow("quantidade com erro") << QStringLiteral("X*12345") << QStringLiteral("Quantidade informada com erros!")
                                             << QStringLiteral("X*12345");
        // In the dialog zero and negative quantities share one refusal message, unlike the main
        // box, where a negative read means removal.
        QTest::newRow("zero") << QStringLiteral("0*12345")
                              << QStringLiteral("A quantidade a ser excluída não pode ser menor  ou igual a 0(zero)!")
                              << QStringLiteral("0*12345");
        QTest::newRow("negativa") << QStringLiteral("-1*12345")
                                  << QStringLiteral("A quantidade a ser excluída não pode ser menor  ou igual a 0(zero)!")
                                  << QStringLiteral("-1*12345");
        for (const char *texto : {"NAN*12345", "INF*12345"})
            QTest::newRow(texto) << QString::fromLatin1(texto) << QStringLiteral("Quantidade informada com erros!")
                                 << QString::fromLatin1(texto);
        QTest::newRow("pequena demais") << QStringLiteral("1E-320*12345")
                                        << QStringLiteral("A quantidade a ser excluída não pode ser menor  ou igual a 0(zero)!")
                                        << QStringLiteral("1E-320*12345");
        QTest::newRow("desconhecido") << QStringLiteral("2*00000") << QStringLiteral("Item não encontrado! \rTente novamente a leitura!")
                                      << QString();
    }

    void dialogoDeRemocao()
    {
        QFETCH(QString, texto);
        QFETCH(QString, mensagem);
        QFETCH(QString, caixa);
        TLeituraTeste t;
        // The dialog is built without a parent and checked on its own, away from the main window's
        // box.
        TfrmInventario_Deletar_Item dialogo;
        QCOMPARE(dialogo.windowTitle(), QStringLiteral("Excluir item por código de barras"));
        dialogo.show();
        dialogo.cxedt_Cod_Barras->setText(texto);
        QTest::keyClick(dialogo.cxedt_Cod_Barras, Qt::Key_Return);
        QCOMPARE(t.Textos(), QStringList{mensagem});
        // A rejected read keeps the dialog open; quantity errors keep the text, while an unknown
        // code empties the box.
        QVERIFY(dialogo.isVisible());
        QCOMPARE(dialogo.cxedt_Cod_Barras->text(), caixa);
    }

    // The count's date reaches the line look-up as text; under a locale
    // whose short date has a two-digit year it must still find the lines.
    void dialogoTiraAQuantidadeLida_data()
    {
        QTest::addColumn<QString>("regiao");
        QTest::addColumn<bool>("pelaLeitura"); // a negative read instead of the dialog
        for (const char *regiao : {"pt_BR", "pt_PT", "en_US", "de_DE"}) {
            QTest::newRow((QByteArray(regiao) + " diálogo").constData()) << QString::fromLatin1(regiao) << false;
            QTest::newRow((QByteArray(regiao) + " leitura negativa").constData()) << QString::fromLatin1(regiao) << true;
        }
    }

    void dialogoTiraAQuantidadeLida()
    {
        QFETCH(QString, regiao);
        QFETCH(bool, pelaLeitura);
        TLeituraTeste t;
        // The default locale is process-wide and set before the reads, so the count's date is
        // formatted under each region when the lines are looked up.
        QLocale::setDefault(QLocale(regiao));
        t.Ler(QStringLiteral("2*12345"));
        t.Ler(QStringLiteral("5*12345"));
        t.respostas.Enfileirar(TResultadoModal::mrYes);
        if (pelaLeitura) {
            t.Ler(QStringLiteral("-2*12345"));
        } else {
            // The timer is queued before the action runs; the dialog opens modally, so the timer
            // fires inside its event loop while it is the active modal widget and types the read
            // there, with QVERIFY returning only from the lambda.
            QTimer::singleShot(0, [] {
                auto *d = qobject_cast<TfrmInventario_Deletar_Item *>(QApplication::activeModalWidget());
                QVERIFY(d);
                d->cxedt_Cod_Barras->setText(QStringLiteral("2*12345"));
                QTest::keyClick(d->cxedt_Cod_Barras, Qt::Key_Return);
            });
            t.janela->act_Excluir_Item_Cod_Barra->trigger();
        }
        QCOMPARE(t.Textos(), QStringList{QStringLiteral("Confirma a exclusão do item 12345 - CANETA AZUL?")});
        QCOMPARE(t.Linhas(), QStringList{QStringLiteral("1:12345:5")});
    }
};

QTEST_MAIN(TstLeitura)
#include "tst_leitura.moc"
