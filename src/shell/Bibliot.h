#pragma once

// uBibliot: small routines shared by the windows, and the session globals.

#include <QChar>
#include <QString>

#include "EngineError.h" // EConvertError

class QObject;

// Session globals, empty until start-up fills them.
extern QString gCod_Empresa;         // company code (first argument)
extern QString gNumero_Controle_Dia; // operator's daily control number (second argument)
extern QString gDiretorio;           // drive letter, then the status text "Diretorio: X:\"
extern QString gChapa;               // operator's badge, set when the main window shows
extern QString gNome_Operador;       // operator's name, same moment


// Directory of the running program, always ending in the platform's
// separator. Tests point it elsewhere with the environment variable
// TAVO_DIR_APLICACAO (used when set and not empty).
QString Diretorio_Aplicacao();

// Pads Valor to Tamanho characters; a longer text comes back whole.
// Tipo 'N': zeros on the left; 'P': spaces on the left; 'S': spaces on the
// right; 'M': Valor is an amount (locale separator) turned into hundredths,
// then zeros on the left. Any other Tipo gives an empty text.
// Throws EConvertError when a 'M' Valor is not a number.
QString Formatar_Campo(const QString &Valor, int Tamanho, QChar Tipo);

// "TavoQuadrel.ini" beside the program when there is one; else, outside
// Windows, the system's copy in /etc/tavo-inventario (root's, readable by the
// shop's group only: it keeps the tables' password). Tests point the system
// folder elsewhere with TAVO_DIR_SISTEMA.
QString Arquivo_Configuracao();

// Value of Chave in section Secao of the settings file (Arquivo_Configuracao),
// read anew on each call, names matched regardless of case. A missing
// file, section or key gives Padrao.
QString Ler_Ini(const QString &Secao, const QString &Chave, const QString &Padrao);
// The same from any settings file in that format.
QString Ler_Ini_De(const QString &Arquivo, const QString &Secao, const QString &Chave, const QString &Padrao);

// Key-press helper for windows. When Sender is a window, Enter clicks its
// focused button (push button, check box, radio) or else moves the focus
// to the next control; Esc moves it to the previous one. An Enter or Esc
// Key is always swallowed: it comes back as the null character.
void Tratar_Enter_Esc(QObject *Sender, QChar &Key);

// The program's version as four numbers joined by dots ("1.0.0.1").
QString Versao_Programa();

// "a.b.c.d" from a version text: missing or unreadable parts become 0,
// extra parts are dropped. Never fails.
QString Versao_Normalizada(const QString &Texto);

// Colour scheme of the ribbon, from the settings file ("Blue" by default).
QString Cor_Ribbon();

// Valor cut (not rounded) to Casas decimals through its general text form
// (15 significant digits, fixed from 1E-5 up to below 1E15). Smaller values
// are cut as their fixed form would be; 1E15 and up come back unchanged.
double Truncar_Decimais(int Casas, double Valor);
