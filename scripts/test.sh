#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Builds Quillora and runs every test: the format check, the normal build
# with its tests (the lint among them) and clang-tidy over it, then the same
# suite under AddressSanitizer, UndefinedBehaviorSanitizer and LeakSanitizer.
# Pass --fast to skip the sanitizer run.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/setup.sh --test
scripts/format.sh --check

jobs="$(nproc)"
run_suite() {
  local preset="$1"
  shift
  # Warnings are errors here: the test command is what CI runs.
  cmake --preset "$preset" -DQUILLORA_BUILD_TESTS=ON -DQUILLORA_WERROR=ON "$@" >/dev/null
  cmake --build --preset "$preset" -j"$jobs"
  ctest --preset "$preset" -j"$jobs"
}

# The benchmarks are built (not run) so that they keep compiling.
run_suite default -DQUILLORA_BUILD_BENCH=ON
TIDY_JOBS="$jobs" scripts/tidy.sh build
if [[ "${1:-}" != "--fast" ]]; then
  # Qt's own libraries are not built with the sanitizers: skip their
  # one-time allocations in the leak report, nothing of ours.
  export LSAN_OPTIONS="suppressions=$PWD/tests/lsan.supp:print_suppressions=0"
  export ASAN_OPTIONS="detect_leaks=1:abort_on_error=1"
  export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1"
  run_suite asan
fi
