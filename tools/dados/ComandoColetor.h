#pragma once

// tavo-dados coletor PASTA NUMERO ARQUIVO [--config ARQUIVO.ini]
namespace ComandoColetor {

int Executar(int argc, char *argv[]);

} // namespace ComandoColetor
