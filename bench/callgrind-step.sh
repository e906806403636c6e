#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Instructions per playback step, counted by callgrind: repeatable whatever
# else the machine is doing. Usage: bench/callgrind-step.sh [filter]
# (build the benchmarks first: cmake --preset bench && cmake --build --preset bench)
# On an X server, where the text takes the X-server path, and at a panel size
# in device pixels: QUILLORA_BENCH_PLATFORM=xcb QUILLORA_PANEL_SIZE=3800x2100
# with DISPLAY set (an Xvfb screen at least that large).
set -euo pipefail
cd "$(dirname "$0")/.."
filter="${1:-BM_PlaybackStep/size:48/map:1}"
out="$(mktemp)"
trap 'rm -f "$out" "$out.cg"' EXIT
valgrind --tool=callgrind --callgrind-out-file="$out.cg" --toggle-collect='playbackStep*' \
  build-bench/bench/quillora_bench --benchmark_filter="$filter" --benchmark_min_time="${MIN_TIME:-2}" \
  >"$out" 2>&1
instructions="$(callgrind_annotate "$out.cg" | awk '/PROGRAM TOTALS/ {gsub(",", "", $1); print $1}')"
steps="$(awk '/^playback steps:/ {print $3}' "$out")"
echo "$filter: $((instructions / steps)) instructions per step ($steps steps)"
