#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Ended by a signal right after the panel was moved, the prompter still
# stores the move and leaves with the status of that signal, also when the
# signal comes before it has read the X server's news of the move (here the
# prompter is stopped while the panel moves), and when the panel is never
# told: the frame the window manager put it in is moved while the window
# manager is stopped, which moves the panel on screen without a word to it.
source "$(dirname "$0")/lib/x11.bash"

# The window the panel's window manager frame is, right under the root.
frame_of() {
  local window="$1" parent root
  root="$(xwininfo -root | awk '/Window id:/ {print $4}')"
  while parent="$(xwininfo -tree -id "$window" | awk '/Parent window id:/ {print $4}')"; [[ "$parent" != "$root" ]]; do
    window="$parent"
  done
  echo "$window"
}

start_x
for run in TERM INT HUP TERM-unread HUP-unread TERM-untold; do
  signal="${run%-*}"
  rm -rf "$WORK/home"
  start_quillora
  panel="$(wait_for_window Quillora)"
  expected='123 45 760 460'
  if [[ $run == *-untold ]]; then
    frame="$(frame_of "$panel")"
    [[ "$frame" != "$(printf '0x%x' "$panel")" ]] || fail "$WM puts the panel in no frame"
    kill -STOP "$WM_PID"
    # (A stopped window manager would also stop the cleanup: it goes on first.)
    # A frame that another client moves goes through the window manager,
    # unless it is marked as one the window manager leaves alone.
    xdotool set_window --overrideredirect 1 "$frame" windowmove "$frame" 123 45
    wait_until output_is_not "400 264" window_origin "$panel" \
      || { kill -CONT "$WM_PID"; fail "moving the frame did not move the panel"; }
    read -r x y <<<"$(window_origin "$panel")"
    expected="$x $y 760 460"
  else
    [[ $run == *-unread ]] && kill -STOP "$QUILLORA_PID"
    timeout 10 xdotool windowmove --sync "$panel" 123 45
  fi
  kill -"$signal" "$QUILLORA_PID"
  [[ $run == *-unread ]] && kill -CONT "$QUILLORA_PID"
  [[ $run == *-untold ]] && kill -CONT "$WM_PID"
  status=0
  wait "$QUILLORA_PID" || status=$?
  [[ $status == $((128 + $(kill -l "$signal"))) ]] || fail "$run: status $status"
  grep -qx "QuilloraWin = \"$expected\"" "$XDG_CONFIG_HOME/Quillora/Quillora.conf" \
    || fail "$run lost the move to $expected: $(cat "$XDG_CONFIG_HOME/Quillora/Quillora.conf" 2>&1)"
done
echo "1 passed, 0 failed"
