#!/usr/bin/env bash
# What playback costs the whole machine: the prompter under Xvfb with a
# window manager, a demo script of about 4,900 units at the default style,
# playing at speed 40, without a compositing manager and with xcompmgr (real
# desktops composite the translucent panel). For each run, over a steady
# 20 s: CPU of the app, of the X server (which draws what the app sends)
# and of the compositor, the app's peak memory, and the time from exec to
# the window being mapped.
#
# Given several builds, the runs interleave them (build after build in each
# round, with and without the compositor), so that a change in the load of
# the machine falls on all of them alike.
# Usage: bench/playback.sh [--rounds N] [path/to/quillora ...]   (default: 3 rounds of build/quillora)
set -euo pipefail
cd "$(dirname "$0")/.."
rounds=3
if [[ "${1:-}" == "--rounds" ]]; then
  rounds="$2"
  shift 2
fi
binaries=()
for binary in "${@:-build/quillora}"; do
  binaries+=("$(realpath "$binary")")
  [[ -x "${binaries[-1]}" ]] || { echo "build it first: cmake --preset default && cmake --build build" >&2; exit 1; }
done
source tests/e2e/lib/x11.bash "${binaries[0]}"

steady=20
ticks="$(getconf CLK_TCK)"

cpu_seconds() { # utime + stime of a process, in seconds
  awk -v t="$ticks" '{print ($14 + $15) / t}' "/proc/$1/stat"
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

start_x
xvfb_pid="${PIDS[0]}"
compositor_pid=""

start_compositor() {
  xcompmgr >"$WORK/xcompmgr.log" 2>&1 &
  compositor_pid=$!
  PIDS+=("$compositor_pid")
  sleep 1 # it redirects the windows and paints the screen once
  kill -0 "$compositor_pid" 2>/dev/null || fail "xcompmgr did not start: $(cat "$WORK/xcompmgr.log")"
}

stop_compositor() {
  [[ -n "$compositor_pid" ]] || return 0
  kill "$compositor_pid" 2>/dev/null || true
  wait "$compositor_pid" 2>/dev/null || true
  compositor_pid=""
}

# One run of a build: prints app CPU, X CPU, compositor CPU (%), peak RSS
# (MiB) and exec to mapped (ms).
run_once() {
  local binary="$1" started mapped window app0 app1 x0 x1 c0=0 c1=0 rss
  rm -rf "$WORK/home"
  mkdir -p "$WORK/home/.local/share/Quillora"
  printf '%s' "$script" >"$WORK/home/.local/share/Quillora/guion.txt"
  QUILLORA_BIN="$binary"
  started="$(date +%s.%N)"
  start_quillora
  while ! xwininfo -name Quillora 2>/dev/null | grep -q IsViewable; do sleep 0.002; done
  mapped="$(date +%s.%N)"
  sleep 1
  window="$(xdotool search --onlyvisible --name '^Quillora$' | head -1)"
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
  rss="$(awk '/VmHWM/ {print $2}' "/proc/$QUILLORA_PID/status")"
  kill "$QUILLORA_PID"
  wait "$QUILLORA_PID" 2>/dev/null || true
  awk -v a0="$app0" -v a1="$app1" -v x0="$x0" -v x1="$x1" -v c0="$c0" -v c1="$c1" -v s="$steady" \
    -v r="$rss" -v st="$started" -v m="$mapped" \
    'BEGIN {printf "%.2f %.2f %.2f %.2f %.1f %.0f\n", 100*(a1-a0)/s, 100*(x1-x0)/s,
            100*(c1-c0)/s, 100*(a1-a0+x1-x0)/s, r/1024, 1000*(m-st)}'
}

results="$WORK/results"
: >"$results"
for round in $(seq "$rounds"); do
  for compositor in none xcompmgr; do
    [[ "$compositor" == none ]] || start_compositor
    for i in "${!binaries[@]}"; do
      echo "$i $compositor $(run_once "${binaries[$i]}")" >>"$results"
    done
    stop_compositor
  done
  echo "round $round of $rounds done" >&2
done

names=("" "" "" "app CPU (% of one core)" "X server CPU (% of one core)" "compositor CPU (%)"
  "app + X server CPU (%)" "app peak RSS (MiB)" "exec to mapped (ms)")
for i in "${!binaries[@]}"; do
  for compositor in none xcompmgr; do
    echo
    echo "${binaries[$i]}, compositor: $compositor ($rounds runs)"
    printf '%-30s %10s %10s %10s\n' "" "median" "min" "max"
    for column in 3 4 5 6 7 8; do
      awk -v b="$i" -v c="$compositor" '$1 == b && $2 == c' "$results" \
        | awk -v col="$column" '{print $col}' | sort -g \
        | awk -v n="${names[$column]}" \
          '{v[NR]=$1} END {printf "%-30s %10s %10s %10s\n", n, v[int((NR+1)/2)], v[1], v[NR]}'
    done
  done
done
