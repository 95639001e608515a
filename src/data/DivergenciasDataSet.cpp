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
    case TDivergenciasDataSet::Sobra:
        return d.Valor > 0 ? d.Valor : 0.0;
    case TDivergenciasDataSet::Falta:
        return d.Valor < 0 ? d.Valor : 0.0;
    }
    return {};
}

} // namespace

TDivergenciasDataSet::TDivergenciasDataSet(QObject *parent) : TDataSet(parent) {}

void TDivergenciasDataSet::SetLinhas(std::vector<TDivergencia> linhas)
{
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
    for (int i = 0; i < int(m_todas.size()); ++i)
        if (!m_ocultar || m_todas.at(size_t(i)).Contada)
            m_visiveis.push_back(i);
    // The rows come in item-code order; a stable sort keeps it among equals.
    const bool texto = m_campo <= Unidade;
    std::stable_sort(m_visiveis.begin(), m_visiveis.end(), [this, texto](int a, int b) {
        const QVariant va = ValorDoCampo(m_todas.at(size_t(a)), m_campo);
        const QVariant vb = ValorDoCampo(m_todas.at(size_t(b)), m_campo);
        const int c = texto ? va.toString().compare(vb.toString())
                            : (va.toDouble() < vb.toDouble() ? -1 : (vb.toDouble() < va.toDouble() ? 1 : 0));
        return m_ordem == Qt::AscendingOrder ? c < 0 : c > 0;
    });
    SetCurrent(m_visiveis.empty() ? -1 : 0);
    SetEofBof(m_visiveis.empty(), true);
    emit DataReset();
}
