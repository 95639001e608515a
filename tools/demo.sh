#!/usr/bin/env bash
# Installs, builds, creates the demo data drive (once) and starts the program
# on it for company 001 and the operator of daily control 000123.
set -euo pipefail
raiz="$(cd "$(dirname "$0")/.." && pwd)"
bash "$raiz/tools/pacotes.sh"
build="$raiz/build"
cmake -S "$raiz" -B "$build" -DCMAKE_BUILD_TYPE=Release -DTAVO_BUILD_TESTS=OFF
cmake --build "$build" -j"$(nproc)"
export TAVO_UNIDADES="${TAVO_UNIDADES:-${XDG_DATA_HOME:-$HOME/.local/share}/TavoInventario/unidades}"
if [ ! -d "$TAVO_UNIDADES/X/Sistemas" ]; then
  mkdir -p "$TAVO_UNIDADES"
  "$build/tools/dados/tavo-dados" demo "$TAVO_UNIDADES/X"
fi
if [ -x "$build/src/app/tavo-inventario" ]; then
  exec "$build/src/app/tavo-inventario" 001 000123 X
fi
echo "Unidade de demonstração pronta em $TAVO_UNIDADES/X."
