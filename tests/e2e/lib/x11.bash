# SPDX-License-Identifier: GPL-3.0-or-later
# Shared set-up for end-to-end tests: a private X server with a window
# manager, a fresh HOME, and cleanup of everything started.
set -euo pipefail

QUILLORA_BIN="${1:?usage: $0 path/to/quillora}"
WORK="$(mktemp -d)"
PIDS=()

# The prompter finds a running one over the session bus or through a socket
# in the runtime folder; both are the test's own. Until start_bus gives the
# test a bus, the bus address leads nowhere, so no other bus is ever reached.
export XDG_RUNTIME_DIR="$WORK/runtime"
mkdir -m 700 "$XDG_RUNTIME_DIR"
export DBUS_SESSION_BUS_ADDRESS="unix:path=$WORK/no-bus"

# KEEP_WORK=1 keeps the folder (logs, the stderr) for a look after a failure.
cleanup() {
  # (Before the X server and the bus go: Xfce's panel can hang without them.)
  if [[ -n "${TRAY:-}" ]] && kill -0 "$TRAY" 2>/dev/null; then stop_tray; fi
  stop_processes "${PIDS[@]}"
  [[ -n "${KEEP_WORK:-}" ]] && echo "kept $WORK" >&2 || rm -rf "$WORK"
}

# Ends processes the test started: each is sent SIGTERM, and any still
# there some five seconds later is killed. A program can hang in its own
# exit (xfwm4 at times deadlocks in its SIGTERM handler), and the test must
# end all the same, never waiting on one for good.
stop_processes() {
  local pid
  for pid in "$@"; do kill "$pid" 2>/dev/null || true; done
  if ! wait_up_to 5 none_running "$@"; then
    for pid in "$@"; do kill -KILL "$pid" 2>/dev/null || true; done
  fi
  for pid in "$@"; do wait "$pid" 2>/dev/null || true; done
}

none_running() {
  local pid
  for pid in "$@"; do
    ! kill -0 "$pid" 2>/dev/null || return 1
  done
}
trap cleanup EXIT

fail() {
  echo "FAIL: $*" >&2
  exit 1
}

# Starts Xvfb on a free display and a window manager on it: the one named
# in QUILLORA_WM (openbox, xfwm4, kwin, mutter or i3), openbox by default.
# XVFB_SCREEN gives the screen's size and depth (1280x1024x24 by default).
start_x() {
  local display_number xvfb
  WM="${QUILLORA_WM:-openbox}"
  if [[ "$WM" == sway ]]; then
    start_sway
    return
  fi
  for _ in $(seq 5); do
    display_number=$((100 + RANDOM % 800))
    while [[ -e "/tmp/.X11-unix/X$display_number" || -e "/tmp/.X$display_number-lock" ]]; do
      display_number=$((display_number + 1))
    done
    export DISPLAY=":$display_number"
    # -noreset: by default the server resets when its last client leaves, and
    # a client connecting during the reset (openbox, after the readiness
    # probe below) is refused.
    Xvfb "$DISPLAY" -screen 0 "${XVFB_SCREEN:-1280x1024x24}" -nolisten tcp -noreset >"$WORK/xvfb.log" 2>&1 &
    xvfb=$!
    PIDS+=($xvfb)
    # On a loaded machine either can take seconds to come up; the tests rely
    # on both, so wait long and fail plainly rather than test without them.
    wait_up_to 30 x_server_ready || fail "Xvfb did not start: $(cat "$WORK/xvfb.log")"
    # Another test that picked the same display at the same moment owns
    # the server that answered: try another display.
    kill -0 "$xvfb" 2>/dev/null && break
  done
  kill -0 "$xvfb" 2>/dev/null || fail "no free display for Xvfb: $(cat "$WORK/xvfb.log")"
  start_window_manager
  wait_up_to 30 window_manager_ready || fail "$WM did not start: $(cat "$WORK/wm.log")"
  wait_up_to 30 window_manager_manages || fail "$WM takes on no window: $(cat "$WORK/wm.log")"
}

# The window managers of the desktops Debian ships, each as its desktop runs
# it, but with no session around it: the settings they would read from a
# settings daemon are their defaults (a private bus with no services, and
# GSettings in memory).
start_window_manager() {
  case "$WM" in
    openbox) openbox --sm-disable >"$WORK/wm.log" 2>&1 & ;;
    xfwm4)
      # Xfce's own compositor, as the desktop runs it (for translucency).
      ensure_bus
      xfwm4 --compositor=on --sm-client-disable >"$WORK/wm.log" 2>&1 &
      ;;
    kwin)
      ensure_bus
      QT_QPA_PLATFORM=xcb kwin_x11 --replace >"$WORK/wm.log" 2>&1 &
      ;;
    mutter)
      ensure_bus
      GSETTINGS_BACKEND=memory mutter --x11 --replace --sm-disable >"$WORK/wm.log" 2>&1 &
      ;;
    i3) i3 -c "$(dirname "${BASH_SOURCE[0]}")/i3.config" >"$WORK/wm.log" 2>&1 & ;;
    *) fail "no such window manager in the tests: $WM" ;;
  esac
  WM_PID=$!
  PIDS+=($WM_PID)
}

# The user a sway session runs as: sway refuses to run as root, which the
# tests are. scripts/setup.sh --test creates it.
SWAY_USER=quillora-test

# Starts sway headless, with no input devices, as SWAY_USER in a folder of
# its own here, and its XWayland; DISPLAY becomes XWayland's. The prompter
# and the X11 tools stay root: the session lets root's X clients in.
start_sway() {
  local home="$WORK/sway"
  id "$SWAY_USER" >/dev/null 2>&1 || fail "no user $SWAY_USER for sway: run scripts/setup.sh --test"
  # The user reaches its own folder through the test's, and nothing else in it.
  chmod 711 "$WORK"
  mkdir -m 700 "$home" "$home/runtime"
  # A screen as large as the other managers' Xvfb; XWayland starts with sway.
  cat >"$home/config" <<EOF
output HEADLESS-1 mode 1280x1024
xwayland force
exec sh -c 'xhost +si:localuser:root >/dev/null && echo "\$DISPLAY" >$home/display'
EOF
  chown -R "$SWAY_USER:" "$home"
  runuser -u "$SWAY_USER" -- env -i PATH=/usr/bin:/bin HOME="$home" XDG_RUNTIME_DIR="$home/runtime" \
    DBUS_SESSION_BUS_ADDRESS="unix:path=$home/no-bus" WLR_BACKENDS=headless WLR_LIBINPUT_NO_DEVICES=1 \
    sway -c "$home/config" >"$WORK/wm.log" 2>&1 &
  PIDS+=($!)
  wait_up_to 30 test -s "$home/display" || fail "sway started no XWayland: $(cat "$WORK/wm.log")"
  DISPLAY="$(cat "$home/display")"
  export DISPLAY
  wait_up_to 30 x_server_ready || fail "XWayland lets no one in: $(cat "$WORK/wm.log")"
  wait_up_to 30 window_manager_ready || fail "$WM did not start: $(cat "$WORK/wm.log")"
  wait_up_to 30 window_manager_manages || fail "$WM takes on no window: $(cat "$WORK/wm.log")"
}

# Whether the window manager has a state (a _NET_WM_STATE_ name) at all.
wm_supports() {
  xprop -root _NET_SUPPORTED | grep -q "$1"
}

# Whether the window manager takes on a new window. Openbox announces itself
# before it has finished starting; a window mapped in between can be left
# unmapped for good, so the tests wait until a probe window is managed.
window_manager_manages() {
  local probe managed=0
  xev -geometry 10x10+0+0 -name probe -event structure >/dev/null 2>&1 &
  probe=$!
  wait_up_to 1 probe_managed || managed=1
  kill "$probe" 2>/dev/null
  wait "$probe" 2>/dev/null || true
  wait_until eval '[[ -z "$(xdotool search --name "^probe\$" 2>/dev/null)" ]]'
  return $managed
}

probe_managed() {
  local window
  window="$(visible_window probe)" && xprop -root _NET_CLIENT_LIST | grep -q "$(printf '0x%x' "$window")"
}

x_server_ready() {
  xdpyinfo >/dev/null 2>&1
}

# Whether the window manager has announced itself, with the active-window
# property the tests read.
window_manager_ready() {
  xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q "window id" \
    && xprop -root _NET_SUPPORTED 2>/dev/null | grep -q _NET_ACTIVE_WINDOW
}

# The test's bus, started if it has none yet.
ensure_bus() {
  [[ -S "$WORK/bus" ]] || start_bus
}

# A private session bus for the test, at $WORK/bus. Its configuration has no
# service folders: only what the test starts is on it, whatever the machine
# has installed.
start_bus() {
  dbus-daemon --config-file="$(dirname "${BASH_SOURCE[0]}")/../../support/test-bus.conf" --nofork --nopidfile --address="unix:path=$WORK/bus" >"$WORK/bus.log" 2>&1 &
  PIDS+=($!)
  wait_until [ -S "$WORK/bus" ] || fail "dbus-daemon did not start: $(cat "$WORK/bus.log")"
  export DBUS_SESSION_BUS_ADDRESS="unix:path=$WORK/bus"
}

use_home() {
  export HOME="$WORK/home" XDG_CONFIG_HOME="$WORK/home/.config" XDG_DATA_HOME="$WORK/home/.local/share" \
    XDG_CACHE_HOME="$WORK/home/.cache"
  mkdir -p "$HOME"
  unset QT_QPA_PLATFORM
}

# Starts the prompter in a fresh HOME; its standard error goes to
# $WORK/stderr, its output to $WORK/stdout (never to the test's own, which
# the test runner reads to its end).
start_quillora() {
  use_home
  "$QUILLORA_BIN" "$@" >"$WORK/stdout" 2>"$WORK/stderr" &
  QUILLORA_PID=$!
  PIDS+=("$QUILLORA_PID")
}

# Starts the prompter a second time, in the same HOME, and checks that it
# leaves with status 0, having written nothing there. (It takes some 60 ms;
# the bound only keeps a hang from stalling the test.)
start_again() {
  local before after status=0
  use_home
  before="$(home_listing)"
  timeout 10 "$QUILLORA_BIN" 2>"$WORK/second.stderr" || status=$?
  [[ $status == 0 ]] || fail "the second start ended with status $status: $(cat "$WORK/second.stderr")"
  after="$(home_listing)"
  [[ "$before" == "$after" ]] || fail "the second start changed the home folder:
$(diff <(echo "$before") <(echo "$after"))"
}

# Every file under HOME with its size and modification time.
home_listing() {
  find "$HOME" -printf '%P %s %T@\n' | sort
}

# Prints the id of a mapped window of the given name; fails if none shows.
visible_window() {
  local ids
  ids="$(xdotool search --onlyvisible --name "^$1\$" 2>/dev/null || true)"
  [[ -n "$ids" ]] && echo "${ids%%$'\n'*}"
}

# Waits for a mapped window of the given name and prints its id.
wait_for_window() {
  wait_until visible_window "$1" || fail "no visible window named $1"
}

# Polls until a command succeeds, for at most about the given seconds.
wait_up_to() {
  local seconds="$1"
  shift
  for _ in $(seq $((seconds * 20))); do
    "$@" && return 0
    sleep 0.05
  done
  return 1
}

# The same for at most about ten seconds.
wait_until() {
  wait_up_to 10 "$@"
}

# Whether a command prints the text (or does not). For waiting on a
# command's output: `wait_until [ "$(command)" == text ]` would run the
# command once, before the wait, and test the same answer every time.
output_is() {
  local expected="$1"
  shift
  [[ "$("$@")" == "$expected" ]]
}
output_is_not() {
  ! output_is "$@"
}

# Waits for a line equal to the text in a file.
wait_for_line() {
  local file="$1" text="$2"
  wait_until grep -qxF -- "$text" "$file" || fail "no line '$text' in $file:
$(cat "$file")"
}

# The map state of a window: IsViewable, IsUnMapped or IsUnviewable.
map_state() {
  xwininfo -id "$1" | awk '/Map State:/ {print $3}'
}

# (A condition with a command substitution in it is a function of its own:
# the arguments of wait_until are expanded once, before it polls.)
has_map_state() {
  [ "$(map_state "$1")" == "$2" ]
}

wait_for_map_state() {
  local window="$1" state="$2"
  wait_until has_map_state "$window" "$state" \
    || fail "window $window is $(map_state "$window"), not $state"
}

# The root position of a window's top-left corner, as "X Y".
window_origin() {
  xwininfo -id "$1" | awk '/Absolute upper-left X:/ {x=$4} /Absolute upper-left Y:/ {y=$4} END {print x, y}'
}

# A window's height in pixels.
window_height() {
  xwininfo -id "$1" | awk '/Height:/ {print $2}'
}

# Starts another X client, a large window that records the button presses
# it receives in $WORK/behind.events, gives it the keyboard and sets BEHIND
# to its id. It lies under everything the window manager keeps above.
start_behind() {
  # Appending, so that emptying the file between checks leaves no gap.
  xev -geometry 1270x990+0+0 -name behind -event button >>"$WORK/behind.events" 2>&1 &
  PIDS+=($!)
  BEHIND="$(wait_for_window behind)"
  timeout 10 xdotool windowactivate --sync "$BEHIND" >/dev/null 2>&1 || true
  wait_until eval '[ "$(xdotool getactivewindow 2>/dev/null)" == "$BEHIND" ]' || fail "behind has no focus"
}

# The root positions of the presses the window behind received, one "X,Y"
# a line.
presses_behind() {
  grep -a -A1 '^ButtonPress' "$WORK/behind.events" | grep -o 'root:([0-9]*,[0-9]*)' \
    | sed 's/root:(\(.*\))/\1/' || true
}

# Clicks the tray icon that the command icon_window prints the window of:
# the panel hides, and a second click shows it again. The tray lays the icon
# out once it has read it: a click that lands before does nothing, so the
# first is tried again.
tray_click_hides_and_shows() {
  local icon_window="$1" panel="$2" ix iy
  for _ in $(seq 5); do
    read -r ix iy <<<"$(window_origin "$("$icon_window")")"
    click_at $((ix + 8)) $((iy + 8))
    wait_up_to 2 has_map_state "$panel" IsUnMapped && break
    sleep 0.5 # not a double click
  done
  wait_for_map_state "$panel" IsUnMapped
  sleep 0.5 # not a double click
  click_at $((ix + 8)) $((iy + 8))
  wait_for_map_state "$panel" IsViewable
}

# Clicks at a root position, with the left button or the one given. A
# window behind that got the click records it.
click_at() {
  # A synced move to where the pointer already is waits for a motion that
  # never comes (about 15 s).
  if [[ "$(xdotool getmouselocation | cut -d' ' -f1-2)" != "x:$1 y:$2" ]]; then
    timeout 10 xdotool mousemove --sync "$1" "$2"
  fi
  xdotool click "${3:-1}"
}

# Whether a click at a root position passed through to the window behind.
# A second click beside the panel, which surely reaches the window behind,
# marks when the first one would have arrived.
click_reaches_behind() {
  local x="$1" y="$2" marker_x=200 marker_y=900
  : >"$WORK/behind.events"
  click_at "$x" "$y"
  click_at "$marker_x" "$marker_y"
  wait_until pressed_behind "$marker_x" "$marker_y" || fail "the window behind got no clicks"
  pressed_behind "$x" "$y"
}

click_stays_in_panel() {
  ! click_reaches_behind "$@"
}

# Whether clicks at a root position come to reach the window behind, or come
# to stay in the panel. The panel's input shape changes at once, but the
# window manager copies it to its frame on its own time, so the first click
# after a change may still see the old shape. Only a click that stays in the
# panel has an effect there, and it ends the wait.
clicks_come_to_reach_behind() { wait_until click_reaches_behind "$@"; }
clicks_come_to_stay_in_panel() { wait_until click_stays_in_panel "$@"; }

pressed_behind() {
  presses_behind | grep -qx "$1,$2"
}

# The trace lines written since the stderr had a number of lines.
traces_since() {
  tail -n +"$(($1 + 1))" "$WORK/stderr" | grep -E '^(hotkey |  tras: )' || true
}
# Presses a hot key and checks the two trace lines it writes (test mode).
press_traced() {
  local before="$1" after="$2" key="$3" seen
  seen="$(wc -l <"$WORK/stderr")"
  xdotool key "$key"
  wait_until eval '[ "$(traces_since "$seen" | wc -l)" -ge 2 ]' || fail "no trace lines for $key"
  [[ "$(traces_since "$seen")" == "$before"$'\n'"$after" ]] \
    || fail "$key wrote '$(traces_since "$seen")', not '$before' and '$after'"
}

# The same, and checks that the other program keeps the keyboard.
press() {
  press_traced "$@"
  [[ "$(xdotool getactivewindow)" == "$BEHIND" ]] || fail "$3 took the keyboard from the other program"
}

# The id of the prompter's open popup menu, if one shows: an unframed
# window of the prompter's right on the root. (Qt's XEmbed tray icon is
# unframed too, but it shows only inside the tray; taken for the menu, it
# would end a wait for the menu before the menu is there.)
open_popup() {
  local window root
  root="$(xwininfo -root | awk '/Window id:/ {print $4}')"
  for window in $(xdotool search --onlyvisible --pid "$QUILLORA_PID" 2>/dev/null); do
    xwininfo -id "$window" | grep -q 'Override Redirect State: yes' || continue
    [[ "$(xwininfo -tree -id "$window" | awk '/Parent window id:/ {print $4}')" == "$root" ]] || continue
    echo "$window"
    return 0
  done
  return 1
}

# Clicks a menu title at a root position until its menu opens. A click can
# land before the panel takes clicks again (just after click-through ends, the
# window manager reshapes its frame on its own time); such a click reaches the
# window behind or the panel's background and opens nothing, so it is safe to
# repeat.
open_menu_at() {
  local x="$1" y="$2"
  for _ in $(seq 5); do
    click_at "$x" "$y"
    wait_up_to 3 popup_is_open && return 0
  done
  fail "no menu opened at $x,$y"
}

popup_is_open() {
  open_popup >/dev/null
}

# Moves from the open menu to the next one on the right, and waits for it.
next_menu() {
  local from
  from="$(open_popup)" || fail "no menu is open"
  xdotool key Right
  wait_until eval '[[ "$(open_popup)" != "" && "$(open_popup)" != "$from" ]]' \
    || fail "the menu right of $from did not open"
}

# Opens the panel's menu of the strip by its place, counted from 1 (the
# fourth is the help's).
open_panel_menu() {
  local panel="$1" place="$2" px py
  read -r px py <<<"$(window_origin "$panel")"
  open_menu_at $((px + 90)) $((py + 11))
  for _ in $(seq 2 "$place"); do
    next_menu
  done
}

# Has another program hold Control+Alt and a letter, as one that uses the
# combination would.
take_hot_key() {
  local letter="$1"
  : "${QUILLORA_GRAB_KEY:?the path of the grab_key helper}"
  "$QUILLORA_GRAB_KEY" "$letter" >"$WORK/grab-$letter.out" 2>&1 &
  PIDS+=($!)
  wait_until grep -qx grabbed "$WORK/grab-$letter.out" \
    || fail "the other program could not take Control+Alt+$letter: $(cat "$WORK/grab-$letter.out")"
}

# Whether the panel's menu strip takes a click: the first menu opens (and is
# closed again).
menu_strip_opens() {
  local panel="$1"
  open_panel_menu "$panel" 1
  # The first closes the menu, the second leaves the strip's keyboard mode.
  xdotool key Escape Escape
  wait_until eval '! popup_is_open' || fail "the menu did not close"
}

# The place of a window in the window manager's stacking order, counted
# from the bottom; nothing when it is not managed (or not mapped).
stacking_place() {
  xprop -root _NET_CLIENT_LIST_STACKING | tr -d ',' | tr ' ' '\n' | grep '^0x' \
    | grep -nx "$(printf '0x%x' "$1")" | cut -d: -f1
}

# The tray icon: the prompter's XEmbed icon, or under xfwm4 also the
# StatusNotifier item it registered with Xfce's panel.
tray_icon() {
  xembed_tray_icon || { [[ "$WM" == xfwm4 ]] && xfce4_panel_icon; }
}

# The prompter's window that carries the embedding protocol's property and
# is embedded in another program's window (Qt gives the panel the property
# too).
xembed_tray_icon() {
  local window root
  root="$(xwininfo -root | awk '/Window id:/ {print $4}')"
  for window in $(xdotool search --onlyvisible --pid "$QUILLORA_PID" 2>/dev/null); do
    xprop -id "$window" _XEMBED_INFO 2>/dev/null | grep -q '=' || continue
    [[ "$(xwininfo -tree -id "$window" | awk '/Parent window id:/ {print $4}')" != "$root" ]] || continue
    [[ "$(xwininfo -id "$window" | awk '/Width:/ {print $2}')" -le 64 ]] && echo "$window" && return 0
  done
  return 1
}

# Starts a real tray in the top right corner; TRAY is its process. Under
# xfwm4 that is Xfce's own panel with its notification area (which hosts
# StatusNotifier items and XEmbed icons), with its settings daemon on the
# test's bus and its configuration in the test's home; elsewhere trayer,
# an XEmbed tray.
start_tray() {
  if [[ "$WM" == xfwm4 ]]; then
    start_xfce4_panel
    return
  fi
  start_trayer
}

# Starts trayer, an XEmbed tray only, whatever the window manager.
start_trayer() {
  trayer --edge top --align right --widthtype pixel --width 120 --heighttype pixel --height 24 \
    >>"$WORK/trayer.log" 2>&1 &
  TRAY=$!
  TRAY_KIND=trayer
  PIDS+=($TRAY)
}

start_xfce4_panel() {
  local channels="$XDG_CONFIG_HOME/xfce4/xfconf/xfce-perchannel-xml"
  if [[ ! -f "$channels/xfce4-panel.xml" ]]; then
    mkdir -p "$channels"
    cp "$(dirname "${BASH_SOURCE[0]}")/xfce4-panel.xml" "$channels/"
  fi
  if [[ -z "${XFCONFD:-}" ]]; then
    /usr/lib/x86_64-linux-gnu/xfce4/xfconf/xfconfd >>"$WORK/trayer.log" 2>&1 &
    XFCONFD=$!
    PIDS+=($XFCONFD)
    wait_until bus_has org.xfce.Xfconf || fail "xfconfd did not start: $(cat "$WORK/trayer.log")"
  fi
  xfce4-panel --sm-client-disable >>"$WORK/trayer.log" 2>&1 &
  TRAY=$!
  TRAY_KIND=xfce4-panel
  PIDS+=($TRAY)
}

# Stops the tray started last and waits until it has gone. Xfce's panel is
# asked to quit as its session would ask it (a SIGTERM can leave it hung
# in its own exit); one that stays anyway is killed, and so is a plugin
# process of its that stays after it.
stop_tray() {
  local plugins=() pid
  if [[ "$TRAY_KIND" == xfce4-panel ]]; then
    mapfile -t plugins < <(pgrep -P "$TRAY" || true)
    xfce4-panel --quit >>"$WORK/trayer.log" 2>&1 || kill "$TRAY" 2>/dev/null || true
  else
    kill "$TRAY" 2>/dev/null || true
  fi
  wait_until eval '! kill -0 "$TRAY" 2>/dev/null' || kill -KILL "$TRAY" 2>/dev/null || true
  wait "$TRAY" 2>/dev/null || true
  # (Not children of the test's: gone from the process list once they end.)
  for pid in "${plugins[@]}"; do kill "$pid" 2>/dev/null || true; done
  wait_up_to 5 none_running "${plugins[@]}" || kill -KILL "${plugins[@]}" 2>/dev/null || true
}

# Whether a name is on the test's bus.
bus_has() {
  dbus-send --session --dest=org.freedesktop.DBus --print-reply /org/freedesktop/DBus \
    org.freedesktop.DBus.ListNames 2>/dev/null | grep -q "string \"$1\""
}

# The StatusNotifier items the test's watcher lists, as dbus-send prints
# them, and how many there are.
registered_item_list() {
  dbus-send --session --dest=org.kde.StatusNotifierWatcher --print-reply /StatusNotifierWatcher \
    org.freedesktop.DBus.Properties.Get string:org.kde.StatusNotifierWatcher \
    string:RegisteredStatusNotifierItems 2>/dev/null || true
}

registered_items() {
  registered_item_list | grep -c '^ *string "' || true
}

# Whether the prompter has a StatusNotifier item on the bus (its name is
# the item's, as the protocol names them).
prompter_item_on_bus() {
  dbus-send --session --dest=org.freedesktop.DBus --print-reply /org/freedesktop/DBus \
    org.freedesktop.DBus.ListNames 2>/dev/null \
    | grep -q "string \"org.kde.StatusNotifierItem-$QUILLORA_PID-"
}

# The window of Xfce's notification area (the plugin runs in a process of
# its own under the panel), once a StatusNotifier item is registered with
# the panel: the prompter's, as nothing else in the test makes one.
xfce4_panel_icon() {
  local plugin window
  [[ -n "${TRAY:-}" ]] && kill -0 "$TRAY" 2>/dev/null || return 1
  [[ "$(registered_items)" -gt 0 ]] || return 1
  for plugin in $(pgrep -P "$TRAY"); do
    for window in $(xdotool search --onlyvisible --pid "$plugin" 2>/dev/null); do
      echo "$window"
      return 0
    done
  done
  return 1
}
