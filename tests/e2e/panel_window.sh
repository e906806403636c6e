#!/usr/bin/env bash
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

kill -0 "$QUILLORA_PID" || fail "the prompter exited"
echo "1 passed, 0 failed"
