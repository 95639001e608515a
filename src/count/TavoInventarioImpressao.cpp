// The count report command.

#include "TavoInventario.h"

void TfrmTavoInventario::act_ImprimirExecute() {}
