#pragma once

// The count window's modes.
enum class TModoForm { Inicial = 0, Adicao = 1, Visualizacao = 2, Edicao = 3 };
