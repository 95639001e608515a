#pragma once

#include "FilterCondition.h"

#include <QAbstractProxyModel>

#include <optional>
#include <vector>

class TDataSetModel;

// The rows of a TDataSetModel that meet every column's filter condition.
// Without conditions it passes everything through one to one (no mapping is
// kept, signals go straight on); with conditions it keeps the passing source
// rows in order and follows inserts, removals and changes row by row.
class TGridFilterModel : public QAbstractProxyModel
{
    Q_OBJECT

public:
    using Conditions = std::vector<std::optional<TFilterCondition>>; // one per column

    explicit TGridFilterModel(QObject *parent = nullptr);

    void SetModel(TDataSetModel *model);
    void setSourceModel(QAbstractItemModel *model) override; // a TDataSetModel or nothing
    TDataSetModel *Model() const { return m_model; }
    void SetConditions(Conditions conditions);
    bool Filtering() const { return m_filtering; }

    int SourceRow(int row) const;
    int ProxyRow(int sourceRow) const; // -1 when filtered out

    QModelIndex index(int row, int column, const QModelIndex &parent = QModelIndex()) const override;
    QModelIndex parent(const QModelIndex &child) const override;
    int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    int columnCount(const QModelIndex &parent = QModelIndex()) const override;
    bool hasChildren(const QModelIndex &parent = QModelIndex()) const override;
    QModelIndex mapToSource(const QModelIndex &proxyIndex) const override;
    QModelIndex mapFromSource(const QModelIndex &sourceIndex) const override;
    QItemSelection mapSelectionFromSource(const QItemSelection &selection) const override;
    QItemSelection mapSelectionToSource(const QItemSelection &selection) const override;

private:
    bool Accepts(int sourceRow) const;
    void Rebuild();
    void OnAboutToBeInserted(const QModelIndex &parent, int first, int last);
    void OnInserted(const QModelIndex &parent, int first, int last);
    void OnAboutToBeRemoved(const QModelIndex &parent, int first, int last);
    void OnRemoved(const QModelIndex &parent, int first, int last);
    void OnDataChanged(const QModelIndex &topLeft, const QModelIndex &bottomRight, const QList<int> &roles);

    TDataSetModel *m_model = nullptr;
    Conditions m_conditions;
    bool m_filtering = false;
    std::vector<int> m_rows; // passing source rows, ascending; only while filtering
    QList<QMetaObject::Connection> m_links;
};
