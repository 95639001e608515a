#pragma once

#include <QString>

class TSession;

namespace Unidade {

// Directory of an alias under a data drive's root: <raiz>/Sistemas/<dir>.
QString CaminhoDiretorio(const QString &raiz, const QString &diretorio);

// Registers the eight aliases of a drive on the session, in their order, with
// the network control directory at the drive's root.
void RegistrarAliases(TSession &session, const QString &raiz);

} // namespace Unidade
