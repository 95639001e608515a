#pragma once

// tavo-dados atualizar PASTA [--config ARQUIVO.ini]
namespace ComandoAtualizar {

int Executar(int argc, char *argv[]);

} // namespace ComandoAtualizar
