#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# The hot keys on Debian's own KDE Plasma Wayland stack, not on a stand-in:
# KWin (with its built-in global shortcuts daemon and XWayland), the desktop
# portal's frontend and KDE's backend, all on the test's private bus. The
# prompter runs on XWayland, as it does on a Plasma session, and takes its
# hot keys from the portal. Keys are pressed through KWin's fake-input
# protocol, so they go the whole way a keyboard's do: KWin's shortcut
# handling, the backend, the frontend, the prompter. All three must be bound,
# each press must act exactly once while another program has the keyboard
# (an X11 one, then a native Wayland one, which keeps it and never sees the
# letters), and after the portal's frontend, and then KDE's backend, are
# restarted the keys must act again without restarting the prompter. Keys
# the user gives another shortcut in the desktop's settings act on the new
# one only, and the help names it.
#
# Nothing here is skipped: a stack that cannot start fails the test with
# the logs of what did not come up.
source "$(dirname "$0")/lib/x11.bash"
: "${QUILLORA_FAKE_INPUT_KEYS:?the path of the fake-input key client}"
: "${QUILLORA_WAYLAND_WINDOW:?the path of the plain Wayland window}"

PORTAL_FRONTEND=/usr/libexec/xdg-desktop-portal
# Debian installs the KDE backend in the multiarch library folder.
PORTAL_BACKEND="$(ls /usr/lib/*/libexec/xdg-desktop-portal-kde /usr/libexec/xdg-desktop-portal-kde 2>/dev/null | head -1 || true)"
for program in /usr/bin/kwin_wayland /usr/bin/Xwayland "$PORTAL_FRONTEND" "$PORTAL_BACKEND"; do
  [[ -n "$program" && -x "$program" ]] \
    || fail "${program:-xdg-desktop-portal-kde} is missing: scripts/setup.sh --test installs the KDE stack"
done

# Each program of the stack leads a process group of its own, so that what
# it starts (Xwayland under KWin, a settings window the backend opens) ends
# with it.
STACK=()
start_in_group() {
  local log="$1"
  shift
  setsid "$@" >"$log" 2>&1 &
  STACK+=($!)
  PIDS+=($!)
}

stop_group() {
  kill -TERM -- "-$1" 2>/dev/null || true
  wait "$1" 2>/dev/null || true
}

stop_everything() {
  local i
  [[ -n "${QUILLORA_PID:-}" ]] && { kill "$QUILLORA_PID" 2>/dev/null || true; }
  for ((i = ${#STACK[@]} - 1; i >= 0; i--)); do stop_group "${STACK[i]}"; done
  cleanup
}
trap stop_everything EXIT

# What the test's programs show of a failed start.
logs() {
  local log
  for log in "$@"; do
    echo "--- $(basename "$log"):"
    tail -n 40 "$log" 2>/dev/null || true
  done
}

has_owner() {
  dbus-send --session --print-reply=literal --dest=org.freedesktop.DBus /org/freedesktop/DBus \
    org.freedesktop.DBus.NameHasOwner "string:$1" 2>/dev/null | grep -q true
}

# Whether a program is up on the bus, or has died (which ends the wait
# early: there is no need to wait out a program that will never come).
owned_or_dead() {
  ! kill -0 "$2" 2>/dev/null || has_owner "$1"
}

wait_for_name() {
  local name="$1" pid="$2"
  shift 2
  wait_up_to 60 owned_or_dead "$name" "$pid" && kill -0 "$pid" 2>/dev/null && has_owner "$name" \
    || fail "$name did not come on the bus:
$(logs "$@")"
}

# A session bus for the stack alone, from a configuration that names no
# service folder: nothing installed on the machine is activated into the
# test; every service on it is one started here.
cat >"$WORK/bus.conf" <<EOF
<!DOCTYPE busconfig PUBLIC "-//freedesktop//DTD D-Bus Bus Configuration 1.0//EN"
 "http://www.freedesktop.org/standards/dbus/1.0/busconfig.dtd">
<busconfig>
  <type>session</type>
  <listen>unix:path=$WORK/bus</listen>
  <auth>EXTERNAL</auth>
  <policy context="default">
    <allow send_destination="*" eavesdrop="true"/>
    <allow eavesdrop="true"/>
    <allow own="*"/>
  </policy>
</busconfig>
EOF
dbus-daemon --config-file="$WORK/bus.conf" --nofork --nopidfile >"$WORK/bus.log" 2>&1 &
PIDS+=($!)
wait_until [ -S "$WORK/bus" ] || fail "dbus-daemon did not start: $(cat "$WORK/bus.log")"
export DBUS_SESSION_BUS_ADDRESS="unix:path=$WORK/bus"

# The desktop's environment, and nothing of the one the test was started
# in: KWin and the backend keep their settings (kglobalshortcutsrc, kwinrc)
# in the test's home, and no session manager or display of the caller's is
# reached.
use_home
export XDG_CACHE_HOME="$HOME/.cache" XDG_STATE_HOME="$HOME/.local/state"
unset DISPLAY WAYLAND_DISPLAY WAYLAND_SOCKET XAUTHORITY SESSION_MANAGER QT_QPA_PLATFORM QT_QPA_PLATFORMTHEME
export XDG_CURRENT_DESKTOP=KDE XDG_SESSION_TYPE=wayland

# KWin, headless. Debian's binary carries a file capability (to raise its
# own limits) that a container may refuse to exec; a plain copy has none and
# runs the same. KWin starts the program it is given once Wayland and
# XWayland are both up, with their displays in its environment: that is how
# the test learns which X display KWin chose.
kwin=/usr/bin/kwin_wayland
if ! "$kwin" --version >/dev/null 2>&1; then
  cp /usr/bin/kwin_wayland "$WORK/kwin_wayland"
  kwin="$WORK/kwin_wayland"
fi
cat >"$WORK/session.sh" <<EOF
#!/bin/sh
printf 'DISPLAY=%s\nXAUTHORITY=%s\n' "\$DISPLAY" "\$XAUTHORITY" >"$WORK/session.env.new"
mv "$WORK/session.env.new" "$WORK/session.env"
EOF
chmod +x "$WORK/session.sh"
# The fake-input client has no desktop entry to list the protocol among the
# ones it may use, which is what KWin checks a restricted protocol against.
KWIN_WAYLAND_NO_PERMISSION_CHECKS=1 start_in_group "$WORK/kwin.log" \
  "$kwin" --virtual --xwayland --no-lockscreen --socket quillora-test "$WORK/session.sh"
kwin_pid="${STACK[-1]}"
wait_for_name org.kde.kglobalaccel "$kwin_pid" "$WORK/kwin.log"
session_ready() { ! kill -0 "$kwin_pid" 2>/dev/null || [[ -e "$WORK/session.env" ]]; }
wait_up_to 60 session_ready && [[ -e "$WORK/session.env" ]] \
  || fail "KWin did not start XWayland: $(logs "$WORK/kwin.log")"
export WAYLAND_DISPLAY=quillora-test
export "$(grep '^DISPLAY=' "$WORK/session.env")"
xauthority="$(sed -n 's/^XAUTHORITY=//p' "$WORK/session.env")"
[[ -n "$xauthority" ]] && export XAUTHORITY="$xauthority"
wait_up_to 30 x_server_ready || fail "XWayland at $DISPLAY does not answer: $(logs "$WORK/kwin.log")"

# KDE's backend before the frontend: a frontend that finds no backend when
# it starts never answers for global shortcuts.
start_backend() {
  start_in_group "$WORK/backend.log" "$PORTAL_BACKEND"
  backend_pid="${STACK[-1]}"
  wait_for_name org.freedesktop.impl.portal.desktop.kde "$backend_pid" "$WORK/backend.log"
}
start_backend

# The frontend takes its backends from the folder XDG_DESKTOP_PORTAL_DIR
# names, picking those whose UseIn names the desktop. Only KDE's is there,
# whatever else the machine has installed.
mkdir "$WORK/portals"
cp /usr/share/xdg-desktop-portal/portals/kde.portal "$WORK/portals/"
start_frontend() {
  XDG_DESKTOP_PORTAL_DIR="$WORK/portals" start_in_group "$WORK/frontend.log" "$PORTAL_FRONTEND" --verbose
  frontend_pid="${STACK[-1]}"
  wait_for_name org.freedesktop.portal.Desktop "$frontend_pid" "$WORK/frontend.log" "$WORK/backend.log"
}
start_frontend

start_quillora --snapshot # test mode without a snapshot: trace lines, no quitting
panel="$(wait_for_window Quillora)"
wait_for_line "$WORK/stderr" 'atajos registrados: 3/3 fallidos: []'
# Another program has the keyboard while the keys are pressed, and keeps it.
start_behind

# Who has the keyboard while the keys are pressed: an X11 program first
# (KEEPER=x11, the window behind), a native Wayland one later (KEEPER=wayland).
# Either must keep it through every press.
KEEPER=x11
keyboard_kept() {
  case "$KEEPER" in
    x11) [[ "$(xdotool getactivewindow)" == "$BEHIND" ]] ;;
    wayland) wayland_window_kept_keyboard ;;
  esac
}

# The prompter's state as its trace lines tell it, followed through the
# presses below, and the hot key each chord is.
visible=true through=false playing=false
declare -A HOT_KEY=([ctrl+alt+t]=1 [ctrl+alt+p]=2 [ctrl+alt+c]=3)
state_line() { echo "visible=$visible clickThrough=$through playing=$playing"; }
toggled() { [[ "$1" == true ]] && echo false || echo true; }

# What a hot key does: 1 hides, pausing, or shows; 2 plays or pauses; 3
# turns click-through on or off, with its banner. On a hidden panel, 2 and 3
# show it and play, or turn click-through on.
act() {
  case "$1" in
    1) if $visible; then visible=false playing=false; else visible=true; fi ;;
    2) if $visible; then playing="$(toggled "$playing")"; else visible=true playing=true; fi ;;
    3) if $visible; then through="$(toggled "$through")"; else visible=true through=true; fi ;;
  esac
}

# Presses key chords through KWin and checks all the trace lines the
# prompter writes for them (two per hot key: the state before, and after)
# once the last is in. A press that acted twice shows as lines out of their
# order, or more of them.
keys_do() {
  local expected="" chord key seen count
  for chord in "$@"; do
    key="${HOT_KEY[$chord]:-}"
    [[ -n "$key" ]] || continue
    expected+="hotkey $key -> $(state_line)"$'\n'
    act "$key"
    expected+="  tras: $(state_line) banner=$through"$'\n'
  done
  expected="${expected%$'\n'}"
  seen="$(wc -l <"$WORK/stderr")"
  "$QUILLORA_FAKE_INPUT_KEYS" "$@" >"$WORK/keys.out" 2>&1 || fail "the keys were not pressed: $(cat "$WORK/keys.out")"
  count="$(wc -l <<<"$expected")"
  wait_until eval '[ "$(traces_since "$seen" | wc -l)" -ge "$count" ]' \
    || fail "no trace lines for $*: '$(traces_since "$seen")'
$(logs "$WORK/stderr" "$WORK/frontend.log" "$WORK/backend.log")"
  [[ "$(traces_since "$seen")" == "$expected" ]] \
    || fail "$* wrote '$(traces_since "$seen")', not '$expected'"
  keyboard_kept || fail "$* took the keyboard from the $KEEPER program"
}

# Control+Alt+P plays, Control+Alt+T hides and pauses, and shows again;
# each is followed by another, whose lines come next.
keys_do ctrl+alt+p ctrl+alt+t
wait_for_map_state "$panel" IsUnMapped
keys_do ctrl+alt+t ctrl+alt+p
wait_for_map_state "$panel" IsViewable

# Click-through under KWin's XWayland: a click through KWin's own pointer
# (not the X server's test input, which KWin never sees) on the panel
# reaches the X11 window behind, as KWin follows the panel's empty input
# shape; a click beside the panel marks when it would have arrived.
kwin_click_reaches_behind() {
  # (KWin's virtual screen is 1024x768.)
  local x="$1" y="$2" marker_x=200 marker_y=700
  : >"$WORK/behind.events"
  "$QUILLORA_FAKE_INPUT_KEYS" "click:$x,$y" "click:$marker_x,$marker_y" >"$WORK/keys.out" 2>&1 \
    || fail "no click: $(cat "$WORK/keys.out")"
  wait_until pressed_behind "$marker_x" "$marker_y" || fail "the window behind got no clicks"
  pressed_behind "$x" "$y"
}
kwin_click_stays_in_panel() { ! kwin_click_reaches_behind "$@"; }
# (On the strip right of the menus, where a click does nothing.)
read -r px py <<<"$(window_origin "$panel")"
kwin_click_stays_in_panel $((px + 560)) $((py + 11)) || fail "a click on the panel went behind it"
# Who has the keyboard after clicks on two windows is KWin's to settle (in a
# loaded run it was at times still the panel after 10 s); the presses below
# check that a hot key takes it from no one, so the window behind is given
# it first.
timeout 10 xdotool windowactivate --sync "$BEHIND" >/dev/null 2>&1 || true
wait_until keyboard_kept || fail "the window behind did not get the keyboard back after the clicks"
keys_do ctrl+alt+c
wait_until kwin_click_reaches_behind $((px + 560)) $((py + 11)) \
  || fail "under KWin's XWayland a click through the panel did not reach the window behind"
keys_do ctrl+alt+c
wait_until kwin_click_stays_in_panel $((px + 560)) $((py + 11)) \
  || fail "the click still went behind the panel after click-through ended"
timeout 10 xdotool windowactivate --sync "$BEHIND" >/dev/null 2>&1 || true
wait_until keyboard_kept || fail "the window behind did not get the keyboard back after the clicks"

# The frontend goes away and comes back. The prompter, still running, says
# so each way, binds again, and the keys act once each as before.
stop_group "$frontend_pid"
wait_until eval '! has_owner org.freedesktop.portal.Desktop' || fail "the frontend did not leave the bus"
wait_for_line "$WORK/stderr" 'atajos: el portal del escritorio se ha ido; los atajos globales no actúan hasta que vuelva'
start_frontend
wait_up_to 30 grep -qxF 'atajos: registrados de nuevo: 3/3' "$WORK/stderr" \
  || fail "the keys were not bound again:
$(logs "$WORK/stderr" "$WORK/frontend.log" "$WORK/backend.log")"

# Now a native Wayland window has the keyboard: KWin takes the chords as
# shortcuts before any window sees them, so the letters never reach it.
mkfifo "$WORK/window.in"
"$QUILLORA_WAYLAND_WINDOW" delante <"$WORK/window.in" >"$WORK/window.out" 2>&1 &
PIDS+=($!)
exec 4>"$WORK/window.in"
wait_until grep -qx focused "$WORK/window.out" \
  || fail "the Wayland window did not get the keyboard: $(cat "$WORK/window.out")"
[[ "$(xprop -root _NET_ACTIVE_WINDOW)" == *' 0x0' ]] || fail "an X11 window is still active"
KEEPER=wayland
# Events reach the window in the order KWin sends them: once a lone Shift
# pressed after the chords is in, so is anything KWin let through before.
wayland_window_kept_keyboard() {
  local shifts
  shifts="$(grep -cx 'key 42 0' "$WORK/window.out" || true)"
  "$QUILLORA_FAKE_INPUT_KEYS" shift >"$WORK/keys.out" 2>&1 || fail "no Shift: $(cat "$WORK/keys.out")"
  wait_until eval '[ "$(grep -cx "key 42 0" "$WORK/window.out")" -gt "$shifts" ]' \
    || fail "the Wayland window got no Shift: $(cat "$WORK/window.out")"
  ! grep -qx unfocused "$WORK/window.out" || return 1
  # The presses of the bound keys' letters; KWin lets a release through now
  # and then, which no program acts on.
  ! grep -qE "^key ($BOUND_LETTERS) 1\$" "$WORK/window.out" \
    || fail "a hot key's letter reached the Wayland window: $(cat "$WORK/window.out")"
}
# The evdev codes of T, P and C.
BOUND_LETTERS='20|25|46'
keys_do ctrl+alt+p ctrl+alt+t
wait_for_map_state "$panel" IsUnMapped
# And the third key, on and off, after the panel is back.
keys_do ctrl+alt+t ctrl+alt+c ctrl+alt+c
wait_for_map_state "$panel" IsViewable

# KDE's backend, which holds the shortcuts, goes away and comes back while
# the frontend stays: the same, with the Wayland window still in front.
stop_group "$backend_pid"
wait_until eval '! has_owner org.freedesktop.impl.portal.desktop.kde' || fail "the backend did not leave the bus"
wait_for_line "$WORK/stderr" 'atajos: el servicio de atajos del escritorio se ha detenido; los atajos globales no actúan hasta que vuelva'
rebound="$(grep -cxF 'atajos: registrados de nuevo: 3/3' "$WORK/stderr")"
start_backend
wait_up_to 30 eval '[ "$(grep -cxF "atajos: registrados de nuevo: 3/3" "$WORK/stderr")" -gt "$rebound" ]' \
  || fail "the keys were not bound again after the backend came back:
$(logs "$WORK/stderr" "$WORK/frontend.log" "$WORK/backend.log")"
keys_do ctrl+alt+p ctrl+alt+t ctrl+alt+t
wait_for_map_state "$panel" IsViewable

# The user gives "Mostrar u ocultar" other keys in the desktop's settings,
# which tell kglobalaccel as below. Ctrl+Alt+Y acts from then on, once a
# press; Ctrl+Alt+T is the window's again (its T arrives there) and acts no
# more.
dbus-send --session --print-reply --dest=org.kde.kglobalaccel /kglobalaccel \
  org.kde.KGlobalAccel.setForeignShortcut array:string:quillora,mostrar,quillora,Mostrar \
  array:int32:$((0x04000000 | 0x08000000 | 0x59)) >"$WORK/rebind.out" 2>&1 \
  || fail "kglobalaccel did not take the new keys: $(cat "$WORK/rebind.out")"
HOT_KEY[ctrl+alt+y]=1
unset 'HOT_KEY[ctrl+alt+t]'
BOUND_LETTERS='21|25|46'
keys_do ctrl+alt+t ctrl+alt+y ctrl+alt+y
grep -qx 'key 20 1' "$WORK/window.out" || fail "Ctrl+Alt+T did not reach the Wayland window: $(cat "$WORK/window.out")"
wait_for_map_state "$panel" IsViewable
# The help, from the fourth menu, names the keys the desktop has now. Under
# KWin the keyboard reaches an XWayland popup only once KWin has given the
# panel the keyboard, which a loaded machine may not have done when the first
# Right comes: then the menus are closed and opened again.
help_menu_opens() {
  local px py place from
  read -r px py <<<"$(window_origin "$panel")"
  open_menu_at $((px + 90)) $((py + 11))
  for place in 2 3 4; do
    from="$(open_popup)" || return 1
    xdotool key Right
    if ! wait_up_to 3 eval '[[ "$(open_popup)" != "" && "$(open_popup)" != "$from" ]]'; then
      xdotool key Escape Escape
      wait_until eval '! popup_is_open'
      return 1
    fi
  done
}
opened=false
for _ in $(seq 5); do
  help_menu_opens && { opened=true; break; }
done
$opened || fail "the help menu did not open"
xdotool key Return
wait_until grep -q '^ayuda: ' "$WORK/stderr" || fail "the help did not open"
for line in 'Funcionan aunque estés en otra app:' 'Ctrl+Alt+Y  Mostrar u ocultar la ventana' \
  'Ctrl+Alt+P  Pausar o seguir el texto' \
  'Ctrl+Alt+C  Clics a través de la ventana (vuelve a pulsarlo para desactivarlo)'; do
  wait_for_line "$WORK/stderr" "ayuda: $line"
done
# The note on captures names the keys that hide the window now.
grep -q '^ayuda: .*oculta la ventana (Ctrl+Alt+Y)' "$WORK/stderr" \
  || fail "the capture note does not name Ctrl+Alt+Y: $(grep '^ayuda: «' "$WORK/stderr")"

kill -0 "$QUILLORA_PID" || fail "the prompter exited"
echo "1 passed, 0 failed"
