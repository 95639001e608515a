#pragma once

#include "ServerSettings.h"

#include <QString>

#include <optional>

class TSession;

// Where the tables live, from the section "BANCO" of a settings file:
//   DRIVER   SQLITE (the default: the data drive's own files) or POSTGRESQL
//   SERVIDOR host name, address or socket directory of the server
//   PORTA    5432 when missing
//   BANCO    the database holding one schema per alias
//   USUARIO  the login
//   SENHA    the tables' password, also the login's password on the server
//   SSL      libpq's sslmode: DISABLE, ALLOW, PREFER (the default), REQUIRE,
//            VERIFY-CA or VERIFY-FULL
//   UNIDADE_LOCAL  SIM: the data drive is a local disk even where it looks
//            like a network file system
struct TConfiguracaoBanco
{
    static constexpr const char *SenhaPadrao = "k72mropsz";

    std::optional<TServerSettings> Servidor; // none: SQLite
    QString Senha = QString::fromLatin1(SenhaPadrao);
    bool UnidadeLocal = false;

    // Reads `arquivoIni`; a missing file or section is SQLite with the
    // default password. Throws EDBEngineError naming the key for an unknown
    // driver, a bad port, a server without a database, an SSL mode libpq
    // does not know, an UNIDADE_LOCAL that is neither SIM nor NAO, or a value
    // holding a NUL character.
    static TConfiguracaoBanco Ler(const QString &arquivoIni);

    // Points the session at the server, when there is one; the password is
    // handed over separately, as the session opens.
    void Aplicar(TSession &sessao) const;

    // "servidor:porta/banco" for messages; never the password.
    QString Descricao() const;
};
