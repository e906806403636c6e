#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# How long the process stays after its window has gone: the prompter under
# Xvfb with openbox, its panel moved just before Ctrl+Q (so that the quit
# has the move to write), from the X server's news that the panel's window
# is unmapped or destroyed to the end of the process; the goal is 100 ms.
# With --busy-disk a writer fills the disk's cache alongside (6 GB into the
# run's folder, over and over), as builds and package installs do on a
# loaded machine: a synced write or a removal can then wait seconds. Given
# several builds, the runs interleave them; the table gives the median of
# the rounds and, in brackets, their range, and also the time from Ctrl+Q
# to the window going.
# Usage: bench/quit.sh [--rounds N] [--busy-disk] [path/to/quillora ...]
#        (default: 5 rounds of build/quillora)
set -euo pipefail
cd "$(dirname "$0")/.."
rounds=5
busy=""
while [[ "${1:-}" == --* ]]; do
  case "$1" in
    --rounds) rounds="$2"; shift 2 ;;
    --busy-disk) busy=1; shift ;;
    *) echo "unknown option $1" >&2; exit 2 ;;
  esac
done
binaries=()
for binary in "${@:-build/quillora}"; do
  binaries+=("$(realpath "$binary")")
  [[ -x "${binaries[-1]}" ]] || { echo "build it first: cmake --preset default && cmake --build build" >&2; exit 1; }
done
source tests/e2e/lib/x11.bash "${binaries[0]}"

start_x
if [[ -n "$busy" ]]; then
  (
    trap 'kill "$writer" 2>/dev/null; exit 0' TERM
    while :; do
      dd if=/dev/zero of="$WORK/busy" bs=1M count=6000 status=none &
      writer=$!
      wait "$writer" || true
      rm -f "$WORK/busy"
    done
  ) &
  PIDS+=($!)
  sleep 2
fi

# One quit; prints "key-to-gone gone-to-exit" in milliseconds. The times are
# the shell's own clock ($EPOCHREALTIME), read as each event arrives.
quit_once() {
  local binary="$1" panel events gone pressed ended xev_out
  rm -rf "$WORK/home"
  QUILLORA_BIN="$binary" start_quillora
  panel="$(wait_for_window Quillora)"
  sleep 0.5
  events="$WORK/events"
  : >"$events"
  exec {xev_out}< <(stdbuf -oL xev -id "$panel" -event structure 2>/dev/null)
  local xev_pid=$!
  (while IFS= read -r line <&"$xev_out"; do
    [[ "$line" == UnmapNotify* || "$line" == DestroyNotify* ]] && echo "$EPOCHREALTIME" >>"$events"
  done) &
  local reader=$!
  sleep 0.3
  timeout 10 xdotool windowmove --sync "$panel" $((100 + RANDOM % 200)) 45
  xdotool windowactivate --sync "$panel" 2>/dev/null
  pressed="$EPOCHREALTIME"
  xdotool key ctrl+q
  wait "$QUILLORA_PID" || true
  ended="$EPOCHREALTIME"
  sleep 0.1
  kill "$xev_pid" "$reader" 2>/dev/null || true
  wait "$reader" 2>/dev/null || true
  exec {xev_out}<&-
  gone="$(head -1 "$events")"
  [[ -n "$gone" ]] || gone="$ended"
  python3 -c "print(round(1000 * ($gone - $pressed)), round(1000 * ($ended - $gone)))"
}

declare -A results
for round in $(seq "$rounds"); do
  for binary in "${binaries[@]}"; do
    results[$binary]+="$(quit_once "$binary");"
  done
done

printf '%-40s %-22s %s\n' build "Ctrl+Q to window gone" "window gone to exit (ms)"
for binary in "${binaries[@]}"; do
  python3 - "$binary" "${results[$binary]}" <<'PY'
import statistics, sys
runs = [tuple(map(int, r.split())) for r in sys.argv[2].split(";") if r]
def cell(values):
    return f"{statistics.median(values):.0f} [{min(values)}-{max(values)}]"
print(f"{sys.argv[1][-40:]:<40} {cell([r[0] for r in runs]):<22} {cell([r[1] for r in runs])}")
PY
done
