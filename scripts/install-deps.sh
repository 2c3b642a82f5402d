#!/usr/bin/env bash
# Installs every Debian package Trelvix needs to build, run and test.
# Idempotent: quiet and quick when everything is already there.
set -euo pipefail

packages=(
  build-essential cmake ninja-build pkg-config git
  qt6-base-dev qt6-base-dev-tools qt6-charts-dev qt6-webengine-dev
  libqt6svg6 qt6-image-formats-plugins
  libexiv2-dev libzip-dev zipcmp zipmerge ziptool zip unzip libsqlite3-dev libexpat1-dev
  libcctz-dev tzdata
  libgtest-dev libgmock-dev libbenchmark-dev
  xvfb xauth libjs-leaflet gpsbabel libxml2-utils libimage-exiftool-perl
  fonts-dejavu-core adwaita-icon-theme
  # the fuzz targets (scripts/test.sh): clang and its libFuzzer runtime
  clang libclang-rt-dev
  # the Debian package (scripts/package.sh) and its install-layout test
  dpkg-dev file desktop-file-utils appstream x11-utils
)

missing=()
for p in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed'; then
    missing+=("$p")
  fi
done
[ ${#missing[@]} -eq 0 ] && exit 0

SUDO=""
if [ "$(id -u)" -ne 0 ]; then
  if command -v sudo >/dev/null 2>&1; then SUDO="sudo"; else
    echo "install-deps: need root or sudo to install: ${missing[*]}" >&2; exit 1
  fi
fi
echo "install-deps: installing ${missing[*]}"
export DEBIAN_FRONTEND=noninteractive
$SUDO apt-get update -qq
$SUDO apt-get install -y -qq --no-install-recommends "${missing[@]}" >/dev/null
