#pragma once

#include "DataSet.h"

#include <QDate>
#include <QHash>
#include <QStringList>
#include <QVariant>

class TSession;

// A parameter of a query, set as text or as a date before opening.
class TParam
{
public:
    void SetAsString(const QString &value) { m_value = value; }
    void SetAsDate(const QDate &value) { m_value = value; }
    void SetAsDateTime(const QDateTime &value) { m_value = value.date(); }
    void SetValue(const QVariant &value) { m_value = value; }
    const QVariant &Value() const { return m_value; }

private:
    QVariant m_value;
};

// A statement of the local SQL dialect on one alias. Open runs a select and
// keeps its rows; ExecSQL runs a statement that returns none.
class TQuery : public TDataSet
{
    Q_OBJECT

public:
    explicit TQuery(TSession *session, QObject *parent = nullptr);
    ~TQuery() override;

    void SetDatabaseName(const QString &alias);
    QString DatabaseName() const { return m_alias; }
    void SQL_Clear();
    void SQL_Add(const QString &line);
    void SetSQL(const QString &text);
    QString SQLText() const { return m_lines.join(QLatin1Char('\n')); }

    // Found without regard to case; created on first use.
    TParam &ParamByName(const QString &name);

    void Open() override;
    void Close() override;
    void ExecSQL();
    qint64 RowsAffected() const { return m_rowsAffected; }
    int RecordCount() const override { return int(m_rows.size()); }
    QVariant RowValue(int row, int field) const override;

protected:
    QVariantList LoadRow(int row) const override;
    void CheckWritable(int field) const override;

private:
    QHash<QString, QVariant> ParamValues() const;

    TSession *m_session;
    QString m_alias;
    QStringList m_lines;
    QHash<QString, TParam> m_params;
    QList<QVariantList> m_rows;
    qint64 m_rowsAffected = 0;
};
