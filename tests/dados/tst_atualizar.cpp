// tavo-dados atualizar: an existing drive or server gets the tables this
// version keeps beside the family's, once, and its data stays as it was.

#include "Session.h"
#include "TavoVerify.h"
#include "UnidadeTeste.h"

#include <QProcess>
#include <QTemporaryDir>
#include <QtTest>

namespace {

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
        // A drive made before the handhelds' reads had a table.
        b.Execute({QStringLiteral("DROP TABLE %1").arg(b.Dialect().TableRef(QStringLiteral("N_ESTOQUE"), QStringLiteral("TAB_INVR"))), {}});
        const QString ini = QDir(unidade.Raiz()).filePath(QStringLiteral("TavoQuadrel.ini"));
        unidade.Banco().EscreverConfiguracao(ini);

        QString saida;
        QCOMPARE(Rodar({unidade.Raiz(), QStringLiteral("--config"), ini}, saida), 0);
        QVERIFY2(saida.contains(QStringLiteral("Tabela(s) criada(s): TAB_INVR.")), qPrintable(saida));
        QCOMPARE(Rodar({unidade.Raiz(), QStringLiteral("--config"), ini}, saida), 0);
        QVERIFY2(saida.contains(QStringLiteral("Nada a fazer")), qPrintable(saida));

        TSession nova;
        TBancoTeste::Configurar(nova, unidade.Raiz());
        nova.Open();
        QVERIFY(nova.TableDef(QStringLiteral("N_ESTOQUE"), QStringLiteral("TAB_INVR")).has_value());
        QCOMPARE(unidade.Contar(QStringLiteral("N_CADASTRO"), QStringLiteral("EMPRESAS")), 1);
    }

    void pastaSemUnidade()
    {
        TAVO_SO_SQLITE("no servidor a pasta não guarda tabelas");
        QTemporaryDir vazia;
        QString saida;
        QCOMPARE(Rodar({vazia.path()}, saida), 1);
        QVERIFY2(saida.contains(QStringLiteral("TAB_INVC.DB não encontrada")), qPrintable(saida));
    }
};

QTEST_GUILESS_MAIN(TstAtualizar)
#include "tst_atualizar.moc"
