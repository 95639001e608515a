#pragma once

// tavo-dados divergencias PASTA EMPRESA DATA SAIDA [--config ARQUIVO.ini]: the
// counts of a company and date against its book stock, written to a file.
namespace ComandoDivergencias {

// Runs the whole command from the program's arguments (argv[1] is
// "divergencias") and returns the exit code.
int Executar(int argc, char *argv[]);

} // namespace ComandoDivergencias
