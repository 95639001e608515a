// tavo-dados atualizar: an existing drive or server gets the tables this
// version keeps beside the family's, once, and its data stays as it was.

#include "Session.h"
#include "Tabelas.h"
#include "TavoVerify.h"
#include "UnidadeTeste.h"

#include <QProcess>
#include <QTemporaryDir>
#include <QtTest>

#include <algorithm>

namespace {

// Runs the tool with "atualizar" before args, stdout and stderr merged into saida; returns -1 if
// it is still running after 60 s, leaving saida untouched, else its exit code.
int Rodar(const QStringList &args, QString &saida)
{
    QProcess p;
    p.setProcessChannelMode(QProcess::MergedChannels);
    p.start(QStringLiteral(TAVO_DADOS_EXE), QStringList{QStringLiteral("atualizar")} + args);
    if (!p.waitForFinished(60000))
        return -1;
    saida = QString::fromUtf8(p.readAll());
    return p.exitCode();
}

} // namespace

class TstAtualizar : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase() { TAVO_EXIGIR_BANCO(); }

    void acrescentaOQueFalta()
    {
        TUnidadeTeste unidade;
        unidade.AdicionarEmpresa(QStringLiteral("001"), QStringLiteral("LOJA"));
        TBackend &b = unidade.Sessao().Backend();
        const QString estoque = QStringLiteral("N_ESTOQUE");
        // A drive made before the handhelds' reads had a table, and before the
        // balances had an index by month.
        b.Execute({QStringLiteral("DROP TABLE %1").arg(b.Dialect().TableRef(estoque, QStringLiteral("TAB_INVR"))), {}});
        b.Execute({QStringLiteral("DROP INDEX %1").arg(b.Dialect().TableRef(estoque, QStringLiteral("SDESTQ$Empresa e Mes"))), {}});
        // A balance row that the update must keep.
        unidade.AdicionarSaldo(QStringLiteral("001"), QStringLiteral("1"), 2024, 5, 3.0, 30.0, 10.0);
        // The tool reads this configuration to reach the same store as the test.
        const QString ini = QDir(unidade.Raiz()).filePath(QStringLiteral("TavoQuadrel.ini"));
        unidade.Banco().EscreverConfiguracao(ini);

        QString saida;
        QCOMPARE(Rodar({unidade.Raiz(), QStringLiteral("--config"), ini}, saida), 0);
        QVERIFY2(saida.contains(QStringLiteral("Tabela(s) criada(s): TAB_INVR.")), qPrintable(saida));
        QVERIFY2(saida.contains(QStringLiteral("Índice(s) criado(s): SDESTQ (Empresa e Mes).")), qPrintable(saida));
        // The second run must find nothing left to create.
        QCOMPARE(Rodar({unidade.Raiz(), QStringLiteral("--config"), ini}, saida), 0);
        QVERIFY2(saida.contains(QStringLiteral("Nada a fazer")), qPrintable(saida));

        // A separate session, opened after the tool ran, reads the schema back.
        TSession nova;
        TBancoTeste::Configurar(nova, unidade.Raiz());
        nova.Open();
        QVERIFY(nova.TableDef(estoque, QStringLiteral("TAB_INVR")).has_value());
        const auto saldos = nova.TableDef(estoque, QStringLiteral("SDESTQ"));
        QVERIFY(saldos);
        const auto indice = std::find_if(saldos->Indexes.cbegin(), saldos->Indexes.cend(),
                                         [](const TIndexDef &i) { return i.Name == QLatin1String("Empresa e Mes"); });
        QVERIFY(indice != saldos->Indexes.cend());
        // The created index must have the same fields as the last index of the table's definition.
        QCOMPARE(indice->Fields, Tabelas::SdEstq().Indexes.last().Fields);
        // Data kept: one company and one balance, as seeded.
        QCOMPARE(unidade.Contar(QStringLiteral("N_CADASTRO"), QStringLiteral("EMPRESAS")), 1);
        QCOMPARE(unidade.Contar(estoque, QStringLiteral("SDESTQ")), 1);
    }

    void pastaSemUnidade()
    {
        // Skipped on a server, where the folder holds no tables.
        TAVO_SO_SQLITE("no servidor a pasta não guarda tabelas");
        QTemporaryDir vazia;
        QString saida;
        // An empty folder exits with 1 and names the missing count header file.
        QCOMPARE(Rodar({vazia.path()}, saida), 1);
        QVERIFY2(saida.contains(QStringLiteral("TAB_INVC.DB não encontrada")), qPrintable(saida));
    }
};

QTEST_GUILESS_MAIN(TstAtualizar)
#include "tst_atualizar.moc"
