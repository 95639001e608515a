#pragma once

// What every tavo-dados command shares: the exit codes, the usage and failure
// messages on standard error, and the session on a drive.

#include <QString>
#include <QStringList>

#include <functional>

class TSession;
struct TConfiguracaoBanco;

namespace Comando {

constexpr int SaidaErro = 1;
constexpr int SaidaUso = 2;

int Uso(const QString &comando, const QString &problema, const char *textoUso);
int Falha(const QString &comando, const QString &problema);

// "--help" or "-h" alone: the usage goes to standard output.
bool PediuAjuda(const QStringList &args, const char *textoUso);

// Runs a command's work; whatever it throws is told as the command's failure
// on standard error, after `aoFalhar` and followed by `depois` (what became
// of the data), instead of ending the program.
int Protegido(const QString &comando, const std::function<int()> &trabalho, const QString &depois = QString(),
              const std::function<void()> &aoFalhar = {});

// Answers "--help" and splits "--config" off `args`: -1 to go on, else the
// exit code, with the usage told.
int Inicio(QStringList &args, const QString &comando, const char *textoUso, QString &config);

// -1 when `pasta` is a folder, else the failure's exit code, naming it as `qual`.
int ExigirPasta(const QString &comando, const QString &pasta, const QString &qual = QStringLiteral("unidade de dados"));

// Work done in whole percent, in 64 bits: tens of millions of lines times
// 100 do not fit an int. 100 when there is nothing to do.
int Percentual(qint64 feitas, qint64 total);

// Splits "--config ARQUIVO" off `args`; false with `problema` set when it is
// malformed or names no file.
bool SepararConfig(QStringList &args, QString &config, QString &problema);

// Registers the drive's aliases, points the session at the settings' server
// when there is one, hands over the table password and opens it. `grava`:
// a drive kept in its own files must be local (ExigirUnidadeLocal).
void AbrirSessao(TSession &sessao, const QString &pasta, const QString &config, bool grava = false);

// The SQLite files of a drive are written safely from one machine only:
// throws EDados when the drive's Sistemas folder (or, before it exists, the
// nearest folder above it) is on a network or FUSE file system, unless the
// tables are on a server or the settings declare the drive local.
// TAVO_TESTE_SISTEMA_ARQUIVOS (a statfs type, hex) stands in for the real one.
void ExigirUnidadeLocal(const QString &pasta, const TConfiguracaoBanco &banco);

} // namespace Comando
