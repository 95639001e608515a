// A drive that stops taking writes or reads mid-count: the operator is told
// that the drive failed, never that the file is damaged, and the engine's
// code says which.

#include "DiscoFalho.h"
#include "EngineDrive.h"
#include "UnidadeLoop.h"

#include <QDir>

namespace {

QStringList Numeros(TSession &session)
{
    QStringList numeros;
    for (const QVariantList &row : session.Select(QStringLiteral(R"(select Tab_invc."Numero do Lancamento" from ":N_ESTOQUE:Tab_invc" Tab_invc)"),
                                                  QStringLiteral("N_ESTOQUE")).Rows)
        numeros << row.first().toString();
    return numeros;
}

QString Arquivo(const TEngineDrive &drive)
{
    return QDir::toNativeSeparators(drive.Session->AliasPath(QStringLiteral("N_ESTOQUE")) + QStringLiteral("/dados.sqlite"));
}

} // namespace

class TstUnidadeFalha : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        TAVO_SO_SQLITE("the drive's own files fail");
    }

    void falhaDaUnidade_data()
    {
        QTest::addColumn<int>("falha");
        QTest::addColumn<bool>("gravando");
        QTest::addColumn<QString>("inicio");
        QTest::addColumn<QString>("arquivo");
        QTest::addColumn<int>("codigo");
        using F = TDiscoFalho::TFalha;
        QTest::newRow("gravação") << int(F::Escrita) << true << QStringLiteral("Não foi possível gravar na unidade de dados ")
                                  << QStringLiteral("não pôde ser gravado") << int(DBIERR_WRITEERR);
        QTest::newRow("disco cheio") << int(F::Cheio) << true << QStringLiteral("A unidade de dados ")
                                     << QStringLiteral("não pôde ser gravado") << int(DBIERR_NODISKSPACE);
        QTest::newRow("leitura") << int(F::EscritaELeitura) << false << QStringLiteral("Não foi possível ler a unidade de dados ")
                                 << QStringLiteral("não pôde ser lido") << int(DBIERR_READERR);
    }

    // The first failure after the drive went bad, on a write and on a read
    // whose pages are not in memory.
    void falhaDaUnidade()
    {
        QFETCH(int, falha);
        QFETCH(bool, gravando);
        QFETCH(QString, inicio);
        QFETCH(QString, arquivo);
        QFETCH(int, codigo);
        TEngineDrive drive;
        TDiscoFalho disco(drive.Root());
        auto session = drive.OpenSession(); // on the failing drive
        auto header = drive.Table(QStringLiteral("TAB_INVC"), session.get());
        header->Open();
        TEngineDrive::AddHeader(*header, QStringLiteral("000001"));
        header->Close();
        session->Close();
        session->Open();
        disco.Falhar(TDiscoFalho::TFalha(falha));
        const EDBEngineError error = EngineErrorOf([&] {
            header->Open();
            if (gravando)
                TEngineDrive::AddHeader(*header, QStringLiteral("000002"));
        });
        QVERIFY(disco.Recusadas() > 0);
        QVERIFY2(error.Message().startsWith(inicio + QDir::toNativeSeparators(drive.Root())), qPrintable(error.Message()));
        QVERIFY2(error.Message().contains(QStringLiteral(": o arquivo %1 do diretório de dados").arg(Arquivo(drive))),
                 qPrintable(error.Message()));
        QVERIFY2(error.Message().contains(arquivo), qPrintable(error.Message()));
        QVERIFY2(!error.Message().contains(QStringLiteral("danificado")), qPrintable(error.Message()));
        QVERIFY(error.HasCode(quint16(codigo)));
        QVERIFY(!error.HasCode(DBIERR_FILECORRUPT));

        // Once the drive is back the stored count is there, and only it.
        disco.Falhar(TDiscoFalho::TFalha::Nenhuma);
        QCOMPARE(Numeros(*drive.OpenSession()), QStringList{QStringLiteral("000001")});
    }

    // A real disk that stops answering (ext4 shut down under the open
    // files): the write that meets it and every read after it say the drive
    // failed. SQLite calls the file malformed once its reads fail; the file
    // is whole, as the drive mounted again shows.
    void discoDesligado()
    {
        TUnidadeLoop disco;
        if (!disco.Motivo().isEmpty())
            QSKIP(qPrintable(disco.Motivo()));
        {
            TSession session;
            Unidade::RegistrarAliases(session, disco.Ponto());
            session.Open();
            session.CreateTable(QStringLiteral("N_ESTOQUE"), Tabelas::Tab_Invc());
            TTable header(&session);
            header.SetDatabaseName(QStringLiteral("N_ESTOQUE"));
            header.SetTableName(QStringLiteral("TAB_INVC"));
            header.Open();
            TEngineDrive::AddHeader(header, QStringLiteral("000001"));
            QVERIFY(disco.Desligar());

            const EDBEngineError escrita = EngineErrorOf([&] { TEngineDrive::AddHeader(header, QStringLiteral("000002")); });
            QVERIFY2(escrita.Message().startsWith(QStringLiteral("Não foi possível gravar na unidade de dados ") + disco.Ponto()),
                     qPrintable(escrita.Message()));
            QVERIFY(escrita.HasCode(DBIERR_WRITEERR));

            const EDBEngineError leitura = EngineErrorOf([&] { Numeros(session); });
            QVERIFY2(leitura.Message().startsWith(QStringLiteral("Não foi possível ler a unidade de dados ") + disco.Ponto()),
                     qPrintable(leitura.Message()));
            QVERIFY2(!leitura.Message().contains(QStringLiteral("danificado")), qPrintable(leitura.Message()));
            QVERIFY(leitura.HasCode(DBIERR_READERR));
            QVERIFY(!leitura.HasCode(DBIERR_FILECORRUPT));
        }
        QVERIFY2(disco.Remontar(), qPrintable(disco.Motivo()));
        TSession session;
        Unidade::RegistrarAliases(session, disco.Ponto());
        session.Open();
        QCOMPARE(Numeros(session), QStringList{QStringLiteral("000001")});
    }
};

QTEST_GUILESS_MAIN(TstUnidadeFalha)
#include "tst_unidade_falha.moc"
