#pragma once

// tavo-dados exportar PASTA EMPRESA NUMERO SAIDA [--config ARQUIVO.ini]

#include "Comando.h"

namespace ComandoExportar {

extern const char *const Uso;
int Executar(Comando::TChamada &chamada);

} // namespace ComandoExportar
