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
  # The tray places the icon once it is embedded: a click that lands
  # before does nothing, so it is tried again.
  for _ in $(seq 5); do
    read -r ix iy <<<"$(window_origin "$(tray_icon)")"
    click_at $((ix + 8)) $((iy + 8))
    wait_up_to 2 has_map_state "$panel" IsUnMapped && break
    sleep 0.5 # not a double click
  done
  wait_for_map_state "$panel" IsUnMapped
  sleep 0.5 # not a double click
  click_at $((ix + 8)) $((iy + 8))
  wait_for_map_state "$panel" IsViewable
  stop_tray
  wait_until eval '! tray_icon >/dev/null' || fail "$WM: the icon stayed after the tray went"
done

kill -0 "$QUILLORA_PID" || fail "$WM: the prompter exited"
echo "1 passed, 0 failed"
