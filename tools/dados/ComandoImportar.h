#pragma once

// tavo-dados importar ORIGEM PASTA [--config ARQUIVO.ini] [--contagens]

#include "Comando.h"

namespace ComandoImportar {

extern const char *const Uso;
int Executar(Comando::TChamada &chamada);

} // namespace ComandoImportar
