#pragma once

#include "FieldDef.h"

#include <QList>
#include <QString>

// Opening a table checks each field the program declares against the one
// the table stores: same kind (text, memo, number, date; money is stored as
// a number) and, for text, the same width.
class TStoredFieldCheck
{
public:
    // The field as the table exposes it: the declared kind under the stored
    // spelling of its name. Throws EDBEngineError naming the table, the field,
    // what it is and what it should be.
    static TFieldDef Check(const QString &table, const TFieldDef &declared, const QList<TFieldDef> &stored);

    // "texto de 4 caracteres", "memo", "número", "data".
    static QString Describe(const TFieldDef &field);
};
