#pragma once

// One read of the item box without the window: the same grammar, item
// look-up, unit cost, stock card and line as the box, on the data module's
// tables with the open count as the header's current row. The window shows
// the message and decides what its box does; the collector lists it.

#include <QDate>
#include <QString>

#include <functional>

class TDM;

enum class TDesfechoLeitura {
    Ignorada,           // the count's company does not read barcodes
    Gravada,            // a line was appended
    Retirada,           // a negative quantity went to the removal
    QuantidadeInvalida, // the text stays for correction
    QuantidadeZero,     // the text stays for correction
    ItemNaoEncontrado,
    ItemInativo,
    SemFicha,           // no balance row and the stock card was not made
    FalhaGravacao,      // the line could not be stored; it was cancelled
};

struct TResultadoLeitura
{
    TDesfechoLeitura Desfecho = TDesfechoLeitura::Ignorada;
    QString Mensagem; // the read's own message; empty when it has none
    QString Codigo;   // the code text of the read
    double Quantidade = 1;
    bool FichaCriada = false;
};

struct TAcoesLeitura
{
    // No balance row for the count's month: makes the stock card; false stops the read.
    std::function<bool(const QString &empresa, const QString &item)> CriarFicha;
    // A negative quantity: takes `quantidade` units of `codigo` off the count.
    // Answers the refusal's text, empty when the units were taken.
    std::function<QString(const QString &codigo, double quantidade)> Retirar;
};

namespace LeituraItem {

TResultadoLeitura Ler(TDM &dm, const QString &texto, const TAcoesLeitura &acoes);

// The warning the desk shows before it makes a missing stock card; the
// handhelds ask it as a question.
QString MensagemFicha(const QString &empresa, const QString &item, const QDate &data);

// The stock card of an item for a month: the stock parameter and the
// balance row with only its key, each when missing. Throws on failure.
void CriarFicha(const QString &empresa, const QString &item, const QDate &data);

} // namespace LeituraItem
