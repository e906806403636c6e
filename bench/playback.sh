#!/usr/bin/env bash
# What playback costs the whole machine: the prompter under Xvfb with a
# window manager, a demo script of about 4,900 units at the default style,
# playing at speed 40. Three runs; for each, over a steady 20 s: CPU of the
# app and of the X server (which draws what the app sends), the app's peak
# memory, and the time from exec to the window being mapped.
# Usage: bench/playback.sh [path/to/quillora]   (default: build/quillora)
set -euo pipefail
cd "$(dirname "$0")/.."
binary="$(realpath "${1:-build/quillora}")"
[[ -x "$binary" ]] || { echo "build it first: cmake --preset default && cmake --build build" >&2; exit 1; }
source tests/e2e/lib/x11.bash "$binary"

runs=3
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
results=()
for run in $(seq "$runs"); do
  rm -rf "$WORK/home"
  mkdir -p "$WORK/home/.local/share/Quillora"
  printf '%s' "$script" >"$WORK/home/.local/share/Quillora/guion.txt"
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
  sleep "$steady"
  app1="$(cpu_seconds "$QUILLORA_PID")"
  x1="$(cpu_seconds "$xvfb_pid")"
  rss="$(awk '/VmHWM/ {print $2}' "/proc/$QUILLORA_PID/status")"
  kill "$QUILLORA_PID"
  wait "$QUILLORA_PID" 2>/dev/null || true
  results+=("$(awk -v a0="$app0" -v a1="$app1" -v x0="$x0" -v x1="$x1" -v s="$steady" \
    -v r="$rss" -v st="$started" -v m="$mapped" \
    'BEGIN {printf "%.2f %.2f %.1f %.0f", 100*(a1-a0)/s, 100*(x1-x0)/s, r/1024, 1000*(m-st)}')")
done

printf '%-28s %10s %10s %10s\n' "" "median" "min" "max"
for column in 1 2 3 4; do
  name=("" "app CPU (% of one core)" "X server CPU (% of one core)" "app peak RSS (MiB)" "exec to mapped (ms)")
  printf '%s\n' "${results[@]}" | awk -v c="$column" '{print $c}' | sort -g | awk -v n="${name[$column]}" \
    '{v[NR]=$1} END {printf "%-28s %10s %10s %10s\n", n, v[int((NR+1)/2)], v[1], v[NR]}'
done
