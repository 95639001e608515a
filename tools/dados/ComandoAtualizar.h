#pragma once

// tavo-dados atualizar PASTA [--config ARQUIVO.ini]: the tables of our own
// that an existing drive lacks.

#include "Comando.h"

namespace ComandoAtualizar {

extern const char *const Uso;
int Executar(Comando::TChamada &chamada);

} // namespace ComandoAtualizar
