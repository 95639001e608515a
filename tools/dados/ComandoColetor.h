#pragma once

// tavo-dados coletor PASTA NUMERO ARQUIVO [--config ARQUIVO.ini]: a collector
// file read into an open count.

#include "Comando.h"

namespace ComandoColetor {

extern const char *const Uso;
int Executar(Comando::TChamada &chamada);

} // namespace ComandoColetor
