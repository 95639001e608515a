#pragma once

#include "Backend.h"

#include <QList>
#include <QPair>
#include <QString>

#include <functional>

// Portuguese words for what a backend reports, naming what the statement
// touched: the table and its data alias, the field and the widths.
class TEngineMessages
{
public:
    // The tables a backend statement names as "ALIAS"."TABLE", in order.
    static QList<QPair<QString, QString>> Tables(const QString &sql);
    // "TAB_INVC.DB (alias N_ESTOQUE)" for the first table the statement
    // names; empty when it names none.
    static QString TableOf(const QString &sql);
    // The index of the value bound to `field` by an INSERT column list or a
    // "field" = placeholder; -1 when the statement does not say.
    static int BindOf(const TBoundStatement &statement, const QString &field);
    // The field a bound value goes to, or empty.
    static QString FieldOf(const TBoundStatement &statement, int bind);
    // A value wider than its field: the value and its width, the field and
    // its width, the table. `field` may be empty when the engine names none;
    // `widthOf` then tells the stored width of a field (0 when unknown).
    static QString TooWide(const TBoundStatement &statement, QString field, int width,
                           const std::function<int(const QString &)> &widthOf = {});
};
