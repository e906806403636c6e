#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Ten minutes of playback under Xvfb, the script played to its end and
# started again from the top over and over: the prompter's memory after the
# last minute must be within 2 MiB of its memory after the first.
# Usage: tests/soak/playback_soak.sh path/to/quillora   (SOAK_SECONDS=600)
source "$(dirname "$0")/../e2e/lib/x11.bash"

seconds="${SOAK_SECONDS:-600}"
# A script that plays to its end in a few seconds at speed 40.
mkdir -p "$WORK/home/.local/share/Quillora"
printf 'Párrafo uno del guion de prueba.\n\nPárrafo dos, para que haya algo que recorrer.\n\nY un tercero, el último.\n\nFin.' \
  >"$WORK/home/.local/share/Quillora/guion.txt"

start_x
start_quillora
window="$(wait_for_window Quillora)"
xdotool windowactivate --sync "$window" >/dev/null 2>&1 || true

rss_kib() { awk '/VmRSS/ {print $2}' "/proc/$QUILLORA_PID/status"; }

started=$SECONDS
first=""
# Every cycle: back to the top, play; the text reaches its end and stops
# well before the next cycle.
while ((SECONDS - started < seconds)); do
  xdotool key Home space
  sleep 8
  kill -0 "$QUILLORA_PID" || fail "the prompter exited"
  if [[ -z "$first" && $((SECONDS - started)) -ge 60 ]]; then
    first="$(rss_kib)"
    echo "RSS after the first minute: $first KiB"
  fi
done
last="$(rss_kib)"
echo "RSS after $seconds s: $last KiB"
[[ -n "$first" ]] || first="$last"
growth=$((last - first))
echo "growth: $growth KiB"
((growth <= 2048)) || fail "memory grew by $growth KiB"
echo "1 passed, 0 failed"
