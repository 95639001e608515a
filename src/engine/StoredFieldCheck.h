#pragma once

#include "FieldDef.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <QVariant>

// Opening a table checks each field the program declares against the one
// the table stores: same kind (text, memo, number, date; money is stored as
// a number) and, for text, the same width. Writing checks a text's width.
class TStoredFieldCheck
{
public:
    // The field as the table exposes it: the declared kind under the stored
    // spelling of its name. Throws EDBEngineError naming the table, the field,
    // what it is and what it should be.
    static TFieldDef Check(const QString &table, const TFieldDef &declared, const QList<TFieldDef> &stored);
    // Every stored field when none is declared; else each declared one, checked.
    static QList<TFieldDef> Exposed(const QString &table, const QList<TFieldDef> &declared, const QList<TFieldDef> &stored);
    // Throws EDBEngineError naming the first field of `order` the table does not store.
    static void CheckOrder(const QString &table, const QStringList &order, const QList<TFieldDef> &stored);

    // A value written into `field`: throws EDBEngineError(DBIERR_FIELDWIDTH)
    // naming the value, the field and its width when a text is too wide.
    static void CheckWidth(const QString &table, const TFieldDef &field, const QVariant &value);

    // "texto de 4 caracteres", "memo", "número", "data".
    static QString Describe(const TFieldDef &field);
};
