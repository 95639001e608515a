#pragma once

// The header of a Paradox table (.DB) read from its bytes and checked
// against itself and the file's size, so that a damaged or hostile file is
// refused before a single record is read: every count and width the reader
// later trusts has been measured here.

#include "TabelaParadox.h"

#include <QByteArray>
#include <QList>

struct TCabecalhoParadox
{
    int TamanhoRegistro = 0;
    int TamanhoCabecalho = 0;
    int TamanhoBloco = 0; // bytes, from 1 to 32 KB
    int Registros = 0;
    int Blocos = 0;       // data blocks the file holds
    int PrimeiroBloco = 0;
    int Versao = 0;       // 30, 35, 40, 50, 70
    int CodePage = 0;     // 0 when the header names none
    quint32 Chave = 0;    // encryption key; 0 for an open table
    QList<TCampoParadox> Campos; // names still in the table's code page (Latin-1 bytes)

    int RegistrosPorBloco() const { return (TamanhoBloco - 6) / TamanhoRegistro; }
};

namespace CabecalhoParadox {

// Bytes that always cover the fixed part of the header.
constexpr int Minimo = 0x58;

// Reads the header from `inicio` (the first bytes of the file, at least the
// whole header when it fits in the file) of a file of `tamanhoArquivo`
// bytes. Throws ETroca with the problem alone; the caller names the file.
TCabecalhoParadox Ler(const QByteArray &inicio, qint64 tamanhoArquivo);

// The size of the header as its own bytes say, to know how much to read.
int TamanhoDeclarado(const QByteArray &inicio);

} // namespace CabecalhoParadox
