#pragma once

// What every tavo-dados command shares: one start (the application,
// "--help", "--config", and the failure handler that tells whatever the work
// throws on standard error and ends with an exit code), the usage and
// failure messages, and the session on a drive.

#include <QString>
#include <QStringList>

class TReport;
class TSession;
struct TConfiguracaoBanco;

namespace Comando {

constexpr int SaidaErro = 1;
constexpr int SaidaUso = 2;

// What a command's work is handed.
struct TChamada
{
    QString Nome;     // "importar"; empty for the tool's own commands (criar, demo)
    QString TextoUso; // the command's usage, or the tool's
    QStringList Args; // after the command's name, without "--config ARQUIVO"
    QString Config;   // the file of --config, or empty

    // The problem and the usage on standard error: SaidaUso. An empty
    // problem: the usage alone.
    int Uso(const QString &problema) const;
    // The problem on standard error: SaidaErro.
    int Falha(const QString &problema) const;
    // -1 when `pasta` is a folder, else the failure's exit code, naming it as `qual`.
    int ExigirPasta(const QString &pasta, const QString &qual = QStringLiteral("unidade de dados")) const;
};

// One line of the tool's table of commands.
struct TComando
{
    const char *Nome;
    const char *Sinopse; // "importar ORIGEM PASTA [--config ARQUIVO.ini] [--contagens]"
    const char *Ajuda;   // its lines in the tool's usage
    const char *Uso;     // its own usage; null: it speaks as the tool, with the tool's usage
    bool Config;         // takes "--config ARQUIVO"
    bool Desenha;        // draws (fonts, PDF): a GUI application, never on a screen
    int (*Executar)(TChamada &chamada);
};

// The start every command shares: answers "--help", takes "--config" off,
// runs the work, and tells what it throws as the command's failure.
int Rodar(const TComando &comando, int argc, char *argv[], const QString &usoDaFerramenta);

// Work done in whole percent, in 64 bits: tens of millions of lines times
// 100 do not fit an int. 100 when there is nothing to do.
int Percentual(qint64 feitas, qint64 total);

// A prepared report's pages written to `saida` by its extension: .prn the
// dot-matrix printer's bytes (CP850), .txt the pages' text, else PDF.
void GravarPaginas(TReport &relatorio, const QString &saida);

// Registers the drive's aliases, points the session at the settings' server
// when there is one, hands over the table password and opens it. `grava`:
// a drive kept in its own files must be local (ExigirUnidadeLocal).
void AbrirSessao(TSession &sessao, const QString &pasta, const QString &config, bool grava = false);

// The settings of --config, or none.
TConfiguracaoBanco Banco(const QString &config);

// The SQLite files of a drive are written safely from one machine only:
// throws EDados when the drive's Sistemas folder (or, before it exists, the
// nearest folder above it) is on a network or FUSE file system, unless the
// tables are on a server or the settings declare the drive local.
// TAVO_TESTE_SISTEMA_ARQUIVOS (a statfs type, hex) stands in for the real one.
void ExigirUnidadeLocal(const QString &pasta, const TConfiguracaoBanco &banco);

} // namespace Comando
