#!/usr/bin/env bash
# Installs the dependencies, builds Caloriva with AddressSanitizer and
# UndefinedBehaviorSanitizer, and runs the whole test suite headless; then
# every fuzz target briefly.
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
build="${CALORIVA_TEST_BUILD:-$root/build-test}"

bash "$root/scripts/install-deps.sh"
bash "$root/scripts/print-queue.sh"

# The benchmarks are built and run by scripts/bench.sh, in an optimised build.
cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Debug -DCALORIVA_SANITIZE=ON -DCALORIVA_BENCH=OFF
cmake --build "$build" -j2

export QT_QPA_PLATFORM=offscreen
export ASAN_OPTIONS="detect_leaks=1:abort_on_error=0:strict_string_checks=1"
export LSAN_OPTIONS="suppressions=$root/scripts/lsan.supp:print_suppressions=0"
export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1"
ctest --test-dir "$build" -j2 --output-on-failure --timeout 120

# Every fuzz target for 15 seconds, so that what a fuzzer finds at once fails here.
CALORIVA_FUZZ_BUILD="${CALORIVA_TEST_FUZZ_BUILD:-$root/build-test-fuzz}" bash "$root/scripts/fuzz.sh" 15
