#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# One prompter per user: a second start brings the running panel back from
# wherever it was left, even with every hot key taken by other programs, and
# leaves at once without writing anything. Once over the session bus, once
# over the runtime folder's socket for a desktop without one.
source "$(dirname "$0")/lib/x11.bash"

start_x
take_hot_key T
take_hot_key P
take_hot_key C
start_behind

for channel in bus socket; do
  if [[ $channel == bus ]]; then start_bus; else export DBUS_SESSION_BUS_ADDRESS="unix:path=$WORK/no-bus"; fi
  rm -rf "$WORK/home"
  start_quillora
  panel="$(wait_for_window Quillora)"
  wait_for_line "$WORK/stderr" 'atajos registrados: 0/3 fallidos: ["⌃⌥T", "⌃⌥P", "⌃⌥C"]'
  read -r px py <<<"$(window_origin "$panel")"

  # Click-through from the Ver menu (its third item): clicks pass through,
  # and the banner covers the menu strip.
  open_panel_menu "$panel" 3
  xdotool key Down Down Return
  clicks_come_to_reach_behind $((px + 300)) $((py + 186)) || fail "$channel: click-through did not start"
  start_again
  clicks_come_to_stay_in_panel $((px + 300)) $((py + 186)) || fail "$channel: a second start left click-through on"
  menu_strip_opens "$panel"

  # Hidden from the Ver menu (its second item), with no hot key to bring
  # it back.
  open_panel_menu "$panel" 3
  xdotool key Down Return
  wait_for_map_state "$panel" IsUnMapped
  start_again
  wait_for_map_state "$panel" IsViewable
  wait_until output_is "$panel" xdotool getactivewindow || fail "$channel: the panel came back without the keyboard"

  # Minimised, it comes back restored.
  timeout 10 xdotool windowminimize --sync "$panel"
  wait_for_map_state "$panel" IsUnMapped
  start_again
  wait_for_map_state "$panel" IsViewable

  [[ "$(grep -c '^atajos registrados: ' "$WORK/stderr")" == 1 ]] || fail "$channel: a second prompter started"
  kill "$QUILLORA_PID"
  wait "$QUILLORA_PID" 2>/dev/null || true
done
echo "1 passed, 0 failed"
