#pragma once

// tavo-dados paradox ARQUIVO.DB [SAIDA.csv]
namespace ComandoParadox {

int Executar(int argc, char *argv[]);

} // namespace ComandoParadox
