// Blank fields of the family's Paradox tables arrive in our tables as nulls,
// on every backend; a blank key is refused naming file, row and field.

#include "ErroTroca.h"
#include "Importacao.h"
#include "Session.h"
#include "TabelaParadox.h"
#include "Tabelas.h"
#include "TiposParadox.h"
#include "UnidadeTeste.h"

#include <QDir>
#include <QTemporaryDir>
#include <QtTest>

#include <map>

namespace {

using TLinha = std::map<QString, QVariant>;

// The source drive: every table the import reads, with only the rows given.
void Escrever(const QString &raiz, const std::map<QString, QList<TLinha>> &linhas)
{
    // For each table definition the directory comes from the entry whose alias matches, and the
    // last match wins; the same field list is used to create the file and to order every row's
    // values.
    for (const auto &[alias, def] : Tabelas::Todas()) {
        QString dir;
        for (const Tabelas::TDiretorio &d : Tabelas::Diretorios())
            if (d.Alias == alias)
                dir = QStringLiteral("Sistemas/") + d.Diretorio;
        // QVERIFY in a void helper only returns from Escrever on failure, so the calling slot
        // carries on; the failure is still recorded by QtTest.
        QVERIFY(QDir(raiz).mkpath(dir));
        const QList<TCampoParadox> campos = TiposParadox::Campos(def);
        auto t = TTabelaParadox::Criar(QDir(raiz).filePath(dir + QLatin1Char('/') + def.Name + QStringLiteral(".DB")), campos);
        const auto it = linhas.find(def.Name);
        int n = 0;
        // Tables not named in linhas are still created, with no records, so the import finds every
        // file it reads.
        for (const TLinha &linha : it == linhas.end() ? QList<TLinha>() : it->second) {
            QVariantList valores;
            for (const TCampoParadox &c : campos) {
                const auto v = linha.find(c.Nome);
                // A field the row does not mention is passed as a null QVariant, so every omitted
                // field is written blank.
                valores << (v == linha.end() ? QVariant() : v->second);
            }
            // Records are numbered from 1, so the second row of a table is record 2, the number
            // the import's error messages cite.
            t->Inserir(valores, ++n);
        }
    }
}

} // namespace

class TstImportarBrancos : public QObject
{
    Q_OBJECT

private slots:
    // Runs once, before any test slot of this class.
    void initTestCase() { TAVO_EXIGIR_BANCO(); }

    // ITENS gets one record holding only its key, SDESTQ one holding only its key fields; after
    // the import every other selected column must come back null.
    void brancosViramNulos()
    {
        TUnidadeTeste destino;
        QTemporaryDir origem;
        Escrever(origem.path(), {{QStringLiteral("ITENS"), {{{QStringLiteral("Codigo do Item"), QStringLiteral("B1")}}}},
                                 {QStringLiteral("SDESTQ"),
                                  {{{QStringLiteral("Codigo da Empresa"), QStringLiteral("001")},
                                    {QStringLiteral("Codigo do Item"), QStringLiteral("B1")},
                                    {QStringLiteral("Ano Referencia"), QStringLiteral("2014")},
                                    {QStringLiteral("Mes Referencia"), QStringLiteral("05")}}}}});
        Importacao::Importar(origem.path(), destino.Sessao(), false);

        // Column 0 is the key written above; columns 1 onwards were all blank in the source table.
        const QList<QVariantList> itens =
            destino.Sessao()
                .Select(QStringLiteral("select Itens.\"Codigo do Item\", Itens.\"Descricao do Item\", Itens.\"Peso Liquido\", "
                                       "Itens.\"Valor IPI por Unidade\", Itens.\"Data_Cadastro\", Itens.\"Observacao\" "
                                       "from \":N_ESTOQUE:Itens\" Itens"),
                        QStringLiteral("N_ESTOQUE"))
                .Rows;
        QCOMPARE(itens.size(), 1);
        QCOMPARE(itens.at(0).at(0).toString(), QStringLiteral("B1"));
        // Starts at 1 to skip the key; a failure names the column index and the value that was not
        // null.
        for (int i = 1; i < itens.at(0).size(); ++i)
            QVERIFY2(itens.at(0).at(i).isNull(), qPrintable(QStringLiteral("coluna %1: %2").arg(i).arg(itens.at(0).at(i).toString())));

        // Only non-key columns of SdEstq are selected, so every cell of its one row must be null.
        const QList<QVariantList> saldos =
            destino.Sessao()
                .Select(QStringLiteral("select SdEstq.\"Saldo Atual\", SdEstq.\"Custo Total Atual\", SdEstq.\"Ultimo Custo Atual\" "
                                       "from \":N_ESTOQUE:SdEstq\""),
                        QStringLiteral("N_ESTOQUE"))
                .Rows;
        QCOMPARE(saldos.size(), 1);
        for (const QVariant &v : saldos.at(0))
            QVERIFY2(v.isNull(), qPrintable(v.toString()));
    }

    void chaveEmBrancoRecusada()
    {
        TUnidadeTeste destino;
        // The destination starts with one item, so the count checked after the refused import
        // shows the number of rows is unchanged.
        destino.AdicionarItem(QStringLiteral("VELHO"), QStringLiteral("ITEM ANTIGO"));
        QTemporaryDir origem;
        // The second ITENS record has a description but no code, so it is record 2 with a blank
        // key.
        Escrever(origem.path(), {{QStringLiteral("ITENS"),
                                  {{{QStringLiteral("Codigo do Item"), QStringLiteral("B1")}},
                                   {{QStringLiteral("Descricao do Item"), QStringLiteral("SEM CÓDIGO")}}}}});
        try {
            Importacao::Importar(origem.path(), destino.Sessao(), false);
            // Reached only if Importar returns instead of throwing.
            QFAIL("a chave em branco foi aceita");
        } catch (const ETroca &e) {
            // Only the end of the message is fixed, so any prefix Importar adds is allowed; the
            // row number is the 1-based one Escrever gave.
            QVERIFY2(e.Message().endsWith(QStringLiteral("ITENS.DB, linha 2, campo \"Codigo do Item\": em branco, mas é chave da "
                                                           "tabela e não pode ficar vazio")),
                     qPrintable(e.Message()));
        }
        // Checked after the catch, so it runs whether or not the message matched.
        QCOMPARE(destino.Contar(QStringLiteral("N_ESTOQUE"), QStringLiteral("Itens")), 1);
    }
};

// Expands to the main function that runs every private slot of TstImportarBrancos.
QTEST_MAIN(TstImportarBrancos)
#include "tst_importarbrancos.moc"
