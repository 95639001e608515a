/*
 * Serves the comparison rows to the grid as a read-only data set. m_todas holds every row and
 * m_visiveis holds indices into it in the order shown. Reconstruir rebuilds that index list when
 * the set opens, when uncounted rows are hidden or shown, and on each sort. It then puts the
 * cursor on the first row and emits DataReset. Field values are worked out from the row on each
 * read, so Sobra and Falta are never stored.
 */
#include "DivergenciasDataSet.h"

#include <algorithm>

namespace {

QVariant ValorDoCampo(const TDivergencia &d, int campo)
{
    switch (campo) {
    case TDivergenciasDataSet::Item:
        return d.Item;
    case TDivergenciasDataSet::Descricao:
        return d.Descricao;
    case TDivergenciasDataSet::Unidade:
        return d.Unidade;
    case TDivergenciasDataSet::Contado:
        return d.Contado;
    case TDivergenciasDataSet::Saldo:
        return d.Saldo;
    case TDivergenciasDataSet::Diferenca:
        return d.Diferenca;
    case TDivergenciasDataSet::Custo:
        return d.Custo;
    case TDivergenciasDataSet::Valor:
        return d.Valor;
    // Split by sign: a Valor of 12.5 gives Sobra 12.5 and Falta 0, and a Valor of -3 gives Sobra 0
    // and Falta -3.
    case TDivergenciasDataSet::Sobra:
        return d.Valor > 0 ? d.Valor : 0.0;
    case TDivergenciasDataSet::Falta:
        return d.Valor < 0 ? d.Valor : 0.0;
    }
    return {};
}

template<typename Menor>
void Ordenar_Indices(std::vector<int> &indices, Menor menor)
{
    // The order check skips the sort when the rows already come in the order asked for, as the
    // item-code list does for an ascending sort on Item.
    if (!std::is_sorted(indices.begin(), indices.end(), menor))
        std::stable_sort(indices.begin(), indices.end(), menor);
}

} // namespace

TDivergenciasDataSet::TDivergenciasDataSet(QObject *parent) : TDataSet(parent) {}

void TDivergenciasDataSet::SetLinhas(std::vector<TDivergencia> linhas)
{
    // Close drops the old indices, and Open returns at once while the set is active, so it only
    // rebuilds against the new list after this Close.
    Close();
    m_todas = std::move(linhas);
    Open();
}

void TDivergenciasDataSet::SetOcultarNaoContados(bool ocultar)
{
    if (ocultar == m_ocultar)
        return;
    m_ocultar = ocultar;
    Reconstruir();
}

void TDivergenciasDataSet::Ordenar(int campo, Qt::SortOrder ordem)
{
    m_campo = campo;
    m_ordem = ordem;
    Reconstruir();
}

const TDivergencia &TDivergenciasDataSet::Linha(int row) const
{
    // at() throws for a row outside the visible ones instead of reading past the list.
    return m_todas.at(size_t(m_visiveis.at(size_t(row))));
}

void TDivergenciasDataSet::Open()
{
    if (Active())
        return;
    const auto T = [](const char *nome, int tamanho) {
        return TFieldDef{QString::fromLatin1(nome), TFieldType::ftString, tamanho};
    };
    const auto N = [](const char *nome) { return TFieldDef{QString::fromLatin1(nome), TFieldType::ftFloat, 0}; };
    // These fields are listed in the order of enum Campo, so a field number is the Campo that
    // ValorDoCampo takes.
    DefineFields({T("Codigo do Item", 10), T("Descricao do Item", 30), T("Unidade", 4), N("Contado"), N("Saldo"),
                  N("Diferenca"), N("Custo Unitario"), N("Valor da Diferenca"), N("Sobra"), N("Falta")});
    SetState(TDataSetState::dsBrowse);
    Reconstruir();
}

void TDivergenciasDataSet::Close()
{
    if (!Active())
        return;
    m_visiveis.clear();
    ClearFields();
    SetState(TDataSetState::dsInactive);
    emit DataReset();
}

QVariant TDivergenciasDataSet::RowValue(int row, int field) const
{
    return ValorDoCampo(Linha(row), field);
}

// The footers add up whole columns of a shop's items: straight from the rows.
QVariantList TDivergenciasDataSet::ColumnValues(int field) const
{
    QVariantList valores;
    valores.reserve(qsizetype(m_visiveis.size()));
    for (const int i : m_visiveis)
        valores.append(ValorDoCampo(m_todas[size_t(i)], field));
    return valores;
}

QVariantList TDivergenciasDataSet::LoadRow(int row) const
{
    QVariantList valores;
    for (int campo = Item; campo <= Falta; ++campo)
        valores << ValorDoCampo(Linha(row), campo);
    return valores;
}

void TDivergenciasDataSet::Reconstruir()
{
    if (!Active())
        return;
    m_visiveis.clear();
    m_visiveis.reserve(m_todas.size());
    // Hidden rows stay in m_todas and are only left out of the index list.
    for (int i = 0; i < int(m_todas.size()); ++i)
        if (!m_ocultar || m_todas.at(size_t(i)).Contada)
            m_visiveis.push_back(i);
    // Keys read once; the rows come in item-code order, which a stable sort
    // keeps among equals and which needs no sort at all when asked for again.
    const bool crescente = m_ordem == Qt::AscendingOrder;
    if (m_campo <= Unidade) {
        // Keys are indexed by position in m_todas, not by visible place, because the comparator
        // gets indices into m_todas.
        std::vector<const QString *> chave;
        chave.reserve(m_todas.size());
        for (const TDivergencia &d : m_todas)
            chave.push_back(m_campo == Item ? &d.Item : m_campo == Descricao ? &d.Descricao : &d.Unidade);
        Ordenar_Indices(m_visiveis, [&chave, crescente](int a, int b) {
            const int c = chave[size_t(a)]->compare(*chave[size_t(b)]);
            return crescente ? c < 0 : c > 0;
        });
    } else {
        std::vector<double> chave;
        chave.reserve(m_todas.size());
        for (const TDivergencia &d : m_todas)
            chave.push_back(ValorDoCampo(d, m_campo).toDouble());
        Ordenar_Indices(m_visiveis, [&chave, crescente](int a, int b) {
            // Descending swaps the arguments instead of negating, so equal keys compare false both
            // ways and the stable sort keeps their item-code order.
            return crescente ? chave[size_t(a)] < chave[size_t(b)] : chave[size_t(b)] < chave[size_t(a)];
        });
    }
    // An empty view leaves the cursor at -1.
    SetCurrent(m_visiveis.empty() ? -1 : 0);
    SetEofBof(m_visiveis.empty(), true);
    emit DataReset();
}
