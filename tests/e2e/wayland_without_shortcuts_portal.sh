#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# A Wayland session whose desktop portal has no global shortcuts, as on sway
# and other wlroots desktops: Debian's own xdg-desktop-portal with no backend
# that offers them. The prompter falls back on X11 grabs, which see the keys
# only while an X11 window has the keyboard: the status line counts the
# three as failed and says why, the help lists them apart, and nothing says
# they work from any program. Inside X11 windows they still act.
source "$(dirname "$0")/lib/x11.bash"

start_x
start_bus
mkdir "$WORK/portals" # no backend at all
XDG_DESKTOP_PORTAL_DIR="$WORK/portals" XDG_CURRENT_DESKTOP=sway \
  /usr/libexec/xdg-desktop-portal --replace >"$WORK/portal.log" 2>&1 &
PIDS+=($!)
portal_up() {
  dbus-send --session --print-reply --dest=org.freedesktop.DBus /org/freedesktop/DBus \
    org.freedesktop.DBus.NameHasOwner string:org.freedesktop.portal.Desktop 2>/dev/null \
    | grep -q 'boolean true'
}
wait_until portal_up || fail "xdg-desktop-portal did not start: $(cat "$WORK/portal.log")"

export XDG_SESSION_TYPE=wayland
start_quillora --snapshot
panel="$(wait_for_window Quillora)"
wait_for_line "$WORK/stderr" 'atajos registrados: 0/3 fallidos: ["⌃⌥T", "⌃⌥P", "⌃⌥C"]'
wait_for_line "$WORK/stderr" 'atajos: esta sesión Wayland no tiene portal de atajos globales; las combinaciones solo actúan mientras una ventana X11 tiene el teclado'

# Pressed while an X11 window has the keyboard, the grabs act.
start_behind
press 'hotkey 2 -> visible=true clickThrough=false playing=false' \
  '  tras: visible=true clickThrough=false playing=true banner=false' ctrl+alt+p
press 'hotkey 2 -> visible=true clickThrough=false playing=true' \
  '  tras: visible=true clickThrough=false playing=false banner=false' ctrl+alt+p

open_panel_menu "$panel" 4
xdotool key Return
wait_for_line "$WORK/stderr" 'ayuda: Solo mientras una ventana X11 tiene el teclado (esta sesión Wayland no tiene portal de atajos globales):'
for line in 'Ctrl+Alt+T  Mostrar u ocultar la ventana' 'Ctrl+Alt+P  Pausar o seguir el texto'; do
  wait_for_line "$WORK/stderr" "ayuda: $line"
done
! grep -q 'Funcionan aunque' "$WORK/stderr" || fail "the help says the keys work from any program"

kill -0 "$QUILLORA_PID" || fail "the prompter exited"
echo "1 passed, 0 failed"
