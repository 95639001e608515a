#pragma once

// tavo-dados divergencias PASTA EMPRESA DATA SAIDA [--config ARQUIVO.ini]: the
// counts of a company and date against its book stock, written to a file.

#include "Comando.h"

namespace ComandoDivergencias {

extern const char *const Uso;
int Executar(Comando::TChamada &chamada);

} // namespace ComandoDivergencias
