#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Builds and runs every benchmark: the in-process ones (one playback step,
# style, layout, load, save, the length check), the position accuracy of
# real playback (on the offscreen platform and on Xvfb), and the
# whole-process cost of playback under Xvfb.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/setup.sh --test
jobs="$(nproc)"
cmake --preset bench >/dev/null
cmake --build --preset bench -j"$jobs"
cmake --preset default -DQUILLORA_BUILD_TESTS=OFF >/dev/null
cmake --build --preset default -j"$jobs"
build-bench/bench/quillora_bench
echo
build-bench/bench/quillora_accuracy
echo
# The same on an X server, where the text layers live on the server and a
# step is a few requests to it.
echo "on Xvfb:"
QUILLORA_BENCH_PLATFORM=xcb xvfb-run -a -s "-screen 0 1280x1024x24" \
  build-bench/bench/quillora_accuracy
echo
bench/playback.sh build/quillora
