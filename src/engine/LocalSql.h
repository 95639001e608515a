#pragma once

#include "Backend.h"
#include "Dialect.h"

#include <QHash>
#include <QString>
#include <QStringList>
#include <QVariant>

#include <functional>
#include <optional>

// Turns a statement of the local SQL dialect into the backend's SQL with every
// literal and parameter bound. Throws EDBEngineError (DBIERR_SYNTAX) naming the
// construct when the text steps outside the dialect.
class TLocalSql
{
public:
    struct Context
    {
        const TDialect *Dialect = nullptr;
        QString QueryAlias; // normalized alias of the query; owns bare table names
        // Type of a stored column; nullopt when unknown.
        std::function<std::optional<TFieldType>(const QString &alias, const QString &table, const QString &column)> ColumnType;
        // Stored fields of a table, in order; nullopt when unknown. Needed
        // only by a dialect whose "*" would show the record id.
        std::function<std::optional<QStringList>(const QString &alias, const QString &table)> Fields;
        // Named parameters by lower-case name, without the colon. QDate for dates.
        QHash<QString, QVariant> Params;
    };

    struct Result
    {
        TBoundStatement Statement;
        bool IsSelect = false;
    };

    static Result Translate(const QString &localSql, const Context &context);
};
