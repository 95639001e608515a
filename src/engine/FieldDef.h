#pragma once

#include <QList>
#include <QString>
#include <QStringList>

enum class TFieldType { ftString, ftFloat, ftCurrency, ftDate, ftMemo };

struct TFieldDef
{
    QString Name;
    TFieldType DataType = TFieldType::ftString;
    int Size = 0; // width of text fields; 0 for the others
};

struct TIndexDef
{
    QString Name;       // "Codigo do Item"; empty name for the primary key
    QStringList Fields; // in key order
    bool Primary = false;
    bool Unique = false;
};

// The stored shape of one table: what the data tool creates and what opening
// a table checks its declared fields against.
struct TTableDef
{
    QString Name; // upper case, without ".DB"
    QList<TFieldDef> Fields;
    QList<TIndexDef> Indexes;
    // Percentage of each page filled by inserts, 0 for the server's default:
    // the room left lets a server rewrite a row in place when none of its
    // indexed fields changes (PostgreSQL; SQLite has no such setting).
    int FillFactor = 0;
};
