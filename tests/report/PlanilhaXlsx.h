#pragma once

#include <QJsonArray>
#include <QJsonObject>
#include <QString>

// A workbook read back by openpyxl: {"linhas": [[{"t": type, "v": value,
// "f": number format}, ...], ...], "larguras": {"A": width, ...}, "congelado": "A2"}.
// Types are openpyxl's: "s" text, "n" number, "d" date; empty cells "v": null.
QJsonObject LerXlsx(const QString &arquivo);
