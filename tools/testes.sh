#!/usr/bin/env bash
# Installs, builds with warnings as errors under AddressSanitizer and
# UndefinedBehaviorSanitizer, and runs every test headless. The tests that
# touch a database run twice: on SQLite files and, as <name>_pg, on a
# throw-away PostgreSQL cluster started here (tools/pg-teste.sh) and stopped
# at the end; with the server installed, a _pg test that cannot reach it fails.
set -euo pipefail
raiz="$(cd "$(dirname "$0")/.." && pwd)"
bash "$raiz/tools/pacotes.sh" postgresql
build="${TAVO_BUILD_TESTES:-$raiz/build-testes}"
cmake -S "$raiz" -B "$build" -DCMAKE_BUILD_TYPE=Debug -DTAVO_WERROR=ON -DTAVO_SANITIZE=ON
cmake --build "$build" -j"$(nproc)"

if compgen -G "/usr/lib/postgresql/*/bin/initdb" >/dev/null; then
  eval "$(bash "$raiz/tools/pg-teste.sh" iniciar)"
  trap 'bash "$raiz/tools/pg-teste.sh" parar "$TAVO_TESTE_PG_DIR"' EXIT
  export TAVO_TESTE_PG_OBRIGATORIO=1
else
  echo "testes.sh: PostgreSQL não instalado; os testes _pg serão pulados" >&2
fi

cd "$build"
QT_QPA_PLATFORM=offscreen ctest --output-on-failure -j"$(nproc)"
