/*
 * Parses a date as typed into a date box, taking the order of day, month and year and the
 * separator from a date format. It classes the text as empty, valid, still incomplete or invalid.
 * Text with separators is split at them; text of bare digits is cut at fixed widths.
 */
#include "DataDigitada.h"

#include <QStringList>

#include <algorithm>
#include <array>

namespace {

struct TOrdem
{
    std::array<QChar, 3> Partes{u'd', u'M', u'y'};
    QChar Separador = u'/';
};

// The letters d, M and y are ordered by where they first appear, so "MM/dd/yyyy" gives M, d, y. A
// format lacking any of the three falls back to d, M, y with "/".
TOrdem Ordem(const QString &formato)
{
    std::array<std::pair<qsizetype, QChar>, 3> posicoes{
        {{formato.indexOf(u'd'), u'd'}, {formato.indexOf(u'M'), u'M'}, {formato.indexOf(u'y'), u'y'}}};
    TOrdem ordem;
    if (std::any_of(posicoes.begin(), posicoes.end(), [](const auto &p) { return p.first < 0; }))
        return ordem;
    std::sort(posicoes.begin(), posicoes.end());
    for (size_t i = 0; i < 3; ++i)
        ordem.Partes[i] = posicoes[i].second;
    // The separator is the first character that is neither a letter nor a space, for example "/"
    // in "dd/MM/yyyy".
    for (const QChar c : formato)
        if (!c.isLetter() && !c.isSpace()) {
            ordem.Separador = c;
            break;
        }
    return ordem;
}

bool Separador(QChar c)
{
    return c == u'/' || c == u'.' || c == u'-' || c == u' ';
}

} // namespace

TDataDigitada Ler_Data_Digitada(const QString &texto, const QString &formato, QDate *data)
{
    const QString t = texto.trimmed();
    if (t.isEmpty())
        return TDataDigitada::Vazia;
    const TOrdem ordem = Ordem(formato);
    bool comSeparador = false;
    for (const QChar c : t) {
        // The characters / . - and space always count as separators, as does the format's own;
        // every other character must be an ASCII digit.
        if (Separador(c) || c == ordem.Separador)
            comSeparador = true;
        else if (!c.isDigit() || c.unicode() > 127)
            return TDataDigitada::Invalida;
    }

    QStringList partes;
    if (comSeparador) {
        QString atual;
        for (const QChar c : t) {
            if (c.isDigit()) {
                atual += c;
                continue;
            }
            if (atual.isEmpty())
                return TDataDigitada::Invalida; // two separators in a row
            partes << atual;
            atual.clear();
        }
        // The last part may be empty while typing, as in "15/01/", and that reads as incomplete,
        // not invalid.
        partes << atual;
        if (partes.size() > 3)
            return TDataDigitada::Invalida;
        if (partes.size() < 3 || partes.last().isEmpty())
            return TDataDigitada::Incompleta;
    } else {
        // Digits only: two for day and month, four (or two) for the year.
        if (t.size() > 8)
            return TDataDigitada::Invalida;
        if (t.size() != 8 && t.size() != 6)
            return TDataDigitada::Incompleta;
        // Eight digits give a four-digit year and six give a two-digit one, so "150120" in
        // day-month-year order splits into 15, 01 and 20.
        const int ano = t.size() == 8 ? 4 : 2;
        qsizetype pos = 0;
        for (const QChar p : ordem.Partes) {
            const int largura = p == u'y' ? ano : 2;
            partes << t.mid(pos, largura);
            pos += largura;
        }
    }

    int dia = 0, mes = 0, ano = 0;
    for (size_t i = 0; i < 3; ++i) {
        const QString &parte = partes.at(qsizetype(i));
        const int valor = parte.toInt();
        switch (ordem.Partes[i].unicode()) {
        case u'd':
            if (parte.size() > 2)
                return TDataDigitada::Invalida;
            dia = valor;
            break;
        case u'M':
            if (parte.size() > 2)
                return TDataDigitada::Invalida;
            mes = valor;
            break;
        default:
            if (parte.size() > 4)
                return TDataDigitada::Invalida;
            if (parte.size() != 2 && parte.size() != 4)
                return TDataDigitada::Incompleta;
            // Two-digit years fall in the 2000s, so 20 becomes 2020.
            ano = parte.size() == 2 ? 2000 + valor : valor;
            break;
        }
    }
    const QDate lida(ano, mes, dia);
    // An impossible date such as 31/02/2020 reads as incomplete, not invalid.
    if (!lida.isValid())
        return TDataDigitada::Incompleta;
    if (data)
        *data = lida;
    return TDataDigitada::Valida;
}
