#!/usr/bin/env bash
# Installs what building and running need on Debian 12, plus the packages
# named as arguments (the tests add the PostgreSQL server and an X server
# with a window manager). fonts-wine brings the Tahoma and MS Sans Serif the
# windows were drawn for.
set -euo pipefail
PACOTES=(
  build-essential cmake pkg-config
  qt6-base-dev qt6-base-dev-tools qt6-translations-l10n qt6-httpserver-dev
  libgl-dev libsqlite3-dev sqlite3 libpq-dev libcups2-dev libasound2 pxlib-dev libxlsxwriter-dev
  adwaita-icon-theme fonts-dejavu-core fonts-liberation fonts-wine
  "$@"
)
faltam=()
for p in "${PACOTES[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || faltam+=("$p")
done
if [ ${#faltam[@]} -gt 0 ]; then
  SUDO=""
  [ "$(id -u)" -eq 0 ] || SUDO="sudo"
  export DEBIAN_FRONTEND=noninteractive
  $SUDO apt-get update -q
  $SUDO apt-get install -y -q --no-install-recommends "${faltam[@]}"
fi
