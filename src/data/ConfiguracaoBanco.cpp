/*
 * Turns the [BANCO] section of a settings file into a TConfiguracaoBanco. The password and
 * UNIDADE_LOCAL are read for every driver. An empty or SQLITE driver stops there with no server,
 * while POSTGRESQL or POSTGRES goes on to read host, port, database, user and SSL mode into a
 * TServerSettings. Each bad value throws EDBEngineError with DBIERR_GENERIC, naming its key.
 * Aplicar hands the server to a session, and Descricao gives a text for messages.
 */
#include "ConfiguracaoBanco.h"

#include "Bibliot.h"
#include "EngineError.h"
#include "Session.h"

TConfiguracaoBanco TConfiguracaoBanco::Ler(const QString &arquivoIni)
{
    const QString secao = QStringLiteral("BANCO");
    // The server's library reads C strings: a NUL would cut the value short
    // without a word, so the value is refused (never shown: it may be the password).
    const auto bruto = [&](const char *chave, const QString &padrao) {
        // padrao is what comes back when the key is missing.
        const QString valor = Ler_Ini_De(arquivoIni, secao, QString::fromLatin1(chave), padrao);
        if (valor.contains(QChar(QChar::Null)))
            throw EDBEngineError(QStringLiteral("TavoQuadrel.ini: %1 contém um caractere nulo na seção [BANCO]")
                                     .arg(QString::fromLatin1(chave)),
                                 DBIERR_GENERIC);
        return valor;
    };
    // Every key except the password is trimmed; the password keeps its surrounding spaces.
    const auto ler = [&](const char *chave, const QString &padrao = QString()) { return bruto(chave, padrao).trimmed(); };
    TConfiguracaoBanco c;
    c.Senha = bruto("SENHA", QString::fromLatin1(SenhaPadrao));
    // Upper-casing lets "sim" and "Sim" match. An empty value leaves UnidadeLocal false, and "não"
    // becomes "NÃO", also read as false.
    const QString local = ler("UNIDADE_LOCAL").toUpper();
    if (local == QLatin1String("SIM") || local == QLatin1String("S"))
        c.UnidadeLocal = true;
    else if (!local.isEmpty() && local != QLatin1String("NAO") && local != QString::fromUtf8("NÃO") && local != QLatin1String("N"))
        throw EDBEngineError(QStringLiteral("TavoQuadrel.ini: UNIDADE_LOCAL \"%1\" inválida na seção [BANCO] (use SIM ou NAO)")
                                 .arg(local),
                             DBIERR_GENERIC);
    const QString driver = ler("DRIVER").toUpper();
    // Returns before any server key is read, so with SQLite a bad PORTA or SSL is never checked.
    if (driver.isEmpty() || driver == QLatin1String("SQLITE"))
        return c;
    if (driver != QLatin1String("POSTGRESQL") && driver != QLatin1String("POSTGRES"))
        throw EDBEngineError(QStringLiteral("TavoQuadrel.ini: DRIVER \"%1\" desconhecido na seção [BANCO] "
                                            "(use SQLITE ou POSTGRESQL)")
                                 .arg(driver),
                             DBIERR_GENERIC);
    TServerSettings servidor;
    servidor.Host = ler("SERVIDOR");
    bool ok = true;
    const QString porta = ler("PORTA");
    // Example: a missing PORTA gives 5432 with ok still true; "abc" sets ok false; "70000" parses
    // but is above 65535. Both of the last two throw.
    servidor.Port = porta.isEmpty() ? 5432 : porta.toInt(&ok);
    if (!ok || servidor.Port <= 0 || servidor.Port > 65535)
        throw EDBEngineError(QStringLiteral("TavoQuadrel.ini: PORTA \"%1\" inválida na seção [BANCO]").arg(porta),
                             DBIERR_GENERIC);
    servidor.Database = ler("BANCO");
    if (servidor.Database.isEmpty())
        throw EDBEngineError(QStringLiteral("TavoQuadrel.ini: falta BANCO (o banco de dados do servidor) na seção [BANCO]"),
                             DBIERR_GENERIC);
    servidor.User = ler("USUARIO");
    // Lower-cased to match libpq's names. The message quotes the value read again, in the case it
    // was written.
    const QString ssl = ler("SSL").toLower();
    static const QStringList modos{QStringLiteral("disable"), QStringLiteral("allow"),     QStringLiteral("prefer"),
                                   QStringLiteral("require"), QStringLiteral("verify-ca"), QStringLiteral("verify-full")};
    if (!ssl.isEmpty() && !modos.contains(ssl))
        throw EDBEngineError(QStringLiteral("TavoQuadrel.ini: SSL \"%1\" inválido na seção [BANCO] "
                                            "(use DISABLE, ALLOW, PREFER, REQUIRE, VERIFY-CA ou VERIFY-FULL)")
                                 .arg(ler("SSL")),
                             DBIERR_GENERIC);
    // An empty mode is stored empty.
    servidor.SslMode = ssl;
    c.Servidor = servidor;
    return c;
}

void TConfiguracaoBanco::Aplicar(TSession &sessao) const
{
    if (Servidor)
        sessao.UseServer(*Servidor);
}

QString TConfiguracaoBanco::Descricao() const
{
    // Example: an empty host, port 5432 and database estoque give "localhost:5432/estoque".
    if (!Servidor)
        return QStringLiteral("SQLite");
    return QStringLiteral("%1:%2/%3")
        .arg(Servidor->Host.isEmpty() ? QStringLiteral("localhost") : Servidor->Host)
        .arg(Servidor->Port)
        .arg(Servidor->Database);
}
