#pragma once

// tavo-dados relatorio PASTA EMPRESA DATA SAIDA: the count report of a company
// and date written to a file, as the program's preview would print it.
namespace Relatorio {

// Runs the whole command from the program's arguments (argv[1] is "relatorio")
// and returns the exit code.
int Executar(int argc, char *argv[]);

} // namespace Relatorio
