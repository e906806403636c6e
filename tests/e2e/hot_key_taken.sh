#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Control+Alt+T already held by another program: the prompter says so at
# start, the other two hot keys still work, and the menu item does what the
# taken hot key would have done.
source "$(dirname "$0")/lib/x11.bash"
: "${QUILLORA_GRAB_KEY:?the path of the grab_key helper}"

start_x
"$QUILLORA_GRAB_KEY" T >"$WORK/grab.out" 2>&1 &
PIDS+=($!)
wait_until grep -qx grabbed "$WORK/grab.out" || fail "the other program could not take Control+Alt+T: $(cat "$WORK/grab.out")"

start_quillora --snapshot
panel="$(wait_for_window Quillora)"
wait_for_line "$WORK/stderr" 'atajos registrados: 2/3 fallidos: ["⌃⌥T"]'
[[ "$(grep -c '^atajos registrados: ' "$WORK/stderr")" == 1 ]] || fail "more than one status line"
start_behind

press 'hotkey 2 -> visible=true clickThrough=false playing=false' \
  '  tras: visible=true clickThrough=false playing=true banner=false' ctrl+alt+p
# Control+Alt+T reaches the other program, not the prompter: the next
# trace is Control+Alt+C's own.
xdotool key ctrl+alt+t
press 'hotkey 3 -> visible=true clickThrough=false playing=true' \
  '  tras: visible=true clickThrough=true playing=true banner=true' ctrl+alt+c
press 'hotkey 3 -> visible=true clickThrough=true playing=true' \
  '  tras: visible=true clickThrough=false playing=true banner=false' ctrl+alt+c
[[ "$(map_state "$panel")" == IsViewable ]] || fail "Control+Alt+T acted"

# The menus in the panel's top strip: a click opens the first menu; two
# steps right open "Ver" with its first item highlighted, and the second,
# "Mostrar/ocultar ventana  ⌃⌥T", hides the panel.
open_panel_menu "$panel" 3
xdotool key Down Return
wait_for_map_state "$panel" IsUnMapped
kill -0 "$QUILLORA_PID" || fail "the prompter exited"
echo "1 passed, 0 failed"
