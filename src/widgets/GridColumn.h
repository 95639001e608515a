#pragma once

#include <QString>
#include <Qt>

enum class TFooterKind { None, Sum, Count };

// What a filter-row text without an operator means on a text column.
enum class TTextMatch { Contains, BeginsWith };

// One column of a data grid, bound to a field by name.
struct TGridColumn
{
    TGridColumn() = default;
    TGridColumn(const QString &fieldName, const QString &caption = QString(), int width = 100)
        : FieldName(fieldName), Caption(caption), Width(width)
    {
    }

    QString FieldName;
    QString Caption;              // empty: the field name shows
    int Width = 100;
    Qt::Alignment Alignment = {}; // none: numbers right, the rest left
    QString DisplayFormat;        // FormatFloat pattern for numeric fields
    TTextMatch TextMatch = TTextMatch::Contains;
    TFooterKind Footer = TFooterKind::None; // summary of this column's field
    QString FooterFormat;         // FormatFloat pattern of the summary
    Qt::Alignment FooterAlignment = {}; // none: as the column
    // The widest text the column and its footer must show whole, as shown;
    // the column is never narrower than these, its caption or Width.
    QString WidestText;
    QString WidestFooter;
    bool Stretch = false;         // takes the width the other columns leave
};
