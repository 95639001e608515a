/*
 * Gives each test drive its own throwaway PostgreSQL database when TAVO_TESTE_BACKEND selects
 * postgres, and points sessions at it. The constructor creates the database through one shared
 * maintenance connection and writes the database's name into a marker file at the drive root.
 * Preparar later reads that marker to switch a TSession to the database, and the destructor drops
 * it. Server settings and the password come from environment variables, read again on every call.
 * When the backend is not postgres, the constructor, destructor and Preparar do nothing.
 */
#include "BancoTeste.h"

#include "EngineError.h"
#include "PostgresBackend.h"
#include "Session.h"
#include "Tabelas.h"
#include "Unidade.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>

#include <memory>

namespace {

const char *const Marca = ".tavo-banco-teste"; // in the drive's root: the name of its database

// One connection of the process to the maintenance database, for CREATE and
// DROP DATABASE.
TPostgresBackend &Administracao()
{
    // The connection is kept for the whole process and reopened whenever it is missing or closed.
    // If Open throws, the old pointer is left as it was, because nova is moved in only after
    // success.
    static std::unique_ptr<TPostgresBackend> conexao;
    if (!conexao || !conexao->IsOpen()) {
        auto nova = std::make_unique<TPostgresBackend>(TBancoTeste::Configuracao());
        nova->Open({}, QString(), TBancoTeste::Senha());
        conexao = std::move(nova);
    }
    return *conexao;
}

} // namespace

QString TBancoTeste::Senha()
{
    // When the variable is unset, a fixed built-in password is used. A variable that is set but
    // empty gives an empty password.
    return qEnvironmentVariableIsSet("TAVO_TESTE_PG_SENHA") ? qEnvironmentVariable("TAVO_TESTE_PG_SENHA")
                                                             : QStringLiteral("k72mropsz");
}

// "host=/tmp/x port=54329 user=tavo dbname=postgres"
TServerSettings TBancoTeste::Configuracao()
{
    // Parses space-separated key=value pairs and ignores unknown keys. A value cannot contain a
    // space, and any later '=' stays in the value. For example, "port=54329" sets Port to 54329,
    // while a non-numeric port becomes 0 through toInt.
    TServerSettings settings;
    const QStringList partes = qEnvironmentVariable("TAVO_TESTE_PG").split(QLatin1Char(' '), Qt::SkipEmptyParts);
    for (const QString &parte : partes) {
        const QString chave = parte.section(QLatin1Char('='), 0, 0).trimmed();
        const QString valor = parte.section(QLatin1Char('='), 1).trimmed();
        if (chave == QLatin1String("host"))
            settings.Host = valor;
        else if (chave == QLatin1String("port"))
            settings.Port = valor.toInt();
        else if (chave == QLatin1String("user"))
            settings.User = valor;
        else if (chave == QLatin1String("dbname"))
            settings.Database = valor;
    }
    if (settings.Database.isEmpty())
        settings.Database = QStringLiteral("postgres");
    return settings;
}

bool TBancoTeste::Servidor()
{
    return qEnvironmentVariable("TAVO_TESTE_BACKEND").compare(QLatin1String("postgres"), Qt::CaseInsensitive) == 0;
}

bool TBancoTeste::Preso(TSession &session)
{
    // A session counts as held when it has an open transaction or keeps any record lock.
    return session.InTransaction() || session.HeldRecordLocks() > 0;
}

bool TBancoTeste::Obrigatorio()
{
    return qEnvironmentVariable("TAVO_TESTE_PG_OBRIGATORIO") == QLatin1String("1");
}

// Returns an empty string when the server is usable or not selected, and the reason otherwise.
// Opening the maintenance connection is the probe, so a reachable server stays connected for later
// use.
QString TBancoTeste::Indisponivel()
{
    if (!Servidor())
        return QString();
    if (qEnvironmentVariable("TAVO_TESTE_PG").trimmed().isEmpty())
        return QStringLiteral("servidor PostgreSQL ausente: TAVO_TESTE_PG não definida (veja tools/pg-teste.sh)");
    try {
        Administracao();
    } catch (const EDBEngineError &erro) {
        return QStringLiteral("servidor PostgreSQL indisponível: ") + erro.Message();
    }
    return QString();
}

TBancoTeste::TBancoTeste(const QString &raiz)
{
    if (!Servidor())
        return;
    if (const QString motivo = Indisponivel(); !motivo.isEmpty())
        throw EDBEngineError(motivo, DBIERR_GENERIC);
    static int criados = 0;
    // The name joins the process id with a per-process counter. For example, process 4120's second
    // instance gets tavo_t_4120_2, so instances in one run never share a database.
    const QString nome = QStringLiteral("tavo_t_%1_%2").arg(QCoreApplication::applicationPid()).arg(++criados);
    const QString banco = TDialect::QuoteIdent(nome);
    // A run that died may have left one behind under a reused pid.
    Administracao().Execute({QStringLiteral("DROP DATABASE IF EXISTS %1 WITH (FORCE)").arg(banco), {}});
    // Ordered as a Brazilian shop's server would be, where the server allows:
    // the tables must not depend on the server's own order of texts.
    try {
        // Any engine error from this statement, not only a rejected ICU clause, falls back to the
        // plainer CREATE below.
        Administracao().Execute({QStringLiteral("CREATE DATABASE %1 TEMPLATE template0 ENCODING 'UTF8' LOCALE_PROVIDER icu "
                                                "ICU_LOCALE 'pt-BR' LOCALE 'C'")
                                     .arg(banco),
                                 {}});
    } catch (const EDBEngineError &) {
        Administracao().Execute({QStringLiteral("CREATE DATABASE %1 TEMPLATE template0 ENCODING 'UTF8'").arg(banco), {}});
    }
    // m_nome is set only once the database exists, so the destructor drops only databases this
    // object created.
    m_nome = nome;
    QFile marca(QDir(raiz).filePath(QString::fromLatin1(Marca)));
    // A write shorter than the name counts as a failure, just like a failed open.
    if (!marca.open(QIODevice::WriteOnly) || marca.write(nome.toUtf8()) != nome.toUtf8().size())
        throw EDBEngineError(QStringLiteral("Não foi possível gravar %1").arg(marca.fileName()), DBIERR_GENERIC);
    // Creates the folder of each table directory under the drive root.
    for (const Tabelas::TDiretorio &d : Tabelas::Diretorios())
        QDir().mkpath(Unidade::CaminhoDiretorio(raiz, d.Diretorio));
}

TBancoTeste::~TBancoTeste()
{
    if (m_nome.isEmpty())
        return;
    try {
        Administracao().Execute({QStringLiteral("DROP DATABASE IF EXISTS %1 WITH (FORCE)").arg(TDialect::QuoteIdent(m_nome)), {}});
    } catch (const EDBEngineError &erro) {
        qWarning("banco de teste %s não removido: %s", qPrintable(m_nome), qPrintable(erro.Message()));
    }
}

void TBancoTeste::EscreverConfiguracao(const QString &arquivoIni) const
{
    // The password is always written. The server entries are added only when this object created a
    // database, and every line ends in CRLF.
    QString texto = QStringLiteral("[BANCO]\r\nSENHA=%1\r\n").arg(Senha());
    if (!m_nome.isEmpty()) {
        const TServerSettings servidor = Configuracao();
        texto += QStringLiteral("DRIVER=POSTGRESQL\r\nSERVIDOR=%1\r\nPORTA=%2\r\nBANCO=%3\r\nUSUARIO=%4\r\n")
                     .arg(servidor.Host)
                     .arg(servidor.Port)
                     .arg(m_nome, servidor.User);
    }
    QFile arquivo(arquivoIni);
    if (!arquivo.open(QIODevice::WriteOnly | QIODevice::Truncate) || arquivo.write(texto.toUtf8()) < 0)
        throw EDBEngineError(QStringLiteral("Não foi possível gravar %1").arg(arquivoIni), DBIERR_GENERIC);
}

void TBancoTeste::Configurar(TSession &session, const QString &raiz)
{
    // Aliases for the drive are registered before Preparar switches the session to the server
    // database.
    Unidade::RegistrarAliases(session, raiz);
    Preparar(session);
}

void TBancoTeste::Preparar(TSession &session)
{
    if (!Servidor())
        return;
    // NetFileDir must be the drive root where the constructor wrote the marker, or this throws
    // DBIERR_NOTFOUND.
    QFile marca(QDir(session.NetFileDir()).filePath(QString::fromLatin1(Marca)));
    if (!marca.open(QIODevice::ReadOnly))
        throw EDBEngineError(QStringLiteral("A unidade %1 não tem banco de teste no servidor").arg(session.NetFileDir()),
                             DBIERR_NOTFOUND);
    TServerSettings settings = Configuracao();
    // The database name read from the marker replaces whatever dbname the environment gave.
    settings.Database = QString::fromUtf8(marca.readAll()).trimmed();
    session.UseServer(settings);
    session.AddPassword(Senha());
}
