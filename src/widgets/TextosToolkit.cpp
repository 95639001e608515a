/*
 * One function-local instance holds the table. Definir and Restaurar emit Alterados only when the
 * table actually changes, so setting the same text again, or clearing an empty table, notifies no
 * one.
 */
#include "TextosToolkit.h"

TTextosToolkit *TTextosToolkit::Instancia()
{
    static TTextosToolkit instancia;
    return &instancia;
}

QString TTextosToolkit::Texto(const QString &id)
{
    return Instancia()->m_textos.value(id, id);
}

void TTextosToolkit::Definir(const QString &id, const QString &text)
{
    TTextosToolkit *t = Instancia();
    auto it = t->m_textos.find(id);
    if (it != t->m_textos.end() && *it == text)
        return;
    t->m_textos.insert(id, text);
    emit t->Alterados();
}

void TTextosToolkit::Restaurar()
{
    TTextosToolkit *t = Instancia();
    if (t->m_textos.isEmpty())
        return;
    t->m_textos.clear();
    emit t->Alterados();
}
