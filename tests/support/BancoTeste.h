#pragma once

#include "ServerSettings.h"

#include <QString>
#include <QTest>

class TSession;

// The database the tests run on. By default the drive's own SQLite files;
// with TAVO_TESTE_BACKEND=postgres a throw-away database per drive on the
// PostgreSQL server named by TAVO_TESTE_PG ("host=... port=... user=...
// dbname=..."; dbname is where databases are created and dropped), logged in
// with TAVO_TESTE_PG_SENHA (default: the usual table password).
class TBancoTeste
{
public:
    // On the server: a fresh database for the drive at `raiz` and the drive's
    // directories. Throws EDBEngineError when the server cannot be used.
    explicit TBancoTeste(const QString &raiz);
    // Drops the database, whoever is still connected.
    ~TBancoTeste();
    TBancoTeste(const TBancoTeste &) = delete;
    TBancoTeste &operator=(const TBancoTeste &) = delete;

    // True when this run uses the server.
    static bool Servidor();
    // Why this run's backend cannot be used; empty when it can.
    static QString Indisponivel();
    // TAVO_TESTE_PG_OBRIGATORIO=1: an unusable server fails the run.
    static bool Obrigatorio();
    // The server of TAVO_TESTE_PG, on its maintenance database, and the password.
    static TServerSettings Configuracao();
    static QString Senha();

    // Registers the drive's aliases on `session` and, on the server, points it
    // at the drive's database. Call before Open; any process may call it.
    static void Configurar(TSession &session, const QString &raiz);
    // The same for a session whose aliases are registered already: the drive
    // is its network directory.
    static void Preparar(TSession &session);

    // Whether `session` holds a transaction or a record lock: a dialog shown
    // then would keep other stations waiting on the operator.
    static bool Preso(TSession &session);

    // The database's name; empty on SQLite.
    const QString &Nome() const { return m_nome; }

    // Writes a settings file whose section [BANCO] names this database (on
    // SQLite, only the password), as the program and tavo-dados read it.
    void EscreverConfiguracao(const QString &arquivoIni) const;

private:
    QString m_nome;
};

// First thing in initTestCase: skips the whole test, naming why, when the
// chosen backend cannot be used; fails instead when it is mandatory.
#define TAVO_EXIGIR_BANCO()                                                                                            \
    do {                                                                                                               \
        const QString tavoMotivo_ = TBancoTeste::Indisponivel();                                                       \
        if (!tavoMotivo_.isEmpty()) {                                                                                  \
            if (TBancoTeste::Obrigatorio())                                                                            \
                QFAIL(qPrintable(tavoMotivo_));                                                                        \
            QSKIP(qPrintable(tavoMotivo_));                                                                            \
        }                                                                                                              \
    } while (false)

// A test that only makes sense on the server.
#define TAVO_SO_SERVIDOR()                                                                                             \
    do {                                                                                                               \
        if (!TBancoTeste::Servidor())                                                                                  \
            QSKIP("só no servidor PostgreSQL");                                                                        \
    } while (false)

// A test that only makes sense on the embedded files.
#define TAVO_SO_SQLITE(porque)                                                                                         \
    do {                                                                                                               \
        if (TBancoTeste::Servidor())                                                                                   \
            QSKIP("só no SQLite: " porque);                                                                            \
    } while (false)
