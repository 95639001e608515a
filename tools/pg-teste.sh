#!/usr/bin/env bash
# A throw-away PostgreSQL cluster for the tests, in a temporary directory and
# reached through a unix socket in that directory only (no TCP port).
#
#   eval "$(bash tools/pg-teste.sh iniciar)"   # starts it, prints export lines
#   bash tools/pg-teste.sh parar "$TAVO_TESTE_PG_DIR"
#   bash tools/pg-teste.sh reiniciar "$TAVO_TESTE_PG_DIR"   # as a server restart does
#
# Run as root, the server runs as the user postgres (initdb refuses root).
# The role "tavo" logs in with a password (SCRAM); its password is the table
# password, TAVO_TESTE_PG_SENHA (default: the family's usual one).
# PG_BIN chooses the server's binaries; PORTA the socket's port number.
set -euo pipefail

acao="${1:-}"

bin_do_servidor() {
  if [ -n "${PG_BIN:-}" ]; then
    echo "$PG_BIN"
    return
  fi
  local d
  for d in /usr/lib/postgresql/15/bin /usr/lib/postgresql/*/bin; do
    if [ -x "$d/initdb" ] && [ -x "$d/pg_ctl" ]; then
      echo "$d"
      return
    fi
  done
  echo "pg-teste: initdb e pg_ctl do PostgreSQL não encontrados (instale o pacote postgresql)" >&2
  exit 1
}

# Runs a command as the cluster's owner.
como_dono() {
  if [ "$(id -u)" -eq 0 ]; then
    runuser -u postgres -- "$@"
  else
    "$@"
  fi
}

iniciar() {
  local bin dir porta senha dono
  bin="$(bin_do_servidor)"
  porta="${PORTA:-54329}"
  senha="${TAVO_TESTE_PG_SENHA:-k72mropsz}"
  dir="$(mktemp -d "${TMPDIR:-/tmp}/tavo-pg.XXXXXX")"
  if [ "$(id -u)" -eq 0 ]; then
    chown postgres: "$dir"
    dono=postgres
  else
    dono="$(id -un)"
  fi
  chmod 700 "$dir"

  como_dono "$bin/initdb" -D "$dir/dados" -U "$dono" -E UTF8 --locale=C \
    --auth-local=peer --auth-host=scram-sha-256 >"$dir/initdb.log" 2>&1 ||
    { cat "$dir/initdb.log" >&2; exit 1; }
  # The superuser by its OS account; everyone else by password.
  como_dono sh -c "cat > '$dir/dados/pg_hba.conf'" <<EOF
local all $dono peer
local all all scram-sha-256
EOF
  como_dono "$bin/pg_ctl" -D "$dir/dados" -l "$dir/servidor.log" -w -t 60 \
    -o "-c listen_addresses='' -c port=$porta -c unix_socket_directories='$dir' -c fsync=off -c synchronous_commit=off -c full_page_writes=off -c max_connections=200" \
    start >&2 || { cat "$dir/servidor.log" >&2; exit 1; }

  # On standard input, not on a command line that ps shows.
  local literal="'${senha//\'/\'\'}'"
  printf 'CREATE ROLE tavo LOGIN CREATEDB PASSWORD %s;\n' "$literal" |
    como_dono "$bin/psql" -X -q -h "$dir" -p "$porta" -U "$dono" -d postgres -v ON_ERROR_STOP=1 >&2

  printf "export TAVO_TESTE_PG_DIR='%s'\n" "$dir"
  printf "export TAVO_TESTE_PG='host=%s port=%s user=tavo dbname=postgres'\n" "$dir" "$porta"
  printf "export TAVO_TESTE_PG_SENHA=%q\n" "$senha"
}

parar() {
  local dir="${1:-${TAVO_TESTE_PG_DIR:-}}"
  if [ -z "$dir" ] || [ ! -d "$dir/dados" ]; then
    echo "pg-teste: diretório do cluster não informado ou inexistente: '$dir'" >&2
    exit 1
  fi
  local bin
  bin="$(bin_do_servidor)"
  como_dono "$bin/pg_ctl" -D "$dir/dados" -m immediate -w stop >&2 || true
  rm -rf "$dir"
}

# Stops the server the way an administrator's restart does (every connection
# ended) and waits until it takes connections again, on the same options.
reiniciar() {
  local dir="${1:-${TAVO_TESTE_PG_DIR:-}}"
  if [ -z "$dir" ] || [ ! -d "$dir/dados" ]; then
    echo "pg-teste: diretório do cluster não informado ou inexistente: '$dir'" >&2
    exit 1
  fi
  local bin
  bin="$(bin_do_servidor)"
  como_dono "$bin/pg_ctl" -D "$dir/dados" -l "$dir/servidor.log" -m fast -w -t 60 restart >&2
}

case "$acao" in
  iniciar) iniciar ;;
  parar) parar "${2:-}" ;;
  reiniciar) reiniciar "${2:-}" ;;
  *)
    echo "uso: $0 iniciar | parar DIRETORIO | reiniciar DIRETORIO" >&2
    exit 2
    ;;
esac
