#pragma once

#include "DataSet.h"
#include "Divergencias.h"

#include <Qt>

#include <vector>

// The comparison's rows as a read-only data set for the grid: the fields of
// the CSV plus "Sobra" and "Falta" (the value when over, when under, else 0)
// for the footers. Hiding the uncounted and sorting rebuild the rows, so the
// footers always add up what the grid holds.
class TDivergenciasDataSet : public TDataSet
{
    Q_OBJECT

public:
    enum Campo { Item, Descricao, Unidade, Contado, Saldo, Diferenca, Custo, Valor, Sobra, Falta };

    explicit TDivergenciasDataSet(QObject *parent = nullptr);

    // Opens on these rows, keeping the switch and the order.
    void SetLinhas(std::vector<TDivergencia> linhas);
    void SetOcultarNaoContados(bool ocultar);
    bool OcultarNaoContados() const { return m_ocultar; }
    // Stable sort by a field; ties keep the item-code order.
    void Ordenar(int campo, Qt::SortOrder ordem);
    int CampoOrdem() const { return m_campo; }
    Qt::SortOrder Ordem() const { return m_ordem; }

    const TDivergencia &Linha(int row) const;

    void Open() override;
    void Close() override;
    int RecordCount() const override { return int(m_visiveis.size()); }
    QVariant RowValue(int row, int field) const override;
    QVariantList ColumnValues(int field) const override;

protected:
    QVariantList LoadRow(int row) const override;

private:
    void Reconstruir();

    std::vector<TDivergencia> m_todas;
    std::vector<int> m_visiveis; // into m_todas, in the order shown
    bool m_ocultar = false;
    int m_campo = Item;
    Qt::SortOrder m_ordem = Qt::AscendingOrder;
};
