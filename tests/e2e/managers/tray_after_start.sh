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
sleep 1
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
