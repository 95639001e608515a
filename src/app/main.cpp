/*
 * Creates the application, then runs start-up with the arguments after the program's name.
 */
#include "Aplicacao.h"
#include "Inicializacao.h"

int main(int argc, char *argv[])
{
    TAplicacao aplicacao(argc, argv);
    return TInicializacao::Executar(QCoreApplication::arguments().mid(1));
}
