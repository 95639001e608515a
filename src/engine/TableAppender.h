#pragma once

#include "FieldDef.h"
#include "Session.h"

#include <QStringList>
#include <QVariant>

// Appends many rows to one stored table: the named fields' values, converted
// to their stored types, bound through the backend with one prepared
// statement, all in one transaction that Commit ends. Rows of an appender
// destroyed before Commit are rolled back; inside a caller's transaction the
// caller's commit or rollback decides. Record ids follow the table's rule:
// an id a deleted record held is never handed out again.
class TTableAppender
{
public:
    // Throws EDBEngineError when the table or one of `fields` is missing.
    TTableAppender(TSession &session, const QString &alias, const QString &table, const QStringList &fields);
    TTableAppender(const TTableAppender &) = delete;
    TTableAppender &operator=(const TTableAppender &) = delete;

    // One value per field, in the order given; an invalid or null QVariant
    // stores a null. Texts for text fields, numbers (or numeric texts) for
    // numbers, QDate for dates. Throws EConvertError naming the field for a
    // value of another kind, and what the backend reports for the rest.
    void Append(const QVariantList &values);
    void Commit();
    int Count() const { return m_count; }

private:
    QVariantList StorageValues(const QVariantList &values) const;

    TSession &m_session;
    TTransactionGuard m_transaction;
    QString m_table; // normalized, for messages
    QList<TFieldDef> m_fields;
    QString m_insert;
    QString m_insertWithId; // the first row's, where ids are handed out by the dialect
    QString m_nextId;
    int m_count = 0;
};
