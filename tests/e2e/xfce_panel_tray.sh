#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Under Xfce (xfwm4 and its panel), with the panel already up when the
# prompter starts, the icon is a StatusNotifier item hosted by the panel's
# notification area: a click on it hides and shows the panel, and each time
# the panel restarts the item is registered with it again, once, and still
# works. (A registration that reaches the new watcher from an icon that is
# already gone stays listed there for good.)
QUILLORA_WM=xfwm4
source "$(dirname "$0")/lib/x11.bash"

start_x
ensure_bus
use_home
start_tray
wait_until bus_has org.kde.StatusNotifierWatcher || fail "the panel offers no StatusNotifier watcher: $(cat "$WORK/trayer.log")"
start_quillora
panel="$(wait_for_window Quillora)"

for start in first again "a third time"; do
  wait_until output_is 1 registered_items \
    || fail "not one item registered with the panel that started $start: $(registered_item_list)"
  ! xembed_tray_icon >/dev/null || fail "an XEmbed icon as well as the item"
  wait_until xfce4_panel_icon >/dev/null || fail "no notification area in the panel"
  tray_click_hides_and_shows xfce4_panel_icon "$panel"
  [[ $start == "a third time" ]] && break
  stop_tray
  wait_until eval '! bus_has org.kde.StatusNotifierWatcher' || fail "the panel's watcher stayed"
  start_tray
done

kill -0 "$QUILLORA_PID" || fail "the prompter exited"
stop_tray
echo "1 passed, 0 failed"
