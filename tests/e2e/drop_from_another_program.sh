#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Text dragged from another program's editor onto the script in edit mode,
# through the X server's drag and drop: a drop that goes in whole is a move
# (the other editor deletes its text), one that the length limit shortens is
# a copy, and one it refuses is not taken; in both the other editor keeps
# its text.
source "$(dirname "$0")/lib/x11.bash"
: "${QUILLORA_DRAG_SOURCE:?the path of the drag_source helper}"

start_x
dragged="arrastrado-desde-otrax" # 22 characters
script="$WORK/home/.local/share/Quillora/guion.txt"

script_length_is() {
  [[ "$(wc -c <"$script")" == "$1" ]]
}

# One case: the script's length before the drop, then what the script gains
# and what the other editor holds afterwards.
drop_case() {
  local length="$1" expect_inserted="$2" expect_source="$3" window source_window
  rm -rf "$WORK/home" "$WORK/source.txt" "$WORK/source.txt.started" "$WORK/source.txt.ended"
  mkdir -p "$(dirname "$script")"
  head -c "$((length - 1))" /dev/zero | tr '\0' a >"$script"
  start_quillora
  window="$(wait_for_window Quillora)"
  # The "Guion" toggle, as in kill_while_typing.sh; edit mode is on once a
  # typed key reaches the file, which then has its length for the case.
  xdotool mousemove --window "$window" 169 385 click 1
  for _ in $(seq 20); do
    xdotool key 0
    wait_up_to 1 script_length_is "$length" && break
  done
  script_length_is "$length" || fail "edit mode did not start for a script of $length"

  "$QUILLORA_DRAG_SOURCE" "$dragged" "$WORK/source.txt" >>"$WORK/source.log" 2>&1 &
  local source_pid=$!
  PIDS+=("$source_pid")
  source_window="$(wait_for_window fuente)"
  wait_until [ -f "$WORK/source.txt" ] || fail "the other editor did not start"

  # Press on the selected text and move past the drag distance; once the
  # other editor has begun the drag (a busy machine may take a while, and a
  # release it has not seen the drag for ends nothing), move on to the
  # middle of the script's text area in small steps, as a hand would, and
  # let go there.
  read -r sx sy <<<"$(window_origin "$source_window")"
  read -r px py <<<"$(window_origin "$window")"
  timeout 10 xdotool mousemove --sync $((sx + 40)) $((sy + 12)) mousedown 1
  timeout 10 xdotool mousemove --sync $((sx + 60)) $((sy + 12))
  wait_until [ -f "$WORK/source.txt.started" ] || fail "no drag began from the other editor"
  for step in 1 2 3 4 5 6 7 8; do
    timeout 10 xdotool mousemove --sync $((sx + 40 + step * (px + 380 - sx - 40) / 8)) \
      $((sy + 12 + step * (py + 150 - sy - 12) / 8))
    sleep 0.1
  done
  xdotool mouseup 1
  wait_until [ -f "$WORK/source.txt.ended" ] || fail "the drag onto a script of $length did not end"
  wait_until script_length_is "$((length + expect_inserted))" \
    || fail "a script of $length holds $(wc -c <"$script") after the drop, not $((length + expect_inserted))"
  [[ "$(cat "$WORK/source.txt")" == "$expect_source" ]] \
    || fail "after a drop onto a script of $length the other editor holds '$(cat "$WORK/source.txt")', not '$expect_source'"
  echo "ok: a script of $length took $expect_inserted, the other editor holds '$(cat "$WORK/source.txt")'"
  kill "$QUILLORA_PID" "$source_pid"
  wait "$QUILLORA_PID" "$source_pid" 2>/dev/null || true
}

drop_case 4000 22 ""
drop_case 4990 10 "$dragged"
drop_case 5000 0 "$dragged"
echo "1 passed, 0 failed"
