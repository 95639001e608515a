// What the tavo-dados commands share: their progress, and their refusal to
// write a drive's SQLite files over a network or FUSE file system.

#include "Comando.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QtTest>

class TstComandos : public QObject
{
    Q_OBJECT

private slots:
    // The progress of a file of tens of millions of lines.
    void percentual_data()
    {
        QTest::addColumn<qint64>("feitas");
        QTest::addColumn<qint64>("total");
        QTest::addColumn<int>("pct");
        // A total of 0 gives 100, not a division by zero.
        QTest::newRow("nada a fazer") << qint64(0) << qint64(0) << 100;
        QTest::newRow("metade") << qint64(150) << qint64(300) << 50;
        // The result is cut down, not rounded. 21,499,999 of 21,500,000 is 99.99999%, which gives
        // 99, so 100 appears only at the end.
        QTest::newRow("21,5 milhões, quase no fim") << qint64(21'499'999) << qint64(21'500'000) << 99;
        QTest::newRow("21,5 milhões, no fim") << qint64(21'500'000) << qint64(21'500'000) << 100;
        // feitas is one less than half of total, so the result is 49. feitas*100 is about 1.07e11,
        // beyond the range of an int, so the sums need qint64.
        QTest::newRow("2 bilhões, perto da metade") << qint64(1'073'741'822) << qint64(2'147'483'646) << 49;
    }
    void percentual()
    {
        QFETCH(qint64, feitas);
        QFETCH(qint64, total);
        QFETCH(int, pct);
        QCOMPARE(Comando::Percentual(feitas, total), pct);
    }

    // Every command that writes a drive's SQLite files refuses a network or
    // FUSE file system, changing nothing, unless the drive is declared local.
    void unidadeDeRede_data()
    {
        QTest::addColumn<QString>("comando");
        // The test passes the type to the command through TAVO_TESTE_SISTEMA_ARQUIVOS. The row's
        // sistema is the name the message must give for it.
        QTest::addColumn<QString>("tipo"); // statfs type, hex
        QTest::addColumn<QString>("sistema");
        // The four commands that write a drive's SQLite files, each on both kinds of file system.
        for (const char *comando : {"criar", "demo", "coletor", "importar"}) {
            QTest::addRow("%s em NFS", comando) << QString::fromLatin1(comando) << "6969" << "NFS";
            QTest::addRow("%s em FUSE", comando) << QString::fromLatin1(comando) << "65735546" << "FUSE (sshfs e outros)";
        }
    }
    void unidadeDeRede()
    {
        QFETCH(QString, comando);
        QFETCH(QString, tipo);
        QFETCH(QString, sistema);
        QTemporaryDir dir;
        const QString unidade = dir.filePath(QStringLiteral("unidade"));
        const QString origem = dir.filePath(QStringLiteral("origem"));
        const QString leituras = dir.filePath(QStringLiteral("leituras.txt"));
        const QString ini = dir.filePath(QStringLiteral("local.ini"));
        QVERIFY(QDir().mkpath(unidade) && QDir().mkpath(origem));
        {
            QFile f(leituras);
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write("12345\n");
            QFile c(ini);
            QVERIFY(c.open(QIODevice::WriteOnly));
            // The ini that declares the drive local, used only in the last run.
            c.write("[BANCO]\r\nUNIDADE_LOCAL=SIM\r\n");
        }
        // Builds each command's own arguments: importar takes the source before the drive, coletor
        // takes count 10 and the reading file, and demo takes --itens 10.
        const auto rodar = [&](const QString &tipoFs, const QStringList &extra, QString &erro) {
            QStringList args{comando};
            if (comando == QLatin1String("importar"))
                args << origem;
            args << unidade;
            if (comando == QLatin1String("coletor"))
                args << QStringLiteral("10") << leituras;
            if (comando == QLatin1String("demo"))
                args << QStringLiteral("--itens") << QStringLiteral("10");
            QProcess p;
            QProcessEnvironment ambiente = QProcessEnvironment::systemEnvironment();
            ambiente.insert(QStringLiteral("TAVO_TESTE_SISTEMA_ARQUIVOS"), tipoFs);
            p.setProcessEnvironment(ambiente);
            p.start(QStringLiteral(TAVO_DADOS_EXE), args + extra);
            if (!p.waitForFinished(60000))
                return -1;
            erro = QString::fromUtf8(p.readAllStandardError());
            return p.exitCode();
        };
        // coletor and importar need a drive; on a local disk it is made.
        QString erro;
        // criar runs here without the environment variable, so it works on the local disk and must
        // exit 0.
        if (comando == QLatin1String("coletor") || comando == QLatin1String("importar")) {
            QProcess p;
            p.start(QStringLiteral(TAVO_DADOS_EXE), {QStringLiteral("criar"), unidade});
            QVERIFY(p.waitForFinished(60000));
            QCOMPARE(p.exitCode(), 0);
        }
        // Lists every file, hidden ones too, under the drive, with its modification time in ms. An
        // equal list means no file was made, removed or touched.
        const auto arquivos = [&] {
            QStringList r;
            QDirIterator it(unidade, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
            while (it.hasNext()) {
                const QString f = it.next();
                r << QStringLiteral("%1:%2").arg(f).arg(QFileInfo(f).lastModified().toMSecsSinceEpoch());
            }
            return r;
        };
        const QStringList antes = arquivos();

        // Refused with exit 1. The message names the file system and tells the way out,
        // UNIDADE_LOCAL=SIM.
        QCOMPARE(rodar(tipo, {}, erro), 1);
        QVERIFY2(erro.contains(QStringLiteral("está num sistema de arquivos de rede (%1)").arg(sistema)), qPrintable(erro));
        QVERIFY2(erro.contains(QStringLiteral("UNIDADE_LOCAL=SIM")), qPrintable(erro));
        QCOMPARE(arquivos(), antes);

        // Declared local, the file system is not what stops it.
        rodar(tipo, {QStringLiteral("--config"), ini}, erro);
        QVERIFY2(!erro.contains(QStringLiteral("sistema de arquivos de rede")), qPrintable(erro));
    }
};

QTEST_GUILESS_MAIN(TstComandos)
#include "tst_comandos.moc"
