#pragma once

#include "FieldDef.h"

#include <QList>
#include <QString>
#include <QVariant>

class TDialect;

// The filter text of a table, "[Codigo da Empresa] = '001'", with conditions
// joined by and/or, turned into a where clause with bound values.
struct TTableFilter
{
    QString Sql;
    QVariantList Binds;

    // Throws EDBEngineError naming what it cannot read. The placeholders
    // count from `firstBind`: the binds of the statement that come before.
    static TTableFilter Parse(const QString &text, const QList<TFieldDef> &fields, const TDialect &dialect, int firstBind = 0);
};
