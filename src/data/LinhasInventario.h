#pragma once

#include <QDate>
#include <QString>

#include <functional>
#include <vector>

class TSession;

// The stored lines of one count: their numbering and the removal of an
// item's units, each a fixed number of set statements, so that what two
// stations do to one count never overlaps and a removal of any size is quick.
class TLinhasInventario
{
public:
    TLinhasInventario(TSession &sessao, QString numero);

    // Other writers of this count wait until the current transaction ends.
    void Travar();
    bool Existem();
    bool CabecalhoGravado();
    // The last stored line's "Sequencia" plus 1: the number of stored lines
    // plus 1, as lines are kept numbered 1..n.
    int ProximaSequencia();
    // "Sequencia" 1..n in the lines' order (the order they were stored),
    // whatever numbers they held; lines before the first one out of place
    // are not written. Takes the count's lock (Travar) first.
    void Renumerar();
    // Takes `qtd` units of item `codigo` (an item code, or a barcode) off the
    // lines of company `empresa` and date `data`, as taking them line by line
    // would: a line holding exactly what is left goes first, else the first
    // line is used up, and a line holding more is reduced. Then renumbers.
    // One transaction.
    struct TRemocao
    {
        std::vector<qint64> Excluidas; // record ids of the lines deleted
        std::vector<qint64> Reduzidas; // and of the line whose quantity was reduced
    };
    TRemocao ExcluirQuantidade(const QString &empresa, const QDate &data, const QString &codigo, double qtd);

    // Every line of the count takes company `empresa` and date `data`, as
    // its header holds them; in the caller's transaction, under the count's
    // lock. Returns how many lines changed.
    qint64 SeguirCabecalho(const QString &empresa, const QDate &data);

    // Runs between the removal's deletes and its renumbering (tests stop there).
    static inline std::function<void()> AntesDeRenumerar;

private:
    // One pass over the item's lines found by `coluna`; returns what is left.
    double Retirar(const QString &empresa, const QDate &data, const QString &coluna, const QString &codigo, double restante,
                   TRemocao &remocao);

    TSession &m_sessao;
    QString m_numero;
};
