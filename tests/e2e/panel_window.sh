#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# The panel on a real X server: mapped, kept above other windows, on every
# workspace, with no title bar from the window manager.
source "$(dirname "$0")/lib/x11.bash"

start_x
start_quillora
window="$(wait_for_window Quillora)"

state="$(xprop -id "$window" _NET_WM_STATE)"
echo "$state"
[[ "$state" == *_NET_WM_STATE_ABOVE* ]] || fail "not kept above: $state"
# Openbox, like several window managers, has no sticky state: "every
# workspace" is the desktop number 0xFFFFFFFF. Where the state exists, the
# panel must have it too.
if xprop -root _NET_SUPPORTED | grep -q _NET_WM_STATE_STICKY; then
  [[ "$state" == *_NET_WM_STATE_STICKY* ]] || fail "not sticky: $state"
fi

desktop="$(xprop -id "$window" _NET_WM_DESKTOP)"
echo "$desktop"
[[ "$desktop" == *"= 4294967295" ]] || fail "not on every workspace: $desktop"

# Frameless: the window manager draws no decorations around it.
geometry="$(xwininfo -id "$window" | awk '/Width:/ {w=$2} /Height:/ {h=$2} END {print w"x"h}')"
[[ "$geometry" == "760x460" ]] || fail "unexpected size $geometry"

position() { xdotool getwindowgeometry "$window" | awk '/Position/ {print $2}'; }

# A click on the text, or on the background, moves nothing, even when the
# pointer moves on afterwards (a move started on the press itself would
# leave the window manager dragging the panel until the next click).
before="$(position)"
for spot in "380 150" "650 440"; do
  xdotool mousemove --window "$window" $spot click 1
  sleep 0.2
  xdotool mousemove 900 800
  sleep 0.3
  [[ "$(position)" == "$before" ]] || fail "a click at $spot moved the panel: $before -> $(position)"
done

# A drag on the background (here the bar, by its hint label) moves it. The
# hand keeps moving until the panel follows: on a busy machine the prompter
# may see the press only after the first moves, and the window manager
# moves the panel only with the motion that comes once it has the drag.
xdotool mousemove --window "$window" 650 440 mousedown 1
for _ in $(seq 20); do
  timeout 10 xdotool mousemove_relative --sync 6 3
  wait_up_to 1 output_is_not "$before" position && break
done
xdotool mouseup 1
output_is_not "$before" position || fail "dragging the background did not move the panel"

kill -0 "$QUILLORA_PID" || fail "the prompter exited"
echo "1 passed, 0 failed"
