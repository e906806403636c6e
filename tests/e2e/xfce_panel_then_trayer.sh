#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# The icon follows the kind of tray there is: under Xfce's panel (a
# StatusNotifier host) it is an item; when the panel goes, so does the item,
# and trayer (an XEmbed tray only) that comes then gets an XEmbed icon that
# works; when the panel comes back beside trayer, the icon is an item again
# and the XEmbed icon goes. (Qt 6.4 keeps for the process the first choice it
# makes between the two kinds, so the items are never Qt's.)
QUILLORA_WM=xfwm4
source "$(dirname "$0")/lib/x11.bash"

start_x
ensure_bus
use_home
start_tray
wait_until bus_has org.kde.StatusNotifierWatcher || fail "the panel offers no StatusNotifier watcher: $(cat "$WORK/trayer.log")"
start_quillora
panel="$(wait_for_window Quillora)"
wait_until output_is 1 registered_items || fail "not one item registered with the panel: $(registered_item_list)"
! xembed_tray_icon >/dev/null || fail "an XEmbed icon as well as the item"

stop_tray
wait_until eval '! prompter_item_on_bus' || fail "the item stayed on the bus after the panel went"
start_trayer
trayer=$TRAY
wait_until xembed_tray_icon >/dev/null || fail "no XEmbed icon in trayer: $(cat "$WORK/trayer.log")"
! prompter_item_on_bus || fail "an item as well as the XEmbed icon"
tray_click_hides_and_shows xembed_tray_icon "$panel"

# The panel again, with trayer still holding the XEmbed tray's selection.
start_xfce4_panel
wait_until output_is 1 registered_items || fail "not one item registered with the panel that came back: $(registered_item_list)"
wait_until eval '! xembed_tray_icon >/dev/null' || fail "the XEmbed icon stayed beside the item"
wait_until xfce4_panel_icon >/dev/null || fail "no notification area in the panel"
tray_click_hides_and_shows xfce4_panel_icon "$panel"

kill -0 "$QUILLORA_PID" || fail "the prompter exited"
kill -0 "$trayer" || fail "trayer exited"
grep -F 'petición rechazada' "$WORK/stderr" && fail "the prompter refused a call of the panel's"
echo "1 passed, 0 failed"
