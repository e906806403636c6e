#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# A tray that starts after the prompter (as at a login where the prompter
# starts first) still gets the icon, and so does a tray that comes back
# after it went; the icon works there.
source "$(dirname "$0")/../lib/x11.bash"

start_x
ensure_bus
start_quillora
panel="$(wait_for_window Quillora)"
# The prompter settles its icon at start before it shows the panel and then
# offers its player on the bus; once it has, and the window manager has taken
# on a window mapped after, a window it made for an icon would show here.
wait_until bus_has org.mpris.MediaPlayer2.quillora || fail "$WM: the prompter's start did not end"
wait_until window_manager_manages || fail "$WM: takes on no window"
! tray_icon >/dev/null || fail "$WM: an icon with no tray"

for start in first again; do
  start_tray
  wait_until tray_icon >/dev/null || fail "$WM: no icon in the tray that started $start: $(cat "$WORK/trayer.log")"
  tray_click_hides_and_shows tray_icon "$panel"
  stop_tray
  wait_until eval '! tray_icon >/dev/null' || fail "$WM: the icon stayed after the tray went"
done

kill -0 "$QUILLORA_PID" || fail "$WM: the prompter exited"
echo "1 passed, 0 failed"
