/*
 * Maps a data drive's root to the directories of its aliases and registers them on a session.
 */
#include "Unidade.h"

#include "Session.h"
#include "Tabelas.h"

#include <QDir>

namespace Unidade {

QString CaminhoDiretorio(const QString &raiz, const QString &diretorio)
{
    // For example root /dados and VENDAS give /dados/Sistemas/VENDAS.
    return QDir(raiz).filePath(QStringLiteral("Sistemas/") + diretorio);
}

void RegistrarAliases(TSession &session, const QString &raiz)
{
    session.SetNetFileDir(raiz);
    for (const Tabelas::TDiretorio &d : Tabelas::Diretorios())
        session.AddStandardAlias(d.Alias, CaminhoDiretorio(raiz, d.Diretorio), QStringLiteral("PARADOX"));
}

} // namespace Unidade
