// A count's stored lines: numbering and removing an item's units in a few
// statements, with the same outcome as taking the units line by line.

#include "LinhasInventario.h"
#include "Session.h"
#include "UnidadeTeste.h"

#include <QtTest>

namespace {

const QDate Dia(2014, 3, 5);
const QString Numero = QStringLiteral("000042");
const QString Empresa = QStringLiteral("001");

// A number stored as null.
const double Nulo = -999;

// "item:qtd" or "item/barras:qtd", one line each, stored in this order and
// numbered 1..n unless `numeros` says otherwise.
void Gravar(TUnidadeTeste &unidade, const QStringList &linhas, const QList<double> &numeros = {})
{
    for (int i = 0; i < linhas.size(); ++i) {
        const QString texto = linhas.at(i);
        const QString chave = texto.section(QLatin1Char(':'), 0, 0);
        TLinhaTeste linha(Numero, i + 1, Empresa, Dia, chave.section(QLatin1Char('/'), 0, 0),
                          texto.section(QLatin1Char(':'), 1).toDouble());
        if (!numeros.isEmpty())
            linha.Sequencia = numeros.at(i);
        linha.Barras = chave.section(QLatin1Char('/'), 1);
        unidade.AdicionarLinha(linha);
    }
    const TDialect &d = unidade.Sessao().Backend().Dialect();
    unidade.Sessao().Backend().Execute({QStringLiteral("UPDATE %1 SET \"Sequencia\" = NULL WHERE \"Sequencia\" = %2")
                                            .arg(d.TableRef(QStringLiteral("N_ESTOQUE"), QStringLiteral("TAB_INVI")),
                                                 d.Placeholder(0)),
                                        {Nulo}});
}

// The count's lines in their stored order as "item:qtd", each checked to hold
// its position as its number.
QStringList Linhas(TUnidadeTeste &unidade, const QString &numero = Numero)
{
    const TDialect &d = unidade.Sessao().Backend().Dialect();
    const TResultSet linhas = unidade.Sessao().Backend().Select(
        {QStringLiteral("SELECT \"Codigo do Item\", \"Quantidade\", \"Sequencia\" FROM %1 WHERE \"Numero do Lancamento\" = %2 "
                        "ORDER BY %3")
             .arg(d.TableRef(QStringLiteral("N_ESTOQUE"), QStringLiteral("TAB_INVI")), d.Placeholder(0), d.RecordIdColumn()),
         {numero}});
    QStringList vistas;
    QStringList numeros;
    QStringList esperados;
    for (const QVariantList &linha : linhas.Rows) {
        vistas << linha.value(0).toString() + QLatin1Char(':') + QString::number(linha.value(1).toDouble());
        numeros << (linha.value(2).isNull() ? QStringLiteral("nulo") : QString::number(linha.value(2).toDouble()));
        esperados << QString::number(esperados.size() + 1);
    }
    if (numeros != esperados)
        vistas << QStringLiteral("numeração: ") + numeros.join(QLatin1Char(','));
    return vistas;
}

} // namespace

class TstLinhas : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase() { TAVO_EXIGIR_BANCO(); }

    void renumerar_data()
    {
        QTest::addColumn<QList<double>>("numeros");
        QTest::addColumn<int>("removida");
        // Count, sum and sum of squares of the rest match 1..8, and they are not.
        QTest::newRow("repetidos e lacunas") << QList<double>{1, 2, 2, 5, 6, 6, 7, 7, 9} << 0;
        QTest::newRow("do meio") << QList<double>{1, 2, 3, 4, 5} << 2;
        QTest::newRow("a última") << QList<double>{1, 2, 3, 4, 5} << 4;
        QTest::newRow("lacuna antes") << QList<double>{1, 3, 4, 5, 6} << 3;
        QTest::newRow("repetido e lacuna depois") << QList<double>{1, 2, 3, 3, 5} << 1;
        QTest::newRow("fora de ordem") << QList<double>{4, 1, 3, 2} << 1;
        QTest::newRow("a única") << QList<double>{1} << 0;
        QTest::newRow("já certas") << QList<double>{1, 2, 3, 4} << 3;
        QTest::newRow("zero depois da removida") << QList<double>{1, 2, 3, 0, 5, 6} << 1;
        QTest::newRow("certas, depois baixas") << QList<double>{1, 2, 3, 4, 1, 2, 9} << 6;
        // Close to right is not right.
        QTest::newRow("frações") << QList<double>{1, 2, 3.5, 4} << 3;
        // The lines after the first wrong one move by what each run of them
        // is off; numbers that are not whole places never move.
        QTest::newRow("todas uma acima") << QList<double>{1, 2, 3, 4, 5, 6} << 1;
        QTest::newRow("todas duas acima") << QList<double>{1, 2, 4, 5, 6} << 1;
        QTest::newRow("todas uma abaixo") << QList<double>{1, 5, 1, 2} << 1;
        QTest::newRow("uma acima, a última além") << QList<double>{1, 2, 3, 4, 5, 7} << 1;
        QTest::newRow("uma acima, a última no lugar") << QList<double>{1, 2, 3, 4, 5, 5} << 1;
        QTest::newRow("uma acima, uma repetida no meio") << QList<double>{1, 2, 3, 4, 4, 5} << 0;
        QTest::newRow("uma acima, a última fracionada") << QList<double>{1, 2, 3, 4, 5.5} << 1;
        QTest::newRow("uma acima, a última nula") << QList<double>{1, 2, 3, 4, Nulo} << 1;
        QTest::newRow("uma acima, a última enorme") << QList<double>{1, 2, 3, 4, 1e300} << 1;
        QTest::newRow("a primeira nula") << QList<double>{Nulo, 2, 3} << 1;
        // Numbers that follow each other without being places: a run of
        // them is as wrong as each one.
        QTest::newRow("nulas seguidas") << QList<double>{1, 2, Nulo, Nulo, 5, 6} << 5;
        QTest::newRow("as primeiras nulas") << QList<double>{Nulo, Nulo, 3} << 2;
        QTest::newRow("enormes repetidas") << QList<double>{1, 2, 1e300, 1e300, 5} << 4;
        QTest::newRow("frações seguidas") << QList<double>{1, 2, 3.5, 4.5, 5.5, 6} << 5;
        // A few runs move by their amounts; past a few the lines are
        // numbered one by one.
        QTest::newRow("dois trechos") << QList<double>{1, 2, 3, 4, 6, 7, 8} << 1;
        QList<double> alternadas;
        for (int i = 0; i < 80; ++i)
            alternadas << i + 1 + i % 2;
        QTest::newRow("muitos trechos") << alternadas << 0;
        // As many runs as one update moves, and past it: each line after the
        // third is a run of its own; the last line is the one removed.
        for (const int trechos : {32, 33, 34}) {
            QList<double> numeros{1, 2, 3};
            for (int i = 0; i < trechos; ++i)
                numeros << numeros.size() + 2 + i % 2;
            numeros << 1000;
            QTest::addRow("%d trechos", trechos) << numeros << int(numeros.size() - 1);
        }
    }

    // Whatever the numbers held, the lines end 1..n in the order they were
    // stored, and another count keeps its numbers.
    void renumerar()
    {
        QFETCH(QList<double>, numeros);
        QFETCH(int, removida);
        TUnidadeTeste unidade;
        // Another count's lines before and among this count's.
        unidade.AdicionarLinha(TLinhaTeste(QStringLiteral("000007"), 4, Empresa, Dia, QStringLiteral("OUTRA"), 1));
        QStringList linhas;
        for (int i = 0; i < numeros.size(); ++i)
            linhas << QStringLiteral("I%1:1").arg(i);
        Gravar(unidade, linhas.mid(0, 2), numeros.mid(0, 2));
        unidade.AdicionarLinha(TLinhaTeste(QStringLiteral("000007"), 4, Empresa, Dia, QStringLiteral("OUTRA"), 1));
        Gravar(unidade, linhas.mid(2), numeros.mid(2));
        unidade.Sessao().Execute(
            QStringLiteral("delete from \":N_ESTOQUE:Tab_invi\" L where L.\"Codigo do Item\" = 'I%1'").arg(removida),
            QStringLiteral("N_ESTOQUE"));
        linhas.removeAt(removida);

        TLinhasInventario(unidade.Sessao(), Numero).Renumerar();

        QCOMPARE(Linhas(unidade), linhas);
        const TResultSet outra = unidade.Sessao().Select(
            QStringLiteral("select L.\"Sequencia\" from \":N_ESTOQUE:Tab_invi\" L where L.\"Numero do Lancamento\" = '000007'"),
            QStringLiteral("N_ESTOQUE"));
        QCOMPARE(outra.Rows.size(), 2);
        QCOMPARE(outra.Rows.value(0).value(0).toInt(), 4);
        QCOMPARE(outra.Rows.value(1).value(0).toInt(), 4);
    }

    void proximaSequencia()
    {
        TUnidadeTeste unidade;
        TLinhasInventario linhas(unidade.Sessao(), Numero);
        QCOMPARE(linhas.ProximaSequencia(), 1);
        QVERIFY(!linhas.Existem());
        Gravar(unidade, {QStringLiteral("A:1"), QStringLiteral("B:1"), QStringLiteral("C:1")});
        unidade.AdicionarLinha(TLinhaTeste(QStringLiteral("000043"), 90, Empresa, Dia, QStringLiteral("D"), 1));
        QCOMPARE(linhas.ProximaSequencia(), 4);
        QVERIFY(linhas.Existem());
    }

    void excluirQuantidade_data()
    {
        QTest::addColumn<QStringList>("antes");
        QTest::addColumn<QString>("codigo");
        QTest::addColumn<double>("qtd");
        QTest::addColumn<QStringList>("depois");

        const QStringList doisECinco{QStringLiteral("A:2"), QStringLiteral("A:5")};
        QTest::newRow("a linha com o que falta vai inteira") << doisECinco << QStringLiteral("A") << 5.0 << QStringList{"A:2"};
        QTest::newRow("a primeira gasta, a seguinte reduzida") << doisECinco << QStringLiteral("A") << 3.0 << QStringList{"A:4"};
        QTest::newRow("mais do que há") << doisECinco << QStringLiteral("A") << 10.0 << QStringList{};
        QTest::newRow("a igual adiante vai antes das primeiras")
            << QStringList{"A:1", "B:7", "A:1", "A:4", "A:2", "A:2"} << QStringLiteral("A") << 4.0
            << QStringList{"A:1", "B:7", "A:1", "A:2", "A:2"};
        QTest::newRow("o que falta acha outra igual")
            << QStringList{"A:3", "A:5", "A:2", "A:2"} << QStringLiteral("A") << 5.0 << QStringList{"A:3", "A:2", "A:2"};
        QTest::newRow("gasta e depois acha a igual")
            << QStringList{"A:3", "A:9", "A:2", "A:4"} << QStringLiteral("A") << 5.0 << QStringList{"A:9", "A:4"};
        QTest::newRow("muitas linhas de uma unidade")
            << QStringList(40, QStringLiteral("A:1")) << QStringLiteral("A") << 25.0 << QStringList(15, QStringLiteral("A:1"));
        QTest::newRow("decimais") << QStringList{"A:0.5", "A:1.25", "A:3"} << QStringLiteral("A") << 2.0
                                  << QStringList{"A:2.75"};
        // Not a line of 2.8e-17 left over from adding in binary fractions.
        QTest::newRow("frações que somam o pedido") << QStringList{"A:0.1", "A:0.2"} << QStringLiteral("A") << 0.3
                                                    << QStringList{};
        QTest::newRow("pelo código, depois pelas barras")
            << QStringList{"X/A:4", "A:1", "Y:2"} << QStringLiteral("A") << 3.0 << QStringList{"X:2", "Y:2"};
        QTest::newRow("código de barras longo só pelas barras")
            << QStringList{"X/7891000100103:1", "Y/7891000100103:2", "7891000100:2"} << QStringLiteral("7891000100103")
            << 2.0 << QStringList{"X:1", "7891000100:2"};
        QTest::newRow("item ausente") << doisECinco << QStringLiteral("Z") << 1.0 << doisECinco;
    }

    void excluirQuantidade()
    {
        QFETCH(QStringList, antes);
        QFETCH(QString, codigo);
        QFETCH(double, qtd);
        QFETCH(QStringList, depois);
        TUnidadeTeste unidade;
        Gravar(unidade, antes);
        // Lines of another company or date are not the open count's item.
        const QString item = codigo.left(10);
        TLinhaTeste outraEmpresa(Numero, int(antes.size()) + 1, QStringLiteral("002"), Dia, item, qtd);
        TLinhaTeste outroDia(Numero, int(antes.size()) + 2, Empresa, Dia.addDays(1), item, qtd);
        outraEmpresa.Barras = outroDia.Barras = codigo;
        unidade.AdicionarLinha(outraEmpresa);
        unidade.AdicionarLinha(outroDia);
        depois << item + QStringLiteral(":") + QString::number(qtd) << item + QStringLiteral(":") + QString::number(qtd);

        TLinhasInventario(unidade.Sessao(), Numero).ExcluirQuantidade(Empresa, Dia, codigo, qtd);

        QCOMPARE(Linhas(unidade), depois);
    }

    // A failure half-way leaves every line as it was.
    void excluirQuantidadeTudoOuNada()
    {
        TUnidadeTeste unidade;
        const QStringList antes{QStringLiteral("A:1"), QStringLiteral("A:1"), QStringLiteral("B:1"), QStringLiteral("A:5")};
        Gravar(unidade, antes);
        TLinhasInventario::AntesDeRenumerar = [] { throw std::runtime_error("falha"); };
        QVERIFY_THROWS_EXCEPTION(std::runtime_error,
                                 TLinhasInventario(unidade.Sessao(), Numero).ExcluirQuantidade(Empresa, Dia, QStringLiteral("A"), 6));
        TLinhasInventario::AntesDeRenumerar = nullptr;
        QCOMPARE(Linhas(unidade), antes);
    }
};

QTEST_GUILESS_MAIN(TstLinhas)
#include "tst_linhas.moc"
