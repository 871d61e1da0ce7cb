#!/usr/bin/env bash
# Installs the Debian packages the project needs; runs apt-get update only
# when something is missing.
set -euo pipefail
packages=(
  cmake ninja-build ccache g++ pkg-config
  qt6-base-dev qt6-base-dev-tools libqt6sql6-sqlite qt6-charts-dev libqt6opengl6-dev libgl-dev
  libsimpleini-dev libicu-dev libxlsxwriter-dev libssl-dev libpcsclite-dev libbenchmark-dev
  pcscd vsmartcard-vpcd postgresql libqt6sql6-psql libpq-dev
  sqlite3 poppler-utils unzip fonts-noto-cjk fonts-dejavu-core xvfb xauth
)
missing=()
for p in "${packages[@]}"; do
  status=$(dpkg-query -W -f='${Status}' "$p" 2>/dev/null || true)
  [ "$status" = "install ok installed" ] || missing+=("$p")
done
[ ${#missing[@]} -eq 0 ] && exit 0
echo "Installing: ${missing[*]}"
sudo=""
[ "$(id -u)" -eq 0 ] || sudo="sudo"
export DEBIAN_FRONTEND=noninteractive
$sudo apt-get update -q
$sudo apt-get install -y -q --no-install-recommends "${missing[@]}"
