#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# The panel under sway, through XWayland: it floats undecorated at the size
# it asked for (sway centres floating windows, whatever position they ask),
# a hot-key show does not re-tile it, and nothing is stored that the user
# did not move. Click-through, which would swallow
# every click there, is refused with a notice that says why, and the panel
# keeps taking clicks.
QUILLORA_WM=sway
source "$(dirname "$0")/lib/x11.bash"

start_x
ensure_bus
start_behind
start_quillora --snapshot # test mode without a snapshot: trace lines, no quitting
panel="$(wait_for_window Quillora)"
conf="$XDG_CONFIG_HOME/Quillora/Quillora.conf"
geometry() { xwininfo -id "$1" | awk '/Absolute upper-left X:/ {x=$4} /Absolute upper-left Y:/ {y=$4} /Width:/ {w=$2} /Height:/ {h=$2} END {print x, y, w, h}'; }
stored_frame() { grep '^QuilloraWin' "$conf" 2>/dev/null || true; }
sway_command() {
  SWAYSOCK="$(echo "$WORK"/sway/runtime/sway-ipc.*.sock)" swaymsg "$@"
}
# The panel's node in sway's tree: how sway holds it (floating or tiled)
# and what border it draws around it.
sway_node() {
  sway_command -t get_tree -r \
    | python3 -c '
import json, sys
def walk(node, floating):
    if node.get("window") == int(sys.argv[1]):
        print("floating" if floating else "tiled", node["border"])
    for child in node.get("nodes", []):
        walk(child, False)
    for child in node.get("floating_nodes", []):
        walk(child, True)
walk(json.load(sys.stdin), False)' "$panel"
}
read -r sw sh <<<"$(xwininfo -root | awk '/Width:/ {w=$2} /Height:/ {h=$2} END {print w, h}')"
centred="$(((sw - 760) / 2)) $(((sh - 460) / 2)) 760 460"

wait_until eval '[[ "$(geometry "$panel")" == "$centred" ]]' \
  || fail "the panel is at $(geometry "$panel"), not floating at $centred"
# (sway adds a mapped window to its tree a moment after the X server maps it.)
wait_until eval '[[ "$(sway_node)" == "floating csd" || "$(sway_node)" == "floating none" ]]' \
  || fail "sway holds the panel as '$(sway_node)', not floating without a border"

# Ten shows by the hot key from another window: the panel comes back as it
# was, floating.
# (sway only marks a window that asks to be activated as urgent.)
sway_command "[id=$BEHIND] focus" >/dev/null
wait_until eval '[ "$(xdotool getactivewindow 2>/dev/null)" == "$BEHIND" ]' || fail "behind has no focus"
for show in $(seq 10); do
  xdotool key ctrl+alt+t
  wait_for_map_state "$panel" IsUnMapped
  xdotool key ctrl+alt+t
  wait_for_map_state "$panel" IsViewable
  wait_until eval '[[ "$(geometry "$panel")" == "$centred" ]]' \
    || fail "show $show put the panel at $(geometry "$panel")"
  wait_until eval '[[ "$(sway_node)" == floating* ]]' || fail "show $show re-tiled the panel: $(sway_node)"
  # (sway gives the keyboard to every window it maps, whatever the window
  # asks: the show cannot leave it with the other window there.)
done
sleep 0.5
[[ -z "$(stored_frame)" ]] || fail "a frame the user did not move was stored: $(stored_frame)"

# Click-through is refused, and says why; the panel still takes clicks.
press_traced "hotkey 3 -> visible=true clickThrough=false playing=false" \
  "  tras: visible=true clickThrough=false playing=false banner=false" ctrl+alt+c
wait_for_line "$WORK/stderr" "⚠︎ Clics a través no funciona bajo sway y otros compositores wlroots: los clics no llegarían a la ventana de detrás."
menu_strip_opens "$panel"

kill -0 "$QUILLORA_PID" || fail "the prompter exited"
echo "1 passed, 0 failed"
