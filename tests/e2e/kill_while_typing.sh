#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# The prompter killed (SIGKILL) at random moments while the user types and
# every keystroke is saved: afterwards the script file always holds one whole
# earlier state of the text, never a mix and never nothing.
source "$(dirname "$0")/lib/x11.bash"

start_x
typed="abcdefghijklmnopqrstuvwxyz0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZ"
rounds=6
for round in $(seq "$rounds"); do
  rm -rf "$WORK/home"
  mkdir -p "$WORK/home/.local/share/Quillora"
  script="$WORK/home/.local/share/Quillora/guion.txt"
  printf 'FIN' >"$script"
  start_quillora
  window="$(wait_for_window Quillora)"
  # The "Guion" toggle sits at (140, 52, 58, 46) in the bar, which runs
  # along the bottom of the 460-point panel: its centre is at (169, 385).
  xdotool mousemove --window "$window" 169 385 click 1
  # Edit mode is on once a key reaches the file; until then keys do nothing.
  # Whatever the first keys leave on disk is where this round starts.
  for _ in $(seq 20); do
    xdotool key 0
    wait_up_to 1 output_is_not FIN cat "$script" && break
  done
  start="$(cat "$script")"
  [[ "$start" =~ ^0+FIN$ ]] || fail "round $round: edit mode did not start: '$start'"
  # A 0 pressed before the one seen may still be on its way: it lands before
  # the typing, so the zeros on disk may grow, never shrink.
  zeros="${start%FIN}"
  xdotool type --delay 8 "$typed" &
  typer=$!
  # Somewhere between the first and the last keystroke.
  sleep "0.$((RANDOM % 4 + 1))$((RANDOM % 10))"
  kill -9 "$QUILLORA_PID"
  wait "$QUILLORA_PID" 2>/dev/null || true
  # Let the typist finish into the empty screen: killing it could leave a
  # key held down in the X server, and the next round would lose that key.
  wait "$typer" 2>/dev/null || true

  content="$(cat "$script")"
  [[ -n "$content" ]] || fail "round $round: the script file is empty"
  [[ "$content" == "$zeros"*FIN ]] || fail "round $round: the earlier text is gone: '$content'"
  head="${content%FIN}"
  while [[ "$head" == 0* ]]; do head="${head#0}"; done # the typed text starts with a letter
  [[ "$typed" == "$head"* ]] || fail "round $round: not a prefix of what was typed: '$head'"
  echo "round $round: ${#head} of ${#typed} characters on disk"
  ls "$WORK/home/.local/share/Quillora" | grep -qv '^guion.txt$' && \
    echo "round $round: a temporary file was left behind (harmless): $(ls "$WORK/home/.local/share/Quillora")"
done
echo "1 passed, 0 failed"
