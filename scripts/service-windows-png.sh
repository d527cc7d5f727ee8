#!/usr/bin/env bash
# Draws the four service windows of the running program with a simulated
# instrument into docs/: the graph mode window, the password prompt, the
# program settings dialog and the connection quality window, under Xvfb.
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
build="${CALORIVA_PNG_BUILD:-$root/build-bench}"

cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DCALORIVA_TESTS=OFF
cmake --build "$build" --target service_windows_png -j2
mkdir -p "$root/docs"
xvfb-run -a -s '-screen 0 1280x1024x24' "$build/tools/service_windows_png" "$root/docs"
ls "$root/docs"/*.png
