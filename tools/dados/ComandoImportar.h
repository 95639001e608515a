#pragma once

// tavo-dados importar ORIGEM PASTA [--config ARQUIVO.ini] [--contagens]
namespace ComandoImportar {

int Executar(int argc, char *argv[]);

} // namespace ComandoImportar
