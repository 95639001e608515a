#pragma once

// tavo-dados relatorio PASTA EMPRESA DATA SAIDA: the count report of a company
// and date written to a file, as the program's preview would print it.

#include "Comando.h"

namespace Relatorio {

extern const char *const Uso;
int Executar(Comando::TChamada &chamada);

} // namespace Relatorio
