#!/usr/bin/env bash
# Draws the approximation table editor and its graph editor on a simulated
# two-code instrument into docs/aproc-table.png and docs/aproc-graph.png
# (the help page shows the latter too), under Xvfb when it is installed.
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
build="${CALORIVA_PNG_BUILD:-$root/build-bench}"

cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DCALORIVA_TESTS=OFF
cmake --build "$build" --target aproc_windows_png -j2
mkdir -p "$root/docs"
run=("$build/tools/aproc_windows_png" "$root/docs/aproc-table.png" "$root/docs/aproc-graph.png")
if command -v xvfb-run >/dev/null; then
  QT_QPA_PLATFORM=xcb xvfb-run -a -s '-screen 0 1280x1024x24' "${run[@]}"
else
  QT_QPA_PLATFORM=offscreen "${run[@]}"
fi
cp "$root/docs/aproc-graph.png" "$root/data/help/aproc-graph.png"
echo "$root/docs/aproc-table.png $root/docs/aproc-graph.png"
