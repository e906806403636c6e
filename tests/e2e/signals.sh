#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Ended by a signal right after the panel was moved, the prompter still
# stores the move and leaves with the status of that signal, also when the
# signal comes before it has read the X server's news of the move (here the
# prompter is stopped while the panel moves).
source "$(dirname "$0")/lib/x11.bash"

start_x
for run in TERM INT HUP TERM-unread HUP-unread; do
  signal="${run%-unread}"
  rm -rf "$WORK/home"
  start_quillora
  panel="$(wait_for_window Quillora)"
  [[ $run == *-unread ]] && kill -STOP "$QUILLORA_PID"
  timeout 10 xdotool windowmove --sync "$panel" 123 45
  kill -"$signal" "$QUILLORA_PID"
  [[ $run == *-unread ]] && kill -CONT "$QUILLORA_PID"
  status=0
  wait "$QUILLORA_PID" || status=$?
  [[ $status == $((128 + $(kill -l "$signal"))) ]] || fail "$run: status $status"
  grep -qx 'QuilloraWin = "123 45 760 460"' "$XDG_CONFIG_HOME/Quillora/Quillora.conf" \
    || fail "$run lost the move: $(cat "$XDG_CONFIG_HOME/Quillora/Quillora.conf" 2>&1)"
done
echo "1 passed, 0 failed"
