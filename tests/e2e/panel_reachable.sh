#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# No dead ends: a frame remembered off screen opens with its top strip on
# screen, the keys work while clicks pass through, a minimised panel counts
# as hidden, and the shortcuts help stays above the panel.
source "$(dirname "$0")/lib/x11.bash"

start_x
start_behind
use_home
settings="$XDG_CONFIG_HOME/Quillora/Quillora.conf"
mkdir -p "$(dirname "$settings")"
printf 'QuilloraWin = "-700 -400 760 460"\n' >"$settings"

# Only a corner of that frame would show: the panel opens whole at the
# nearest place on screen.
start_quillora
panel="$(wait_for_window Quillora)"
wait_until output_is "0 0" window_origin "$panel" || fail "opened at $(window_origin "$panel"), not 0 0"

# Click-through takes the clicks off the panel, not the keyboard: Right
# speeds it up (and stores it), Ctrl+Q quits.
xdotool key ctrl+alt+c
clicks_come_to_reach_behind 300 186 || fail "click-through did not start"
timeout 10 xdotool windowactivate --sync "$panel"
wait_until output_is "$panel" xdotool getactivewindow || fail "the panel did not become active"
xdotool key Right
wait_until grep -qx 'speed = 50' "$settings" || fail "Right did not reach the panel: $(cat "$settings")"
xdotool key ctrl+q
wait_until eval '! kill -0 "$QUILLORA_PID" 2>/dev/null' || fail "Ctrl+Q did not quit"
# The frame it was moved to was never the user's doing: it is not stored.
grep -qxF 'QuilloraWin = "-700 -400 760 460"' "$settings" || fail "the frame was written: $(cat "$settings")"

# A test run, for the trace lines.
start_quillora --snapshot
panel="$(wait_for_window Quillora)"
timeout 10 xdotool windowactivate --sync "$BEHIND"

# Minimised is hidden: Control+Alt+P restores the panel and plays.
timeout 10 xdotool windowminimize --sync "$panel"
wait_for_map_state "$panel" IsUnMapped
press_traced 'hotkey 2 -> visible=false clickThrough=false playing=false' \
  '  tras: visible=true clickThrough=false playing=true banner=false' ctrl+alt+p
wait_for_map_state "$panel" IsViewable
# And Control+Alt+T on a minimised panel shows it, not hides it.
timeout 10 xdotool windowminimize --sync "$panel"
wait_for_map_state "$panel" IsUnMapped
press_traced 'hotkey 1 -> visible=false clickThrough=false playing=true' \
  '  tras: visible=true clickThrough=false playing=true banner=false' ctrl+alt+t
wait_for_map_state "$panel" IsViewable

# The shortcuts help, from the fourth menu, then the panel hidden and shown
# again: the help is still above it.
open_panel_menu "$panel" 4
xdotool key Return
help_window() {
  local window
  for window in $(xdotool search --onlyvisible --pid "$QUILLORA_PID" 2>/dev/null); do
    [[ $window != "$panel" ]] && xprop -id "$window" WM_TRANSIENT_FOR 2>/dev/null | grep -q 'window id' \
      && echo "$window" && return 0
  done
  return 1
}
wait_until help_window >/dev/null || fail "the help did not open"
help="$(help_window)"
help_above_panel() {
  local help_place panel_place
  help_place="$(stacking_place "$help")" panel_place="$(stacking_place "$panel")"
  [[ -n $help_place && -n $panel_place && $help_place -gt $panel_place ]]
}
wait_until help_above_panel || fail "the help opened under the panel"
press_traced 'hotkey 1 -> visible=true clickThrough=false playing=true' \
  '  tras: visible=false clickThrough=false playing=false banner=false' ctrl+alt+t
wait_for_map_state "$panel" IsUnMapped
press_traced 'hotkey 1 -> visible=false clickThrough=false playing=false' \
  '  tras: visible=true clickThrough=false playing=false banner=false' ctrl+alt+t
wait_for_map_state "$panel" IsViewable
wait_until help_above_panel || fail "shown again, the panel is above its help: $(xprop -root _NET_CLIENT_LIST_STACKING)"

kill -0 "$QUILLORA_PID" || fail "the prompter exited"
echo "1 passed, 0 failed"
