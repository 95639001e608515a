#include "ConfiguracaoBanco.h"

#include "Bibliot.h"
#include "EngineError.h"
#include "Session.h"

TConfiguracaoBanco TConfiguracaoBanco::Ler(const QString &arquivoIni)
{
    const QString secao = QStringLiteral("BANCO");
    const auto ler = [&](const char *chave, const QString &padrao = QString()) {
        return Ler_Ini_De(arquivoIni, secao, QString::fromLatin1(chave), padrao).trimmed();
    };
    TConfiguracaoBanco c;
    c.Senha = Ler_Ini_De(arquivoIni, secao, QStringLiteral("SENHA"), QString::fromLatin1(SenhaPadrao));
    const QString driver = ler("DRIVER").toUpper();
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
    servidor.Port = porta.isEmpty() ? 5432 : porta.toInt(&ok);
    if (!ok || servidor.Port <= 0 || servidor.Port > 65535)
        throw EDBEngineError(QStringLiteral("TavoQuadrel.ini: PORTA \"%1\" inválida na seção [BANCO]").arg(porta),
                             DBIERR_GENERIC);
    servidor.Database = ler("BANCO");
    if (servidor.Database.isEmpty())
        throw EDBEngineError(QStringLiteral("TavoQuadrel.ini: falta BANCO (o banco de dados do servidor) na seção [BANCO]"),
                             DBIERR_GENERIC);
    servidor.User = ler("USUARIO");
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
    if (!Servidor)
        return QStringLiteral("SQLite");
    return QStringLiteral("%1:%2/%3")
        .arg(Servidor->Host.isEmpty() ? QStringLiteral("localhost") : Servidor->Host)
        .arg(Servidor->Port)
        .arg(Servidor->Database);
}
