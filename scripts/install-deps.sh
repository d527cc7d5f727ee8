#!/usr/bin/env bash
# Installs every Debian package Caloriva needs to build, test and run.
# Safe to run again; runs without questions.
set -euo pipefail

packages=(
  build-essential cmake ninja-build pkg-config
  qt6-base-dev qt6-base-dev-tools qt6-serialport-dev libqt6serialport6
  libqcustomplot-dev qt6-translations-l10n
  libgtest-dev libgmock-dev googletest libbenchmark-dev
  xvfb xauth imagemagick
  cups printer-driver-cups-pdf poppler-utils python3-xlrd
  # The recorder as a service, plant publishing and the new exports.
  libsystemd-dev libmosquitto-dev mosquitto mosquitto-clients libxlsxwriter-dev
  # The broker's TLS certificates in the tests, and the time zones they format in.
  openssl tzdata
  python3-openpyxl python3-numpy lintian
  # systemd's check of the recorder's service, and the manual page it names.
  systemd man-db
  # The fuzz targets: clang with libFuzzer and the sanitizers' runtimes.
  clang-14 libclang-rt-14-dev
)

SUDO=""
if [ "$(id -u)" -ne 0 ]; then SUDO="sudo"; fi

missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done

if [ ${#missing[@]} -gt 0 ]; then
  export DEBIAN_FRONTEND=noninteractive
  $SUDO apt-get update -q
  $SUDO apt-get install -y -q --no-install-recommends "${missing[@]}"
fi
