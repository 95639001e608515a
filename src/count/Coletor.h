#pragma once

// A data collector's file of reads into an open count: every line goes
// through the item box's read, accepted lines are stored as reads are, and
// refused ones are listed with the read's message.

#include <QList>
#include <QString>
#include <QStringList>

#include <functional>

class TDM;

struct TRecusaColetor
{
    int Linha = 0;    // 1-based line of the file
    QString Texto;    // the line as read; a long one by its first characters
    QString Mensagem; // the read's message
};

struct TResultadoColetor
{
    int Gravadas = 0;  // lines appended
    int Retiradas = 0; // negative quantities taken off the count
    int FichasCriadas = 0;
    QList<TRecusaColetor> Recusas;
    int Lidas = 0;          // lines gone through, blank ones included
    bool Cancelada = false; // stopped before the end; what was read is kept
    // A line that could not be stored: names it and says from which line on
    // nothing was stored; the lines before that are kept. Empty when none failed.
    QString Falha;
    int Aceitas() const { return Gravadas + Retiradas; }
};

namespace Coletor {

// The read text of one collector line: "qtd*codigo" as it is, "codigo;qtd"
// and "codigo,qtd" turned round, a bare code alone; upper case as the box
// types it. Empty for a blank line.
QString TextoLeitura(const QString &linha);

// Lines of a collector file, ended by CRLF, LF or CR alike: the encoding its
// byte-order mark names (UTF-8, UTF-16 or UTF-32), else UTF-8 or, when that
// does not decode, Latin-1.
// Throws EDados naming the file when it cannot be read, holds no read or
// is not text.
QStringList LerArquivo(const QString &arquivo);

// Puts the data module's header on count `numero` (zero-padded to six
// digits) with its lines, items and parameter row open. Throws EDados when
// the count is missing or confirmed, or its company does not read barcodes.
void AbrirContagem(TDM &dm, const QString &numero);

// Whether reads may go into the header's current count: it is stored, not
// confirmed, and its company reads barcodes. Throws EDados saying why not.
void ConferirContagem(TDM &dm);

// Reads every line into the open count in short batches, each its own
// transaction, so other stations' reads and saves on the count wait at most
// one batch. A line that cannot be stored is undone alone: the lines before
// it are kept, it and the rest are not stored, and the result's Falha says so.
// Between batches, with no transaction open, `progresso` hears (lines done,
// lines in all) and, when `cancelar` answers true, the lines stored so far
// are kept and the rest is left unread.
TResultadoColetor Importar(TDM &dm, const QStringList &linhas, const std::function<void(int, int)> &progresso = {},
                           const std::function<bool()> &cancelar = {});

} // namespace Coletor
