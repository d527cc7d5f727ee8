#!/usr/bin/env bash
# Installs the dependencies, builds an optimised Caloriva and makes its
# Debian package in build-package/ (install it with apt, see README.md).
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
build="${CALORIVA_PACKAGE_BUILD:-$root/build-package}"

bash "$root/scripts/install-deps.sh"
cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DCALORIVA_TESTS=OFF -DCALORIVA_BENCH=OFF
cmake --build "$build" -j2
(cd "$build" && cpack -G DEB)
ls "$build"/caloriva_*.deb
