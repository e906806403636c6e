#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# The panel under one of the window managers people use (QUILLORA_WM; ctest
# runs this once for each): no decoration, floating at the frame it asked
# for, above and on every workspace also after a dialog, shown by a hot key
# without taking the keyboard or demanding attention and without creeping,
# click-through handing the click and the keyboard to the window behind,
# Escape ending it, and a second start bringing it back.
source "$(dirname "$0")/../lib/x11.bash"

start_x
ensure_bus
start_behind
start_quillora
panel="$(wait_for_window Quillora)"
conf="$XDG_CONFIG_HOME/Quillora/Quillora.conf"
hex="$(printf '0x%x' "$panel")"

state() { xprop -id "$panel" _NET_WM_STATE; }
desktop() { xprop -id "$panel" _NET_WM_DESKTOP; }
on_every_workspace() {
  [[ "$(desktop)" == *"= 4294967295" ]] || return 1
  if wm_supports _NET_WM_STATE_STICKY; then [[ "$(state)" == *_NET_WM_STATE_STICKY* ]] || return 1; fi
}
kept_above() { [[ "$(state)" == *_NET_WM_STATE_ABOVE* ]]; }
geometry() { xwininfo -id "$1" | awk '/Absolute upper-left X:/ {x=$4} /Absolute upper-left Y:/ {y=$4} /Width:/ {w=$2} /Height:/ {h=$2} END {print x, y, w, h}'; }
# The window the window manager put the panel in (itself where it does not
# reparent), up to the one right under the root.
outermost() {
  local window="$1" parent
  while parent="$(xwininfo -tree -id "$window" | awk '/Parent window id:/ {print $4}')"; [[ "$parent" != "$(xwininfo -root | awk '/Window id:/ {print $4}')" ]]; do
    window="$parent"
  done
  echo "$window"
}
stored_frame() { grep '^QuilloraWin' "$conf" 2>/dev/null || true; }
# Whether a window of the prompter's other than the panel and its menus
# shows: the help.
dialog_open() {
  local window
  for window in $(xdotool search --onlyvisible --pid "$QUILLORA_PID" 2>/dev/null); do
    [[ "$window" != "$panel" ]] && ! xwininfo -id "$window" | grep -q 'Override Redirect State: yes' && return 0
  done
  return 1
}
demands_attention() { [[ "$(state)" == *DEMANDS_ATTENTION* ]]; }

# Floating, undecorated, at the frame it asked for: the panel's default
# frame, 400 points from the left and 300 from the bottom of the screen.
wait_until eval '[[ "$(geometry "$panel")" == "400 264 760 460" ]]' \
  || fail "$WM: the panel is at $(geometry "$panel"), not 400 264 760 460"
[[ "$(geometry "$(outermost "$panel")")" == "400 264 760 460" ]] \
  || fail "$WM: decorated or tiled: its frame is $(geometry "$(outermost "$panel")")"
wait_until kept_above || fail "$WM: not kept above: $(state)"
wait_until on_every_workspace || fail "$WM: not on every workspace: $(state) $(desktop)"

# Above the window that gets the keyboard after it.
xdotool windowactivate "$BEHIND" 2>/dev/null || true
wait_until eval '[ "$(xdotool getactivewindow 2>/dev/null)" == "$BEHIND" ]' || fail "$WM: behind has no focus"
(($(stacking_place "$panel") > $(stacking_place "$BEHIND"))) || fail "$WM: the panel went under the active window"

# The help, opened and closed from the keyboard, leaves every workspace on.
xdotool windowactivate "$panel" 2>/dev/null || true
wait_until eval '[ "$(xdotool getactivewindow 2>/dev/null)" == "$panel" ]' || fail "$WM: the panel takes no keyboard"
xdotool key alt+a
wait_until popup_is_open || fail "$WM: Alt+A opened no menu"
xdotool key Return
wait_until dialog_open || fail "$WM: no help dialog"
xdotool key Escape
wait_until eval '! dialog_open' || fail "$WM: the help did not close"
sleep 0.3
on_every_workspace || fail "$WM: the help took every workspace away: $(state) $(desktop)"

# Ten shows by the hot key, from another program's window: the panel comes
# back where it was, the other program keeps the keyboard, nothing demands
# attention and nothing is stored, as the user moved nothing.
xdotool windowactivate "$BEHIND" 2>/dev/null || true
wait_until eval '[ "$(xdotool getactivewindow 2>/dev/null)" == "$BEHIND" ]' || fail "$WM: behind has no focus"
before="$(geometry "$panel")"
for show in $(seq 10); do
  xdotool key ctrl+alt+t
  wait_for_map_state "$panel" IsUnMapped
  xdotool key ctrl+alt+t
  wait_for_map_state "$panel" IsViewable
  wait_until eval '[[ "$(geometry "$panel")" == "$before" ]]' \
    || fail "$WM: show $show moved the panel from $before to $(geometry "$panel")"
  [[ "$(xdotool getactivewindow)" == "$BEHIND" ]] || fail "$WM: show $show took the keyboard"
  on_every_workspace || fail "$WM: show $show left every workspace: $(state) $(desktop)"
done
sleep 0.5
! demands_attention || fail "$WM: the panel demands attention: $(state)"
[[ -z "$(stored_frame)" ]] || fail "$WM: a frame the user did not move was stored: $(stored_frame)"

# Click-through: a click on the panel reaches the window behind, which gets
# the keyboard too; then Escape in the panel ends it.
xdotool key ctrl+alt+c
read -r px py _ <<<"$(geometry "$panel")"
clicks_come_to_reach_behind $((px + 300)) $((py + 186)) || fail "$WM: click-through did not start"
wait_until eval '[ "$(xdotool getactivewindow 2>/dev/null)" == "$BEHIND" ]' \
  || fail "$WM: the click through the panel left the keyboard on $(xdotool getactivewindow)"
xdotool windowactivate "$panel" 2>/dev/null || true
wait_until eval '[ "$(xdotool getactivewindow 2>/dev/null)" == "$panel" ]' || fail "$WM: the panel takes no keyboard"
xdotool key Escape
clicks_come_to_stay_in_panel $((px + 300)) $((py + 186)) || fail "$WM: Escape did not end click-through"

# A second start brings the hidden panel back with the keyboard.
xdotool windowactivate "$BEHIND" 2>/dev/null || true
xdotool key ctrl+alt+t
wait_for_map_state "$panel" IsUnMapped
start_again
wait_for_map_state "$panel" IsViewable
[[ "$(geometry "$panel")" == "$before" ]] || fail "$WM: the second start moved the panel to $(geometry "$panel")"

# A click on the text gives the panel the keyboard, also after a quiet show
# (which asks for no keyboard until it is on screen): Space plays.
xdotool windowactivate "$BEHIND" 2>/dev/null || true
wait_until eval '[ "$(xdotool getactivewindow 2>/dev/null)" == "$BEHIND" ]' || fail "$WM: behind has no focus"
xdotool key ctrl+alt+t
wait_for_map_state "$panel" IsUnMapped
xdotool key ctrl+alt+t
wait_for_map_state "$panel" IsViewable
read -r px py pw ph <<<"$(geometry "$panel")"
click_at $((px + 300)) $((py + 186))
wait_until eval '[ "$(xdotool getactivewindow 2>/dev/null)" == "$panel" ]' \
  || fail "$WM: a click on the panel left the keyboard on $(xdotool getactivewindow)"
xdotool key space
wait_until output_is Playing playerctl -p quillora status || fail "$WM: Space after a click did not play"
xdotool key space
wait_until output_is Paused playerctl -p quillora status || fail "$WM: Space did not pause"

# A drag on the top strip (right of the menus) moves the panel, and the
# move is stored.
timeout 10 xdotool mousemove --sync $((px + 600)) $((py + 11)) mousedown 1
for _ in $(seq 20); do
  timeout 10 xdotool mousemove_relative --sync 6 4
  wait_up_to 1 output_is_not "$px $py $pw $ph" geometry "$panel" && break
done
timeout 10 xdotool mousemove_relative --sync 6 4
sleep 0.2
xdotool mouseup 1
wait_until output_is_not "$px $py $pw $ph" geometry "$panel" || fail "$WM: dragging the strip did not move the panel"
read -r mx my mw mh <<<"$(geometry "$panel")"
[[ "$mw $mh" == "$pw $ph" ]] || fail "$WM: the drag resized the panel to $mw x $mh"
wait_until eval '[[ "$(stored_frame)" == "QuilloraWin = \"$mx $my $mw $mh\"" ]]' \
  || fail "$WM: the move to $mx $my was stored as $(stored_frame)"

# A drag from the right edge widens it.
timeout 10 xdotool mousemove --sync $((mx + mw - 2)) $((my + 230)) mousedown 1
for _ in $(seq 20); do
  timeout 10 xdotool mousemove_relative --sync 6 0
  wait_up_to 1 eval '(( $(xwininfo -id "$panel" | awk "/Width:/ {print \$2}") > mw ))' && break
done
xdotool mouseup 1
wait_until eval '(( $(xwininfo -id "$panel" | awk "/Width:/ {print \$2}") > mw ))' \
  || fail "$WM: dragging the right edge did not widen the panel: $(geometry "$panel")"

kill -0 "$QUILLORA_PID" || fail "$WM: the prompter exited"
echo "1 passed, 0 failed"
