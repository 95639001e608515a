/*
 * Tests TResolvedorUnidade, which maps a requested drive and company to a subfolder of a drives
 * folder, each subfolder named after a letter. resolver tabulates the choice. The first character
 * of the request picks the subfolder: a lowercase request tries its own case and then uppercase,
 * an uppercase request never tries lowercase, and X is the fall-back. When none exists, Encontrada
 * is false and Erro names the requested letter if a company was given, or X otherwise. The other
 * tests check that a plain file is not a drive and, off Windows, how the drives folder comes from
 * the environment.
 */
#include "ResolvedorUnidade.h"

#include <QDir>
#include <QTemporaryDir>
#include <QTest>

class TstResolvedorUnidade : public QObject
{
    Q_OBJECT

private slots:
    void resolver_data()
    {
        QTest::addColumn<QStringList>("pastas");
        QTest::addColumn<QString>("unidade");
        QTest::addColumn<QString>("empresa");
        QTest::addColumn<QString>("letra");
        QTest::addColumn<QString>("raiz"); // folder under the drives' folder
        QTest::addColumn<QString>("erro");

        const QString semQ = QStringLiteral("Não foi encontrado o diretório Q:\\ especificado no Atalho");
        const QString semX = QStringLiteral("Não foi encontrado o diretório X:\\.");
        QTest::newRow("letra presente") << QStringList{"X", "Q"} << "Q" << "001" << "Q" << "Q" << "";
        // Only the first character counts, so "DADOS" resolves to D.
        QTest::newRow("só o primeiro caractere") << QStringList{"X", "D"} << "DADOS" << "001" << "D" << "D" << "";
        QTest::newRow("ausente: X") << QStringList{"X"} << "Q" << "001" << "X" << "X" << "";
        QTest::newRow("sem argumento: X") << QStringList{"X"} << "" << "" << "X" << "X" << "";
        QTest::newRow("nenhuma, com empresa") << QStringList{"D"} << "Q" << "001" << "" << "" << semQ;
        QTest::newRow("nenhuma, sem empresa") << QStringList{} << "Q" << "" << "" << "" << semX;
        QTest::newRow("nenhuma, sem argumentos") << QStringList{} << "" << "" << "" << "" << semX;
        // A lowercase request found only in uppercase keeps its lowercase Letra, while Raiz points
        // at the uppercase folder.
        QTest::newRow("minúscula acha a maiúscula") << QStringList{"D", "X"} << "d" << "001" << "d" << "D" << "";
        QTest::newRow("minúscula prefere a sua") << QStringList{"d", "D"} << "d" << "001" << "d" << "d" << "";
        QTest::newRow("maiúscula não procura a minúscula") << QStringList{"d", "X"} << "D" << "001" << "X" << "X" << "";
        QTest::newRow("minúscula ausente: X maiúsculo") << QStringList{"X"} << "q" << "001" << "X" << "X" << "";
        // "." must not resolve to the drives folder itself; since no letter matches, it falls back
        // to X.
        QTest::newRow("ponto não é a pasta das unidades") << QStringList{"X"} << "." << "001" << "X" << "X" << "";
        // "/" is taken as a letter, not as the file system root, so with no folders the error
        // names "/".
        QTest::newRow("barra não é a raiz") << QStringList{} << "/" << "001" << "" << ""
                                            << QStringLiteral("Não foi encontrado o diretório /:\\ especificado no Atalho");
    }

    void resolver()
    {
        QFETCH(QStringList, pastas);
        QFETCH(QString, unidade);
        QFETCH(QString, empresa);
        QFETCH(QString, letra);
        QFETCH(QString, raiz);
        QFETCH(QString, erro);

        // Each row builds its own drives folder afresh inside a temporary directory.
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        const QDir unidades(dir.path());
        for (const QString &pasta : pastas)
            QVERIFY(unidades.mkpath(pasta));

        const TUnidadeResolvida r = TResolvedorUnidade(dir.path()).Resolver(unidade, empresa);
        QCOMPARE(r.Letra, letra);
        // Raiz is an absolute path inside the drives folder, or empty when nothing was found.
        QCOMPARE(r.Raiz, raiz.isEmpty() ? QString() : unidades.filePath(raiz));
        QCOMPARE(r.Erro, erro);
        // In every row, Encontrada is true exactly when Erro is empty.
        QCOMPARE(r.Encontrada(), erro.isEmpty());
    }

    void arquivo_nao_e_unidade()
    {
        QTemporaryDir dir;
        QFile arquivo(QDir(dir.path()).filePath(QStringLiteral("X")));
        QVERIFY(arquivo.open(QIODevice::WriteOnly));
        arquivo.close();
        // A regular file named X is not a drive folder, so Raiz gives an empty path.
        QVERIFY(TResolvedorUnidade(dir.path()).Raiz(QStringLiteral("X")).isEmpty());
    }

#ifndef Q_OS_WIN
    // A non-empty TAVO_UNIDADES wins over everything, and an empty one counts as unset. An
    // absolute XDG_DATA_HOME gets TavoInventario/unidades appended, while a relative one is
    // ignored in favour of HOME/.local/share.
    void pasta_do_ambiente_data()
    {
        QTest::addColumn<QStringList>("variaveis"); // NAME=value
        QTest::addColumn<QString>("pasta");

        QTest::newRow("TAVO_UNIDADES") << QStringList{"TAVO_UNIDADES=/srv/unidades", "XDG_DATA_HOME=/x", "HOME=/home/ana"}
                                       << "/srv/unidades";
        QTest::newRow("TAVO_UNIDADES vazia") << QStringList{"TAVO_UNIDADES=", "HOME=/home/ana"}
                                             << "/home/ana/.local/share/TavoInventario/unidades";
        QTest::newRow("XDG_DATA_HOME") << QStringList{"XDG_DATA_HOME=/dados/ana", "HOME=/home/ana"}
                                       << "/dados/ana/TavoInventario/unidades";
        QTest::newRow("só HOME") << QStringList{"HOME=/home/ana"} << "/home/ana/.local/share/TavoInventario/unidades";
        QTest::newRow("XDG_DATA_HOME relativa") << QStringList{"XDG_DATA_HOME=dados", "HOME=/home/ana"}
                                                << "/home/ana/.local/share/TavoInventario/unidades";
    }

    void pasta_do_ambiente()
    {
        QFETCH(QStringList, variaveis);
        QFETCH(QString, pasta);

        QProcessEnvironment ambiente;
        for (const QString &v : variaveis)
            ambiente.insert(v.section(u'=', 0, 0), v.section(u'=', 1));
        QCOMPARE(TResolvedorUnidade::DoAmbiente(ambiente).PastaUnidades(), pasta);
    }
#endif
};

QTEST_GUILESS_MAIN(TstResolvedorUnidade)
#include "tst_resolvedorunidade.moc"
