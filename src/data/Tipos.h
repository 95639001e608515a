#pragma once

// uTipos: what LockRecord does to a table.
enum class TTipoNaveg { tnEditar = 0, tnSalvar = 1, tnDeletar = 2 };
