#!/usr/bin/env bash
# Builds the Debian package from this build folder, unpacks it, and runs what
# it installs from the unpacked tree: tavo-dados makes a drive, the program
# starts on it and stays up (offscreen) until it is stopped.
set -euo pipefail
build="$1"
tmp="$(mktemp -d)"
trap '[ -z "${pid:-}" ] || kill "$pid" 2>/dev/null || true; rm -rf "$tmp"' EXIT

cpack -G DEB --config "$build/CPackConfig.cmake" -B "$tmp/pacote" >"$tmp/cpack.log" 2>&1 || { cat "$tmp/cpack.log"; exit 1; }
deb="$(ls "$tmp"/pacote/*.deb)"
# Read whole before matching: grep -q closing the pipe early fails it under pipefail.
info="$(dpkg-deb --info "$deb")"
grep -q "Depends:.*libqt6widgets6" <<<"$info" || { echo "FAIL: the package does not depend on Qt"; echo "$info"; exit 1; }
grep -q "Depends:.*libxlsxwriter4" <<<"$info" || { echo "FAIL: the package does not depend on libxlsxwriter"; echo "$info"; exit 1; }
dpkg-deb -x "$deb" "$tmp/raiz"
if find "$tmp/raiz" -name '* *' | grep -q .; then
  echo "FAIL: installed file names with blanks:"; find "$tmp/raiz" -name '* *'; exit 1
fi

# lintian: no error and no warning (information and pedantic notes are told, not failed).
if command -v lintian >/dev/null; then
  lintian --pedantic --tag-display-limit 0 "$deb" >"$tmp/lintian.log" 2>&1 || true
  cat "$tmp/lintian.log"
  if grep -E '^[EW]: ' "$tmp/lintian.log"; then
    echo "FAIL: lintian reports errors or warnings"; exit 1
  fi
else
  echo "FAIL: lintian is not installed (tools/testes.sh installs it)"; exit 1
fi

for f in usr/bin/tavo-inventario usr/bin/tavo-dados usr/lib/tavo-inventario/Relatorios/Inventario.fr3 \
         usr/lib/tavo-inventario/Imagens/TAVO_Logo.png usr/lib/tavo-inventario/Imagens/User.png \
         usr/share/applications/tavo-inventario.desktop usr/share/doc/tavo-inventario/copyright \
         usr/share/doc/tavo-inventario/changelog.gz usr/share/man/man1/tavo-inventario.1.gz usr/share/man/man1/tavo-dados.1.gz usr/share/man/man1/tavo-servico.1.gz; do
  [ -e "$tmp/raiz/$f" ] || { echo "FAIL: $f missing from the package"; exit 1; }
done
if command -v desktop-file-validate >/dev/null; then
  desktop-file-validate "$tmp/raiz/usr/share/applications/tavo-inventario.desktop"
fi

export TAVO_UNIDADES="$tmp/unidades" XDG_RUNTIME_DIR="$tmp/run" HOME="$tmp/casa"
mkdir -p "$TAVO_UNIDADES" "$XDG_RUNTIME_DIR" "$HOME"
chmod 700 "$XDG_RUNTIME_DIR"
"$tmp/raiz/usr/bin/tavo-dados" demo "$TAVO_UNIDADES/X" --itens 50 >"$tmp/dados.log" 2>&1 || { cat "$tmp/dados.log"; exit 1; }
[ -d "$TAVO_UNIDADES/X/Sistemas" ] || { echo "FAIL: tavo-dados made no drive"; exit 1; }
"$tmp/raiz/usr/bin/tavo-dados" criar "$tmp/vazia" >"$tmp/criar.log" 2>&1 || { cat "$tmp/criar.log"; exit 1; }
[ -f "$tmp/vazia/Sistemas/ESTOQUE/dados.sqlite" ] || { echo "FAIL: tavo-dados criar made no tables"; cat "$tmp/criar.log"; exit 1; }

# The launcher's example company and daily control are the demo drive's.
read -r empresa controle letra < <(sed -n 's/^Exec=tavo-inventario //p' "$tmp/raiz/usr/share/applications/tavo-inventario.desktop")
[ "$letra" = X ] || { echo "FAIL: the launcher opens drive '$letra', not the demo's X"; exit 1; }
if command -v python3 >/dev/null; then
  python3 - "$TAVO_UNIDADES/X/Sistemas/CADASTRO/dados.sqlite" "$empresa" "$controle" <<'PY' || exit 1
import sqlite3, sys
db, empresa, controle = sys.argv[1:]
linhas = sqlite3.connect(db).execute(
    'select 1 from CONTRDIA where "Numero_Controle_Dia" = ? and "Codigo da Empresa" = ?', (controle, empresa)).fetchall()
if not linhas:
    sys.exit(f"FAIL: the launcher's daily control {controle} of company {empresa} is not in the demo drive")
PY
fi

QT_QPA_PLATFORM=offscreen "$tmp/raiz/usr/bin/tavo-inventario" "$empresa" "$controle" "$letra" >"$tmp/programa.log" 2>&1 &
pid=$!
sleep 5
if ! kill -0 "$pid" 2>/dev/null; then
  echo "FAIL: the installed program ended at start-up"; cat "$tmp/programa.log"; exit 1
fi
echo "PASS: package installs the program, tavo-dados, templates, pictures and launcher"
