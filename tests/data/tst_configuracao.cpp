/*
 * Checks TConfiguracaoBanco::Ler, which reads the BANCO section of a settings file into either a
 * local SQLite setup or a server connection with host, port, database, user, SSL mode and a
 * local-drive flag, plus a password. Each test writes one file into a fresh temporary directory,
 * calls Ler and then inspects either the result or the EDBEngineError it throws. The rows show
 * that section and key names match in any case and that CRLF and LF line ends both work. A missing
 * file or section falls back to SQLite with the default password. In the cases tried, neither
 * Descricao nor an error message shows the password.
 */
#include "ConfiguracaoBanco.h"
#include "EngineError.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTest>

namespace {

// Turns UTF-8 literals into QStrings so the long data rows below stay short.
QString S(const char *texto)
{
    return QString::fromUtf8(texto);
}

} // namespace

class TstConfiguracao : public QObject
{
    Q_OBJECT

private slots:
    void ler_data();
    void ler();
    void opcoes_data();
    void opcoes();
    void erros_data();
    void erros();
};

void TstConfiguracao::ler_data()
{
    QTest::addColumn<QString>("conteudo"); // "-": no file at all
    QTest::addColumn<bool>("servidor");
    QTest::addColumn<QString>("host");
    QTest::addColumn<int>("porta");
    QTest::addColumn<QString>("banco");
    QTest::addColumn<QString>("usuario");
    QTest::addColumn<QString>("senha");

    // This is the password expected whenever SENHA is absent, with or without a server.
    const QString padrao = QString::fromLatin1(TConfiguracaoBanco::SenhaPadrao);
    QTest::newRow("sem arquivo") << S("-") << false << S("") << 0 << S("") << S("") << padrao;
    // Keys under another section are ignored, so this behaves like no file at all.
    QTest::newRow("outra seção") << S("[RIBBON]\r\nCOLOR=Black\r\n") << false << S("") << 0 << S("") << S("") << padrao;
    QTest::newRow("só a senha") << S("[BANCO]\r\nSENHA=outra\r\n") << false << S("") << 0 << S("") << S("") << S("outra");
    // Lowercase section, key and value are still recognised, and an SQLite driver yields no
    // Servidor.
    QTest::newRow("sqlite") << S("[banco]\r\ndriver=sqlite\r\n") << false << S("") << 0 << S("") << S("") << padrao;
    // Every server key is given here, so each one is read back unchanged, including a password
    // with symbols.
    QTest::newRow("servidor")
        << S("[BANCO]\r\nDRIVER=PostgreSQL\r\nSERVIDOR=loja.local\r\nPORTA=6543\r\nBANCO=tavo\r\nUSUARIO=caixa\r\nSENHA=s3nh@\r\n")
        << true << S("loja.local") << 6543 << S("tavo") << S("caixa") << S("s3nh@");
    // LF-only line ends are accepted; with no PORTA the port becomes 5432, PostgreSQL's usual
    // port, and with no USUARIO the user stays empty.
    QTest::newRow("porta padrão") << S("[BANCO]\nDRIVER=POSTGRESQL\nSERVIDOR=10.0.0.5\nBANCO=tavo\n") << true << S("10.0.0.5") << 5432
                                  << S("tavo") << S("") << padrao;
}

void TstConfiguracao::ler()
{
    QFETCH(QString, conteudo);
    QFETCH(bool, servidor);
    QFETCH(QString, host);
    QFETCH(int, porta);
    QFETCH(QString, banco);
    QFETCH(QString, usuario);
    QFETCH(QString, senha);
    QTemporaryDir dir;
    const QString arquivo = dir.filePath(QStringLiteral("TavoQuadrel.ini"));
    // A "-" row writes no file, so Ler must cope with a path that does not exist.
    if (conteudo != QLatin1String("-")) {
        QFile f(arquivo);
        // Checking write() > 0 also guards against an empty data row.
        QVERIFY(f.open(QIODevice::WriteOnly) && f.write(conteudo.toUtf8()) > 0);
    }
    const TConfiguracaoBanco c = TConfiguracaoBanco::Ler(arquivo);
    QCOMPARE(c.Servidor.has_value(), servidor);
    QCOMPARE(c.Senha, senha);
    if (!servidor) {
        // Without a server the description is just "SQLite", so there is nothing more to compare.
        QCOMPARE(c.Descricao(), QStringLiteral("SQLite"));
        return;
    }
    QCOMPARE(c.Servidor->Host, host);
    QCOMPARE(c.Servidor->Port, porta);
    QCOMPARE(c.Servidor->Database, banco);
    QCOMPARE(c.Servidor->User, usuario);
    QVERIFY(c.Descricao().contains(host) && c.Descricao().contains(banco));
    // The description must name the host and the database but must never carry the password.
    QVERIFY2(!c.Descricao().contains(senha), qPrintable(c.Descricao()));
}

void TstConfiguracao::opcoes_data()
{
    QTest::addColumn<QString>("linhas");
    QTest::addColumn<QString>("ssl"); // as handed to libpq
    QTest::addColumn<bool>("local");
    QTest::newRow("nenhuma") << S("") << S("") << false;
    // Values are lowered before they reach libpq: REQUIRE becomes require and Verify-Full becomes
    // verify-full.
    QTest::newRow("ssl exigido") << S("SSL=REQUIRE\r\n") << S("require") << false;
    QTest::newRow("ssl verificado") << S("ssl=Verify-Full\r\n") << S("verify-full") << false;
    QTest::newRow("ssl desligado") << S("SSL=disable\r\n") << S("disable") << false;
    // SIM turns the flag on and nao leaves it off; a value such as "talvez" is refused, as erros
    // shows.
    QTest::newRow("unidade local") << S("UNIDADE_LOCAL=SIM\r\n") << S("") << true;
    QTest::newRow("unidade de rede") << S("UNIDADE_LOCAL=nao\r\n") << S("") << false;
}

void TstConfiguracao::opcoes()
{
    QFETCH(QString, linhas);
    QFETCH(QString, ssl);
    QFETCH(bool, local);
    QTemporaryDir dir;
    const QString arquivo = dir.filePath(QStringLiteral("TavoQuadrel.ini"));
    QFile f(arquivo);
    QVERIFY(f.open(QIODevice::WriteOnly));
    // DRIVER and BANCO are always present so that Ler builds a Servidor; the option lines under
    // test are appended after them.
    f.write((S("[BANCO]\r\nDRIVER=POSTGRESQL\r\nBANCO=tavo\r\n") + linhas).toUtf8());
    f.close();
    const TConfiguracaoBanco c = TConfiguracaoBanco::Ler(arquivo);
    QVERIFY(c.Servidor.has_value());
    QCOMPARE(c.Servidor->SslMode, ssl);
    QCOMPARE(c.UnidadeLocal, local);
}

void TstConfiguracao::erros_data()
{
    QTest::addColumn<QString>("conteudo");
    QTest::addColumn<QString>("chave"); // the message names the key to fix
    QTest::newRow("driver desconhecido") << S("[BANCO]\r\nDRIVER=ORACLE\r\nBANCO=x\r\n") << S("DRIVER");
    QTest::newRow("porta não numérica") << S("[BANCO]\r\nDRIVER=POSTGRESQL\r\nPORTA=abc\r\nBANCO=x\r\n") << S("PORTA");
    // 70000 is above 65535, the largest TCP port number.
    QTest::newRow("porta fora da faixa") << S("[BANCO]\r\nDRIVER=POSTGRESQL\r\nPORTA=70000\r\nBANCO=x\r\n") << S("PORTA");
    QTest::newRow("sem banco") << S("[BANCO]\r\nDRIVER=POSTGRESQL\r\nSERVIDOR=loja\r\n") << S("BANCO");
    QTest::newRow("ssl desconhecido") << S("[BANCO]\r\nDRIVER=POSTGRESQL\r\nBANCO=x\r\nSSL=sempre\r\n") << S("SSL");
    // The null character is written as a zero byte by toUtf8, so it reaches the file in the middle
    // of a value.
    const QString nulo(QChar::Null);
    // For a null character the message must also say which key holds it, not just name the key.
    QTest::newRow("nulo no banco") << S("[BANCO]\r\nDRIVER=POSTGRESQL\r\nBANCO=tavo") + nulo + S("x\r\n") << S("BANCO contém um caractere nulo");
    QTest::newRow("nulo na senha") << S("[BANCO]\r\nSENHA=se") + nulo + S("gredo\r\n") << S("SENHA contém um caractere nulo");
    QTest::newRow("nulo no servidor") << S("[BANCO]\r\nDRIVER=POSTGRESQL\r\nSERVIDOR=loja") + nulo + S("\r\nBANCO=x\r\n")
                                      << S("SERVIDOR contém");
    QTest::newRow("unidade local ambígua") << S("[BANCO]\r\nUNIDADE_LOCAL=talvez\r\n") << S("UNIDADE_LOCAL");
}

void TstConfiguracao::erros()
{
    QFETCH(QString, conteudo);
    QFETCH(QString, chave);
    QTemporaryDir dir;
    const QString arquivo = dir.filePath(QStringLiteral("TavoQuadrel.ini"));
    QFile f(arquivo);
    // Every row gets SENHA=segredo appended so that the check below can prove no message echoes
    // the password. The rows end in CRLF, so it lands on its own line; the "nulo na senha" row
    // therefore has SENHA twice.
    QVERIFY(f.open(QIODevice::WriteOnly) && f.write((conteudo + QStringLiteral("SENHA=segredo\r\n")).toUtf8()) > 0);
    f.close();
    try {
        TConfiguracaoBanco::Ler(arquivo);
        QFAIL("configuração aceita");
    } catch (const EDBEngineError &e) {
        QVERIFY2(e.Message().contains(chave), qPrintable(e.Message()));
        QVERIFY2(!e.Message().contains(QStringLiteral("segredo")), qPrintable(e.Message()));
    }
}

QTEST_GUILESS_MAIN(TstConfiguracao)
#include "tst_configuracao.moc"
