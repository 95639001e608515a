#pragma once

// The family's tables that this program reads, from a drive laid out as the
// family's (Sistemas\VENDAS, CADASTRO, ESTOQUE; names in any case) into our
// drive or server, all or nothing.

#include <QList>
#include <QString>

#include <functional>

class TSession;

struct TTabelaImportada
{
    QString Tabela;  // "ITENS"
    QString Arquivo; // the source .DB
    int Linhas = 0;
};

namespace Importacao {

// Replaces the rows of every table in one commit (the tables are made first
// where missing). `contagens` adds TAB_INVC and TAB_INVI. Throws ETroca
// naming the file, and the row and field, of whatever does not fit: a
// missing table or field, a field of another type, a value wider than ours;
// nothing has changed then, nor after any other failure, unless `gravada`
// was set: the new rows were all committed. On a drive kept in SQLite files
// the files must be closed in every other program; the session is closed
// meanwhile and opened again. Killed at any point, the drive holds all the
// old rows or all the new once a file is opened again. `progresso` hears
// (table, rows done, rows).
QList<TTabelaImportada> Importar(const QString &origem, TSession &destino, bool contagens,
                                 const std::function<void(const QString &, int, int)> &progresso = {},
                                 bool *gravada = nullptr);

} // namespace Importacao
