#!/usr/bin/env bash
# Ended by a signal right after the panel was moved, the prompter still
# stores the move and leaves with the status of that signal.
source "$(dirname "$0")/lib/x11.bash"

start_x
for signal in TERM INT HUP; do
  rm -rf "$WORK/home"
  start_quillora
  panel="$(wait_for_window Quillora)"
  xdotool windowmove --sync "$panel" 123 45
  kill -"$signal" "$QUILLORA_PID"
  status=0
  wait "$QUILLORA_PID" || status=$?
  [[ $status == $((128 + $(kill -l "$signal"))) ]] || fail "SIG$signal: status $status"
  grep -qx 'QuilloraWin = "123 45 760 460"' "$XDG_CONFIG_HOME/Quillora/Quillora.conf" \
    || fail "SIG$signal lost the move: $(cat "$XDG_CONFIG_HOME/Quillora/Quillora.conf" 2>&1)"
done
echo "1 passed, 0 failed"
