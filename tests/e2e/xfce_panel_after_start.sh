#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Under Xfce, with the prompter started before the panel (as at a login where
# it starts first): once the panel comes, its notification area shows exactly
# one item of the prompter's and no XEmbed icon beside it; a click on the item
# hides and shows the prompter, and in the menu the panel draws from the
# item's dbusmenu, "Salir de Quillora" quits.
QUILLORA_WM=xfwm4
source "$(dirname "$0")/lib/x11.bash"

# The menu the panel pops up for an item: an override-redirect window of
# the panel's or of its plugin's process.
panel_menu() {
  local process window
  for process in "$TRAY" $(pgrep -P "$TRAY"); do
    for window in $(xdotool search --onlyvisible --pid "$process" 2>/dev/null); do
      if xwininfo -id "$window" | grep -q 'Override Redirect State: yes'; then
        echo "$window"
        return 0
      fi
    done
  done
  return 1
}

start_x
ensure_bus
start_quillora
panel="$(wait_for_window Quillora)"
sleep 1
! prompter_item_on_bus || fail "an item with no tray"
! xembed_tray_icon >/dev/null || fail "an XEmbed icon with no tray"

start_tray
wait_until bus_has org.kde.StatusNotifierWatcher || fail "the panel offers no StatusNotifier watcher: $(cat "$WORK/trayer.log")"
wait_until output_is 1 registered_items || fail "not one item registered with the panel: $(registered_item_list)"
wait_until xfce4_panel_icon >/dev/null || fail "no notification area in the panel"
# (The panel takes the XEmbed tray's selection too, maybe before its
# watcher is up: an XEmbed icon made meanwhile goes when the item comes.)
wait_until eval '! xembed_tray_icon >/dev/null' || fail "an XEmbed icon as well as the item"
tray_click_hides_and_shows xfce4_panel_icon "$panel"
[[ "$(registered_items)" == 1 ]] || fail "the item was registered again: $(registered_item_list)"

read -r ix iy <<<"$(window_origin "$(xfce4_panel_icon)")"
for _ in $(seq 3); do
  click_at $((ix + 8)) $((iy + 8)) 3
  wait_up_to 3 panel_menu >/dev/null && break
done
panel_menu >/dev/null || fail "the panel showed no menu for the item"
# The last entry is "Salir de Quillora".
xdotool key Up Return
wait_until eval '! kill -0 "$QUILLORA_PID" 2>/dev/null' || fail "Salir de Quillora did not quit"
grep -F 'petición rechazada' "$WORK/stderr" && fail "the prompter refused a call of the panel's"
echo "1 passed, 0 failed"
