#pragma once

// tavo-dados exportar PASTA EMPRESA NUMERO SAIDA [--config ARQUIVO.ini]
namespace ComandoExportar {

int Executar(int argc, char *argv[]);

} // namespace ComandoExportar
