#!/usr/bin/env bash
# Draws the pictures of docs/ and of the help pages: the graph window with
# four filled lines (and with the statistics of a period), the approximation table editor and its graph editor on a
# simulated two-code instrument, and the service windows of the running
# program (graph mode window, password prompt, program settings dialog,
# connection quality window). The windows that run modally are drawn under
# Xvfb when it is installed.
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
build="${CALORIVA_PNG_BUILD:-$root/build-bench}"
tools="$build/tools"

on_display() {
  if command -v xvfb-run >/dev/null; then
    QT_QPA_PLATFORM=xcb xvfb-run -a -s '-screen 0 1280x1024x24' "$@"
  else
    QT_QPA_PLATFORM=offscreen "$@"
  fi
}

cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DCALORIVA_TESTS=OFF
cmake --build "$build" --target graph_window_png aproc_windows_png service_windows_png -j2
mkdir -p "$root/docs"
QT_QPA_PLATFORM=offscreen "$tools/graph_window_png" "$root/docs/graph-window.png" "$root/docs/graph-statistics.png"
cp "$root/docs/graph-statistics.png" "$root/data/help/graph-statistics.png"
on_display "$tools/aproc_windows_png" "$root/docs/aproc-table.png" "$root/docs/aproc-graph.png"
cp "$root/docs/aproc-graph.png" "$root/data/help/aproc-graph.png"
on_display "$tools/service_windows_png" "$root/docs"
ls "$root/docs"/*.png
