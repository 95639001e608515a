#pragma once

#include "CriadorUnidade.h"

class TSession;

// Writes the rows of a demonstration drive into the open session's empty
// tables, each through one appender, inside the caller's transaction.
TResumoDemo PreencherTabelasDemo(TSession &session, const TOpcoesDemo &opcoes);
