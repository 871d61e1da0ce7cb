#!/usr/bin/env bash
# Builds the Debian package in release mode, without tests:
# build/package/corvantis_<version>_<arch>.deb. Install it with
# `sudo apt-get install ./build/package/corvantis_*.deb`.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh
# cpack reads the package's library dependencies with dpkg-shlibdeps.
if ! command -v dpkg-shlibdeps >/dev/null; then
  sudo=""
  [ "$(id -u)" -eq 0 ] || sudo="sudo"
  export DEBIAN_FRONTEND=noninteractive
  $sudo apt-get update -q
  $sudo apt-get install -y -q --no-install-recommends dpkg-dev
fi
cmake -S . -B build/package -G Ninja -DCMAKE_BUILD_TYPE=Release \
  -DCORVANTIS_BUILD_TESTS=OFF -DCORVANTIS_BUILD_BENCH=OFF >/dev/null
cmake --build build/package --target corvantis corvantis-cli
cd build/package
cpack -G DEB
