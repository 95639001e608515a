#pragma once

// Several SQLite files of a drive changed in one commit. SQLite commits the
// files attached to one connection together (a super-journal named after a
// main file) only in rollback-journal mode and with a main file on disk, so
// for the change the files leave WAL, which needs them closed everywhere
// else. A run killed or failed at any point is finished or rolled back by
// whoever opens a file next: every file ends all old or all new.

#include <QList>
#include <QString>
#include <QVariant>

struct sqlite3;
struct sqlite3_stmt;

class TTrocaSqlite
{
public:
    struct TArquivo
    {
        QString Alias;   // the schema the file is attached as
        QString Caminho; // its dados.sqlite
    };

    // Opens `principal` (made and removed here, beside the files) with the
    // files attached, out of WAL. Throws ETroca when a file is open in
    // another program (a station) or cannot be changed.
    TTrocaSqlite(const QString &principal, const QList<TArquivo> &arquivos);
    // Rolls back what was not committed, returns the files to WAL and
    // removes the main file.
    ~TTrocaSqlite();
    TTrocaSqlite(const TTrocaSqlite &) = delete;
    TTrocaSqlite &operator=(const TTrocaSqlite &) = delete;

    // Takes every file for writing; no other program reads them until the end.
    void Iniciar();
    // The commit of all the files. Throws EDBEngineError when it failed:
    // then nothing changed.
    void Gravar();
    // Rolls back what was not committed; the files stay taken.
    void Desfazer();

    // One statement with its values bound; the rows it changed. Throws
    // EDBEngineError with SQLite's words.
    qint64 Executar(const QString &sql, const QVariantList &valores = {});
    // The first column of the statement's first row.
    QVariant Valor(const QString &sql);
    // Every row of the statement, run to its end: integers as qint64,
    // reals as double, texts as QString, nulls as an invalid QVariant.
    QList<QVariantList> Linhas(const QString &sql, const QVariantList &valores = {});

private:
    void Fechar();
    sqlite3_stmt *Preparada(const QString &sql, const QVariantList &valores);
    [[noreturn]] void Falhar(const QString &onde) const;

    QString m_principal;
    QList<TArquivo> m_arquivos;
    sqlite3 *m_db = nullptr;
    sqlite3_stmt *m_ultima = nullptr; // reused while the statement is the same
    QString m_sqlUltima;
    bool m_aberta = false; // a transaction is open
};
