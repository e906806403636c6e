#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# The tray icon in a real XEmbed tray (trayer): a left click hides and shows
# the panel, and its menu turns click-through on and quits.
source "$(dirname "$0")/lib/x11.bash"

start_x
start_tray
start_behind
start_quillora
panel="$(wait_for_window Quillora)"

wait_until tray_icon >/dev/null || fail "no tray icon: $(cat "$WORK/trayer.log")"
read -r ix iy <<<"$(window_origin "$(tray_icon)")"
icon_x=$((ix + 8)) icon_y=$((iy + 8))

click_at "$icon_x" "$icon_y"
wait_for_map_state "$panel" IsUnMapped
# A second click within Qt's double-click interval (400 ms) is a double
# click, not a click.
sleep 0.5
click_at "$icon_x" "$icon_y"
wait_for_map_state "$panel" IsViewable

# The menu's third item turns click-through on.
tray_menu() {
  timeout 10 xdotool mousemove --sync "$icon_x" "$((icon_y + 1))" click 3
  wait_until popup_is_open || fail "the tray menu did not open"
}
tray_menu
xdotool key Down Down Down Return
read -r px py <<<"$(window_origin "$panel")"
clicks_come_to_reach_behind $((px + 300)) $((py + 186)) || fail "click-through did not start"

# Its last item quits.
tray_menu
xdotool key Up Return
wait_until eval '! kill -0 "$QUILLORA_PID" 2>/dev/null' || fail "Salir de Quillora did not quit"
echo "1 passed, 0 failed"
