#pragma once

#include "Backend.h"
#include "TableFilter.h"

#include <QStringList>
#include <QVariant>

#include <functional>
#include <optional>
#include <vector>

class TField;

// The statements of one table over its range: the order (index fields, then
// the record id), the filter and the master's link values. Every value is
// bound; the backend's SQL comes from the dialect asked for each statement.
class TTableStatements
{
public:
    // The dialect of the session's open backend, which may change between calls.
    explicit TTableStatements(std::function<const TDialect &()> dialect);

    const TDialect &Dialect() const { return m_dialect(); }

    // The stored table and the fields read from it, in buffer order.
    void Open(const QString &alias, const QString &table, const QList<TFieldDef> &stored, const QStringList &columns);
    QString TableRef() const { return m_tableRef; }

    void SetOrder(const QStringList &fields) { m_orderFields = fields; }
    const QStringList &OrderFields() const { return m_orderFields; }

    // Throws naming what it cannot read; nothing changes until SetFilter.
    TTableFilter ParseFilter(const QString &text) const;
    void SetFilter(const QString &text, const TTableFilter &parsed);

    // A detail shows the rows whose link fields equal the master's values;
    // none at all while the master has no record.
    void SetLink(bool linked, const QStringList &fields);
    void SetMasterValues(const QVariantList &values, bool masterHasRecord);
    const QStringList &LinkFields() const { return m_linkFields; }
    const QVariantList &MasterValues() const { return m_masterValues; }
    bool MasterHadRecord() const { return m_masterHadRecord; }

    // The range's conditions joined by AND, their values added to `binds`.
    QString Conditions(QVariantList &binds) const;
    QString WhereClause(QVariantList &binds) const; // " WHERE ..." or empty
    QString OrderClause() const;
    QString SelectColumns() const { return m_selectColumns; }

    TBoundStatement FirstId() const;
    TBoundStatement Ids() const;
    TBoundStatement InRange(qint64 id) const;
    TBoundStatement Row(qint64 id) const;
    // The row and, as its last column, 1 when it is in the range; nullopt
    // when the range has no conditions.
    std::optional<TBoundStatement> RowInRange(qint64 id) const;
    TBoundStatement Column(const QString &field) const;
    // The first row of the range, with its id first, whose `fields` equal
    // `values` (texts converted to the fields' types).
    TBoundStatement Locate(const std::vector<const TField *> &fields, const QVariantList &values) const;

    // Values as the backend binds them.
    QVariantList Storage(const std::vector<const TField *> &fields, QVariantList values) const;
    // Empty where the backend hands out ids itself.
    QString NextId() const;
    TBoundStatement Insert(QVariantList values, std::optional<qint64> id) const;
    TBoundStatement Update(QVariantList values, qint64 id) const;
    TBoundStatement Delete(qint64 id) const;

private:
    TBoundStatement SelectRange(const QString &what, const QString &tail = QString()) const;
    QString ById(int bind) const;

    std::function<const TDialect &()> m_dialect;
    QString m_alias;
    QString m_table;
    QString m_tableRef;
    QList<TFieldDef> m_stored;
    QStringList m_columns;     // quoted
    QString m_selectColumns;   // the columns joined
    QStringList m_orderFields;
    QString m_filter;
    QString m_filterSql;
    QVariantList m_filterBinds;
    bool m_linked = false;
    QStringList m_linkFields;
    QVariantList m_masterValues; // the master's link values the range was read for
    bool m_masterHadRecord = false;
};
