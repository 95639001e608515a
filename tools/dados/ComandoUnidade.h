#pragma once

// tavo-dados criar PASTA and tavo-dados demo PASTA: a new drive, empty or
// filled with a demonstration company set. Never over existing data.

#include "Comando.h"

namespace ComandoUnidade {

int Criar(Comando::TChamada &chamada);
int Demo(Comando::TChamada &chamada);

} // namespace ComandoUnidade
