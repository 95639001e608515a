#pragma once

#include <QProcessEnvironment>
#include <QString>

// The data drive of the command line: which letter and which root folder.
struct TUnidadeResolvida
{
    QString Letra; // as it was given, case kept; empty on failure
    QString Raiz;  // root folder of that letter; empty on failure
    QString Erro;  // the operator's message when no drive could be used

    bool Encontrada() const { return !Raiz.isEmpty(); }
};

// Maps a drive letter to its root folder. On Windows the letter is a drive
// of the system. Elsewhere there are no drive letters: a folder holds one
// folder per letter, and that folder is the letter's root.
class TResolvedorUnidade
{
public:
    // pastaUnidades: the folder holding one folder per letter; empty means
    // the letters are the system's own drives.
    explicit TResolvedorUnidade(const QString &pastaUnidades);

    // TAVO_UNIDADES, else the user's data folder; on Windows the drives.
    static TResolvedorUnidade DoAmbiente(const QProcessEnvironment &ambiente);
    // $XDG_DATA_HOME/TavoInventario/unidades or ~/.local/share/TavoInventario/unidades.
    static QString PastaPadrao(const QProcessEnvironment &ambiente);

    const QString &PastaUnidades() const { return m_pasta; }

    // Root of an existing drive, empty when the letter has none. A lower-case
    // letter looks for its own folder first, then for the upper-case one.
    QString Raiz(const QString &letra) const;

    // The drive named by the third argument, else drive X, else the message
    // for the operator (which depends on whether a company was given).
    TUnidadeResolvida Resolver(const QString &argumentoUnidade, const QString &argumentoEmpresa) const;

private:
    QString m_pasta;
};
