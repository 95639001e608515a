#pragma once

#include "DataSet.h"
#include "DataSource.h"
#include "RowCache.h"
#include "TableCursor.h"
#include "TableStatements.h"
#include "TableWriter.h"

#include <QPointer>
#include <QStringList>
#include <QVariant>

#include <functional>
#include <optional>
#include <vector>

class TSession;

// A stored table as a navigable record set over its range (index order,
// master link, filter). Rows are read by record id on demand and the ordered
// ids only when a position is needed, so opening, keyed look-ups, appending
// and following a master stay cheap on large tables. The statements, the
// row cache, the positions and the writes are parts of their own; this
// class keeps the cursor and the views in step with them.
class TTable : public TDataSet
{
    Q_OBJECT

public:
    explicit TTable(TSession *session, QObject *parent = nullptr);
    ~TTable() override;

    void SetDatabaseName(const QString &alias);
    QString DatabaseName() const { return m_alias; }
    void SetTableName(const QString &name); // "TAB_INVC.DB", "Tab_invc", ...
    QString TableName() const { return m_tableName; }
    void SetReadOnly(bool on) { m_readOnly = on; }
    // Fields the program relies on; Open checks each exists with a matching type.
    void SetFieldDefs(const QList<TFieldDef> &defs) { m_declared = defs; }

    // Order: a named index of the table, or a field list; empty = the primary key.
    void SetIndexName(const QString &name);
    QString IndexName() const { return m_indexName; }
    void SetIndexFieldNames(const QString &fields); // "A;B"
    // Detail of `master`: shows only rows whose `fields` equal the master's.
    void SetMasterSource(TDataSource *master, const QString &fields);
    // "[Codigo da Empresa] = '001'" (conditions joined by and/or).
    void SetFilter(const QString &filter);
    QString Filter() const { return m_filter; }
    void SetFiltered(bool on);
    bool Filtered() const { return m_filtered; }

    void Open() override;
    void Close() override;
    bool IsEmpty() const override;
    int RecordCount() const override;
    QVariant RowValue(int row, int field) const override;
    QVariantList ColumnValues(int field) const override;

    // Exact, case-sensitive; values as text, converted to the fields' types.
    bool Locate(const QString &keyFields, const QStringList &values);
    bool Locate(const QString &keyFields, const QVariantList &values);
    // Exact search on the current index's first fields.
    bool FindKey(const QVariantList &values);

    void Edit();   // takes the record lock; EDBEngineError(DBIERR_LOCKED) when held
    void Append(); // new record at the end, link fields set from the master
    void Insert() { Append(); }
    void Post();
    void Cancel();
    void Delete();
    void Refresh();

    // Another statement rewrote `field` over the range: same rows, same
    // order, new values; the views are told which column changed.
    void ReloadField(const QString &field);
    // Another statement rewrote record `id`: it is read again where it is.
    void ReloadRecord(qint64 id);
    // Another statement deleted records `ids`: they leave the range, and the
    // views are told which rows went, without the range being read again.
    void Forget(const std::vector<qint64> &ids);
    qint64 CurrentRecordId() const;

    // Runs in the write transaction that stores a new record, right before
    // the insert: a value that depends on what is stored is taken there.
    std::function<void(TTable &)> BeforeInsert;
    // BeforeDelete, the delete and AfterDelete run in one transaction.
    std::function<void(TTable &)> BeforeDelete;
    std::function<void(TTable &)> AfterDelete;

protected:
    QVariantList LoadRow(int row) const override;
    void CheckBrowseMode() override;
    int ResolveRow() const override;

private:
    void CheckActive() const;
    void CheckNotReadOnly() const;
    QStringList IndexFields(const QString &name) const; // throws naming the index
    bool MasterHasRecord() const;
    QVariantList MasterValues() const;
    std::optional<std::vector<qint64>> ReadIds() const;
    void ForgetIds();
    void Rerange(qint64 keepId);
    void ShowRecord(qint64 id, bool bof);
    void ShowPosted(qint64 id, bool inserted);
    QVariantList OrderKeys(const QVariantList &row) const;
    void ReloadCurrent();
    void MasterChanged();
    qint64 FirstId() const;
    bool InRange(qint64 id) const;
    QVariantList FetchById(qint64 id) const;

    TSession *m_session;
    QString m_alias;
    QString m_tableName; // normalized
    bool m_readOnly = false;
    QList<TFieldDef> m_declared;
    QString m_indexName;
    QStringList m_indexFieldsExplicit;
    QPointer<TDataSource> m_master;
    QMetaObject::Connection m_masterLink;
    QMetaObject::Connection m_masterGone;
    QStringList m_masterFields;
    QString m_filter;
    bool m_filtered = false;

    TTableStatements m_statements;
    TRowCache m_rows;
    TTableCursor m_cursor;
    TTableWriter m_writer;
    QVariantList m_shownBefore; // the current record before Edit or Append, for Cancel
};
