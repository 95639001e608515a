#pragma once

#include <functional>

class QWidget;
class TReport;

namespace Impressao {

// How the count window shows the prepared report: the report's modal preview.
// Tests put a reader of the report here so that no modal loop runs.
extern std::function<void(TReport &Relatorio, QWidget *Pai)> Mostrar;

} // namespace Impressao
