#!/usr/bin/env bash
# Builds the fuzz targets (clang, libFuzzer, AddressSanitizer and
# UndefinedBehaviorSanitizer) and runs each of them for the given number of
# seconds (default 60), one after the other, then says what each found.
#
#   bash scripts/fuzz.sh [SECONDS] [TARGET...]
#
# Targets: frames answer inifile description archive tables cp1251 aproctable
# (all by default).
# New inputs that reach new code go to build-fuzz/corpus/<target>; the seed
# corpus in fuzz/corpus is only read. A failing input is kept as
# build-fuzz/findings/<target>/crash-*, timeout-* or leak-*; replay it with
#   build-fuzz/fuzz/fuzz_<target> FILE
# The script fails when any target found something.
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
build="${CALORIVA_FUZZ_BUILD:-$root/build-fuzz}"
seconds="${1:-60}"
shift || true
targets=("$@")
if [ ${#targets[@]} -eq 0 ]; then
  targets=(frames answer inifile description archive tables cp1251 aproctable)
fi

# Only the libraries the targets call are built, optimised a little and with
# line numbers for the sanitizers' reports.
launcher=()
if command -v ccache >/dev/null; then launcher=(-DCMAKE_CXX_COMPILER_LAUNCHER=ccache); fi
cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DCMAKE_CXX_FLAGS_RELEASE="-O1 -gline-tables-only" \
  -DCMAKE_CXX_COMPILER=clang++-14 -DCALORIVA_FUZZ=ON -DCALORIVA_TESTS=OFF -DCALORIVA_BENCH=OFF "${launcher[@]}" >/dev/null
cmake --build "$build" -j2 --target fuzz_targets

declare -A dict=([inifile]=ini [aproctable]=ini [description]=ini [archive]=archive [tables]=archive [answer]=answer [frames]=frames)
# A file written moments ago is read again for every key: keep them small.
declare -A maxlen=([frames]=4096 [answer]=2048 [inifile]=4096 [description]=4096 [archive]=8192 [tables]=8192 [cp1251]=4096 [aproctable]=4096)

export QT_QPA_PLATFORM=offscreen
export ASAN_OPTIONS="detect_leaks=1:abort_on_error=0:strict_string_checks=1"
export LSAN_OPTIONS="suppressions=$root/scripts/lsan.supp:print_suppressions=0"
export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1"

failed=0
summary=()
for t in "${targets[@]}"; do
  exe="$build/fuzz/fuzz_$t"
  [ -x "$exe" ] || { echo "no fuzz target '$t'" >&2; exit 2; }
  corpus="$build/corpus/$t"
  findings="$build/findings/$t"
  log="$build/findings/$t.log"
  mkdir -p "$corpus" "$findings"
  options=(-max_total_time="$seconds" -max_len="${maxlen[$t]}" -timeout=25 -rss_limit_mb=4096
           -print_final_stats=1 -artifact_prefix="$findings/")
  if [ -n "${dict[$t]:-}" ]; then options+=(-dict="$root/fuzz/dict/${dict[$t]}.dict"); fi
  echo "== fuzz_$t for ${seconds} s"
  status=0
  "$exe" "${options[@]}" "$corpus" "$root/fuzz/corpus/$t" >"$log" 2>&1 || status=$?
  runs="$(sed -n 's/^stat::number_of_executed_units: *//p' "$log" | tail -1)"
  cov="$(grep -o 'cov: [0-9]*' "$log" | tail -1 | cut -d' ' -f2)"
  found="$(ls "$findings" 2>/dev/null | wc -l)"
  if [ "$status" -ne 0 ]; then
    failed=1
    what="$(grep -m1 -E 'ERROR: (AddressSanitizer|LeakSanitizer|libFuzzer)|runtime error|BROKEN INVARIANT|ALARM' "$log" || echo "exit status $status")"
    summary+=("fuzz_$t: FOUND after ${runs:-?} runs: $what; input in $findings, log $log")
  else
    summary+=("fuzz_$t: nothing found in ${runs:-?} runs, coverage ${cov:-?} edges, $(ls "$corpus" | wc -l) inputs kept")
  fi
  [ "$found" -eq 0 ] || [ "$status" -ne 0 ] || summary+=("  (earlier findings still in $findings)")
done

echo
printf '%s\n' "${summary[@]}"
exit "$failed"
