#pragma once

#include <QDate>
#include <QString>

// A date as a clerk types it into a date box: "15012020", "15/01/2020",
// "15/1/20", day, month and year in the order of `formato`, a date format
// such as TField::DateFormat() gives ("dd/MM/yyyy", "MM/dd/yyyy").
enum class TDataDigitada { Vazia, Valida, Incompleta, Invalida };

// Reads `texto`; `data` receives the date when the result is Valida.
TDataDigitada Ler_Data_Digitada(const QString &texto, const QString &formato, QDate *data);
