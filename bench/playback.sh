#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# What playback costs the whole machine: the prompter under Xvfb (a 4K
# screen) with a window manager, a demo script of about 4,900 units at the
# default style, playing at speed 40, at several panel sizes and at a device
# pixel ratio of two (QT_SCALE_FACTOR=2), without a compositing manager and
# with xcompmgr (real desktops composite the translucent panel). For each
# run, over a steady stretch of playback: CPU of the app, of the X server
# (which draws what the app sends) and of the compositor, the peak memory of
# the app and of the X server, and the time from exec to the window being
# mapped. Every run has an X server of its own, so that its peak memory is
# that run's.
#
# Given several builds, the runs interleave them (build after build for each
# case, in each round), so that a change in the load of the machine falls on
# all of them alike. The table gives the median of the rounds and, in
# brackets, their range.
# Usage: bench/playback.sh [--rounds N] [--steady SECONDS] [--cases "760x460 760x460@2 ..."]
#                          [path/to/quillora ...]   (default: 3 rounds of build/quillora)
# A case is the panel's size in physical pixels, with @2 for QT_SCALE_FACTOR=2
# (the panel keeps its default size in points there, so give it as 1520x920@2).
set -euo pipefail
cd "$(dirname "$0")/.."
rounds=3
steady=10
cases="760x460 1600x900 2560x1440 3800x2100 1520x920@2"
while [[ "${1:-}" == --* ]]; do
  case "$1" in
    --rounds) rounds="$2" ;;
    --steady) steady="$2" ;;
    --cases) cases="$2" ;;
    *) echo "unknown option $1" >&2; exit 2 ;;
  esac
  shift 2
done
binaries=()
for binary in "${@:-build/quillora}"; do
  binaries+=("$(realpath "$binary")")
  [[ -x "${binaries[-1]}" ]] || { echo "build it first: cmake --preset default && cmake --build build" >&2; exit 1; }
done
export XVFB_SCREEN=3840x2160x24
source tests/e2e/lib/x11.bash "${binaries[0]}"

ticks="$(getconf CLK_TCK)"

cpu_seconds() { # utime + stime of a process, in seconds
  awk -v t="$ticks" '{print ($14 + $15) / t}' "/proc/$1/stat"
}

peak_rss_mib() {
  awk '/VmHWM/ {printf "%.1f", $2 / 1024}' "/proc/$1/status"
}

script="$(python3 - <<'PY'
demo = "\n\n".join(
    f"Párrafo {n}. Este es un guion de prueba para comprobar el mapa del texto." for n in range(1, 17))
text = ""
while len(text.encode("utf-16-le")) // 2 < 4900:
    text += demo + "\n\n"
units = text.encode("utf-16-le")[: 4900 * 2].decode("utf-16-le")
print(units, end="")
PY
)"

# Ends every process the run started (the X server, its window manager, the
# compositor, the prompter) and forgets them.
stop_all() {
  local pid
  for pid in "${PIDS[@]}"; do kill "$pid" 2>/dev/null || true; done
  for pid in "${PIDS[@]}"; do wait "$pid" 2>/dev/null || true; done
  PIDS=()
}

# One run of a build in a case: prints app CPU, X CPU, compositor CPU,
# app + X CPU (%), app and X peak RSS (MiB), exec to mapped (ms) and the
# panel's size as it was.
run_once() {
  local binary="$1" case="$2" compositor="$3" size scale width height
  local started mapped window app0 app1 x0 x1 c0=0 c1=0 rss xrss xvfb_pid compositor_pid="" shown
  size="${case%@*}"
  scale=1
  [[ "$case" != *@* ]] || scale="${case#*@}"
  width="${size%x*}"
  height="${size#*x}"
  start_x
  xvfb_pid="${PIDS[0]}"
  if [[ "$compositor" == xcompmgr ]]; then
    xcompmgr >"$WORK/xcompmgr.log" 2>&1 &
    compositor_pid=$!
    PIDS+=("$compositor_pid")
    sleep 1 # it redirects the windows and paints the screen once
    kill -0 "$compositor_pid" 2>/dev/null || fail "xcompmgr did not start: $(cat "$WORK/xcompmgr.log")"
  fi
  rm -rf "$WORK/home"
  mkdir -p "$WORK/home/.local/share/Quillora"
  printf '%s' "$script" >"$WORK/home/.local/share/Quillora/guion.txt"
  QUILLORA_BIN="$binary"
  started="$(date +%s.%N)"
  if [[ "$scale" == 1 ]]; then
    start_quillora
  else
    QT_SCALE_FACTOR="$scale" start_quillora
  fi
  while ! xwininfo -name Quillora 2>/dev/null | grep -q IsViewable; do sleep 0.002; done
  mapped="$(date +%s.%N)"
  window="$(xdotool search --onlyvisible --name '^Quillora$' | head -1)"
  xdotool windowmove --sync "$window" 0 0 >/dev/null 2>&1 || true
  xdotool windowsize --sync "$window" "$width" "$height" >/dev/null 2>&1 || true
  sleep 1
  shown="$(xwininfo -id "$window" | awk '/Width:/ {w=$2} /Height:/ {h=$2} END {print w "x" h}')"
  xdotool windowactivate --sync "$window" >/dev/null 2>&1 || true
  xdotool key space
  sleep 2 # past the first frames, into steady playback
  app0="$(cpu_seconds "$QUILLORA_PID")"
  x0="$(cpu_seconds "$xvfb_pid")"
  [[ -z "$compositor_pid" ]] || c0="$(cpu_seconds "$compositor_pid")"
  sleep "$steady"
  app1="$(cpu_seconds "$QUILLORA_PID")"
  x1="$(cpu_seconds "$xvfb_pid")"
  [[ -z "$compositor_pid" ]] || c1="$(cpu_seconds "$compositor_pid")"
  rss="$(peak_rss_mib "$QUILLORA_PID")"
  xrss="$(peak_rss_mib "$xvfb_pid")"
  stop_all
  awk -v a0="$app0" -v a1="$app1" -v x0="$x0" -v x1="$x1" -v c0="$c0" -v c1="$c1" -v s="$steady" \
    -v r="$rss" -v xr="$xrss" -v st="$started" -v m="$mapped" -v shown="$shown" \
    'BEGIN {printf "%.2f %.2f %.2f %.2f %.1f %.1f %.0f %s\n", 100*(a1-a0)/s, 100*(x1-x0)/s,
            100*(c1-c0)/s, 100*(a1-a0+x1-x0)/s, r, xr, 1000*(m-st), shown}'
}

results="$WORK/results"
: >"$results"
for round in $(seq "$rounds"); do
  for case in $cases; do
    for compositor in none xcompmgr; do
      for i in "${!binaries[@]}"; do
        echo "$case $compositor $i $(run_once "${binaries[$i]}" "$case" "$compositor")" >>"$results"
      done
    done
  done
  echo "round $round of $rounds done" >&2
done

echo "Builds:"
for i in "${!binaries[@]}"; do echo "  $i: ${binaries[$i]}"; done
echo
echo "$rounds rounds of ${steady} s of playback, median [min-max]; CPU in % of one core, memory in MiB."
echo
echo "| panel | compositor | build | app CPU | X CPU | compositor CPU | app + X CPU | app peak RSS | X peak RSS | exec to mapped (ms) |"
echo "|---|---|---|---|---|---|---|---|---|---|"
for case in $cases; do
  for compositor in none xcompmgr; do
    for i in "${!binaries[@]}"; do
      line="| $case | $compositor | $i |"
      for column in 4 5 6 7 8 9 10; do
        cell="$(awk -v c="$case" -v m="$compositor" -v b="$i" '$1 == c && $2 == m && $3 == b' "$results" \
          | awk -v col="$column" '{print $col}' | sort -g \
          | awk '{v[NR]=$1} END {if (NR == 0) print "-"; else if (v[1] == v[NR]) print v[1];
                 else printf "%s [%s-%s]", v[int((NR+1)/2)], v[1], v[NR]}')"
        line+=" $cell |"
      done
      echo "$line"
    done
  done
done
# A window manager that refused the size would measure another case.
awk '{sub(/@.*/, "", $1); if ($1 != $NF) print "warning: " $1 " was shown at " $NF}' "$results" \
  | sort -u >&2
