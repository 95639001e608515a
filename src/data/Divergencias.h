#pragma once

#include <QDate>
#include <QString>

#include <vector>

class TSession;

// One item of the comparison of a company's counts on a day with its books.
struct TDivergencia
{
    QString Item;
    QString Descricao;
    QString Unidade;
    double Contado = 0;   // sum over every count of the company and date
    double Saldo = 0;     // "Saldo Atual" of the month; 0 without a row
    double Diferenca = 0; // counted minus book
    double Custo = 0;     // the read's unit cost rule
    double Valor = 0;     // difference times cost
    bool Contada = false; // false: in stock, but nobody counted it
};

struct TTotaisDivergencias
{
    int Itens = 0;
    double Sobra = 0;   // sum of the positive values
    double Falta = 0;   // sum of the negative values (a negative number)
    double Liquido = 0; // Sobra + Falta
};

// Counted against book stock for one company and date: every counted item and
// every item with a balance other than 0 that nobody counted, by item code.
namespace Divergencias {

// In item-code order (code points, as both backends sort); every value bound.
// Engine errors reach the caller.
std::vector<TDivergencia> Calcular(TSession &sessao, const QString &empresa, const QDate &data);

TTotaisDivergencias Totais(const std::vector<TDivergencia> &linhas);

} // namespace Divergencias
