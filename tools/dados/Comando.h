#pragma once

// What every tavo-dados command shares: the exit codes, the usage and failure
// messages on standard error, and the session on a drive.

#include <QString>
#include <QStringList>

class TSession;

namespace Comando {

constexpr int SaidaErro = 1;
constexpr int SaidaUso = 2;

int Uso(const QString &comando, const QString &problema, const char *textoUso);
int Falha(const QString &comando, const QString &problema);

// Splits "--config ARQUIVO" off `args`; false with `problema` set when it is
// malformed or names no file.
bool SepararConfig(QStringList &args, QString &config, QString &problema);

// Registers the drive's aliases, points the session at the settings' server
// when there is one, hands over the table password and opens it.
void AbrirSessao(TSession &sessao, const QString &pasta, const QString &config);

} // namespace Comando
