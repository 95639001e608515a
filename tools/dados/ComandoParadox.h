#pragma once

// tavo-dados paradox ARQUIVO.DB [SAIDA.csv|SAIDA.xlsx] [--pagina-codigo NNN] [--senha SENHA]

#include "Comando.h"

namespace ComandoParadox {

extern const char *const Uso;
int Executar(Comando::TChamada &chamada);

} // namespace ComandoParadox
