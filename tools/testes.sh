#!/usr/bin/env bash
# Installs, builds with warnings as errors under AddressSanitizer and
# UndefinedBehaviorSanitizer, and runs every test headless. The tests that
# touch a database run twice: on SQLite files and, as <name>_pg, on a
# throw-away PostgreSQL cluster started here (tools/pg-teste.sh) and stopped
# at the end; with the server installed, a _pg test that cannot reach it fails.
# The tests of focus, keys and window frames run once more, as <name>_x11
# (label "janela"), on an X server :99 with the openbox window manager,
# started here when :99 is free and stopped at the end.
set -euo pipefail
raiz="$(cd "$(dirname "$0")/.." && pwd)"
bash "$raiz/tools/pacotes.sh" postgresql xvfb openbox xauth x11-utils fonts-wine lintian qt6-websockets-dev chromium openssl python3-openpyxl
build="${TAVO_BUILD_TESTES:-$raiz/build-testes}"
cmake -S "$raiz" -B "$build" -DCMAKE_BUILD_TYPE=Debug -DTAVO_WERROR=ON -DTAVO_SANITIZE=ON
cmake --build "$build" -j"$(nproc)"

limpezas=()
trap 'for l in "${limpezas[@]}"; do eval "$l" || true; done' EXIT

if [ ! -e /tmp/.X11-unix/X99 ]; then
  Xvfb :99 -screen 0 1600x900x24 -nolisten tcp >/dev/null 2>&1 &
  limpezas+=("kill $!")
  for _ in $(seq 50); do [ -e /tmp/.X11-unix/X99 ] && break; sleep 0.1; done
  DISPLAY=:99 openbox >/dev/null 2>&1 &
  limpezas+=("kill $!")
fi

if compgen -G "/usr/lib/postgresql/*/bin/initdb" >/dev/null; then
  eval "$(bash "$raiz/tools/pg-teste.sh" iniciar)"
  limpezas+=("bash \"$raiz/tools/pg-teste.sh\" parar \"$TAVO_TESTE_PG_DIR\"")
  export TAVO_TESTE_PG_OBRIGATORIO=1
else
  echo "testes.sh: PostgreSQL não instalado; os testes _pg serão pulados" >&2
fi

cd "$build"
QT_QPA_PLATFORM=offscreen ctest --output-on-failure -j"$(nproc)"
