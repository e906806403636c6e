#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# The three hot keys on a real X server, pressed while another program has
# the keyboard, and what click-through does to real clicks.
source "$(dirname "$0")/lib/x11.bash"

start_x
start_quillora --snapshot # test mode without a snapshot: trace lines, no quitting
panel="$(wait_for_window Quillora)"
wait_for_line "$WORK/stderr" 'atajos registrados: 3/3 fallidos: []'
start_behind

read -r px py <<<"$(window_origin "$panel")"
# A point on the script's text, and the play button of the bar, which sits
# 98 points above the panel's bottom edge. (A press on the text would start
# moving the panel, so the panel's own clicks go to the button.)
text_x=$((px + 300)) text_y=$((py + 186))
play_x=$((px + 105)) play_y=$((py + 460 - 98 + 23))

# Control+Alt+P starts playback; the panel stays where it is.
press 'hotkey 2 -> visible=true clickThrough=false playing=false' \
  '  tras: visible=true clickThrough=false playing=true banner=false' ctrl+alt+p

# Control+Alt+T hides the panel, pausing it, and shows it again paused.
press 'hotkey 1 -> visible=true clickThrough=false playing=true' \
  '  tras: visible=false clickThrough=false playing=false banner=false' ctrl+alt+t
wait_for_map_state "$panel" IsUnMapped
kill -0 "$QUILLORA_PID" || fail "hiding the last window quit the prompter"
press 'hotkey 1 -> visible=false clickThrough=false playing=false' \
  '  tras: visible=true clickThrough=false playing=false banner=false' ctrl+alt+t
wait_for_map_state "$panel" IsViewable

# Control+Alt+P while hidden brings the panel back and plays.
xdotool key ctrl+alt+t
wait_for_map_state "$panel" IsUnMapped
press 'hotkey 2 -> visible=false clickThrough=false playing=false' \
  '  tras: visible=true clickThrough=false playing=true banner=false' ctrl+alt+p
wait_for_map_state "$panel" IsViewable

# Control+Alt+C: clicks on the text and on the bar reach the window behind.
press 'hotkey 3 -> visible=true clickThrough=false playing=true' \
  '  tras: visible=true clickThrough=true playing=true banner=true' ctrl+alt+c
clicks_come_to_reach_behind "$text_x" "$text_y" || fail "a click on the text stayed in the panel"
click_reaches_behind "$play_x" "$play_y" || fail "a click on the play button stayed in the panel"

# And off again: the play button takes its click and pauses.
press 'hotkey 3 -> visible=true clickThrough=true playing=true' \
  '  tras: visible=true clickThrough=false playing=true banner=false' ctrl+alt+c
clicks_come_to_stay_in_panel "$play_x" "$play_y" || fail "clicks pass through after click-through ended"
timeout 10 xdotool windowactivate --sync "$BEHIND"
press 'hotkey 2 -> visible=true clickThrough=false playing=false' \
  '  tras: visible=true clickThrough=false playing=true banner=false' ctrl+alt+p

# Grown afterwards, the panel takes clicks over its whole new area too: the
# bar, and the play button with it, has moved down into it.
timeout 10 xdotool windowsize --sync "$panel" 760 660
wait_until output_is 660 window_height "$panel" || fail "no resize"
[[ "$(window_origin "$panel")" == "$px $py" ]] || fail "the panel moved"
clicks_come_to_stay_in_panel "$play_x" "$((play_y + 200))" || fail "the panel's new area lets clicks through"
timeout 10 xdotool windowactivate --sync "$BEHIND"
press 'hotkey 2 -> visible=true clickThrough=false playing=false' \
  '  tras: visible=true clickThrough=false playing=true banner=false' ctrl+alt+p

# Control+Alt+C while hidden brings the panel back, already click-through.
xdotool key ctrl+alt+t
wait_for_map_state "$panel" IsUnMapped
press 'hotkey 3 -> visible=false clickThrough=false playing=false' \
  '  tras: visible=true clickThrough=true playing=false banner=true' ctrl+alt+c
wait_for_map_state "$panel" IsViewable
clicks_come_to_reach_behind "$text_x" "$text_y" || fail "shown click-through, the panel still takes clicks"
# Hidden and shown again, it stays so.
xdotool key ctrl+alt+t
wait_for_map_state "$panel" IsUnMapped
xdotool key ctrl+alt+t
wait_for_map_state "$panel" IsViewable
clicks_come_to_reach_behind "$text_x" "$text_y" || fail "shown again, the panel takes clicks"

kill -0 "$QUILLORA_PID" || fail "the prompter exited"
echo "1 passed, 0 failed"
