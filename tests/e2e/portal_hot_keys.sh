#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# On a Wayland session the hot keys come from the desktop portal's global
# shortcuts, not from X11 grabs: here a stand-in portal on the test's own bus
# binds two of the three, one of them on other keys. The status line and the
# help say so, and each activation the portal announces acts exactly once.
source "$(dirname "$0")/lib/x11.bash"
: "${QUILLORA_FAKE_PORTAL:?the path of the stand-in portal}"

start_x
start_bus
mkfifo "$WORK/portal.in"
/usr/bin/python3 "$QUILLORA_FAKE_PORTAL" --answer partial --version 2 \
  <"$WORK/portal.in" >"$WORK/portal.out" 2>&1 &
PIDS+=($!)
exec 3>"$WORK/portal.in"
wait_for_line "$WORK/portal.out" ready

export XDG_SESSION_TYPE=wayland
start_quillora --snapshot
panel="$(wait_for_window Quillora)"
wait_for_line "$WORK/stderr" 'atajos registrados: 2/3 fallidos: ["⌃⌥P"]'
[[ "$(grep -c '^atajos registrados: ' "$WORK/stderr")" == 1 ]] || fail "more than one status line"
# It said who it is before anything else, and asked for the three.
[[ "$(sed -n 2p "$WORK/portal.out")" == 'register app.quillora.Quillora' ]] \
  || fail "no registration first: $(cat "$WORK/portal.out")"
grep -qxF 'bind mostrar:CTRL+ALT+T:Mostrar u ocultar la ventana pausar:CTRL+ALT+P:Pausar o seguir el texto clics:CTRL+ALT+C:Clics a través de la ventana' \
  "$WORK/portal.out" || fail "not the three shortcuts: $(cat "$WORK/portal.out")"
start_behind

# Tells the portal to announce things, one command a line, and checks all
# the trace lines the prompter writes for them (two per action) once the
# last announcement is out.
portal_does() {
  local expected="$1" seen command
  shift
  seen="$(wc -l <"$WORK/stderr")"
  for command in "$@"; do echo "$command" >&3; done
  local count
  count="$(wc -l <<<"$expected")"
  wait_until eval '[ "$(traces_since "$seen" | wc -l)" -ge "$count" ]' \
    || fail "no trace lines for $*: '$(traces_since "$seen")'"
  [[ "$(traces_since "$seen")" == "$expected" ]] \
    || fail "$* wrote '$(traces_since "$seen")', not '$expected'"
}

# Held: announced active three times before it is let go, then another
# shortcut, whose lines come next. Each acts once.
portal_does 'hotkey 3 -> visible=true clickThrough=false playing=false
  tras: visible=true clickThrough=true playing=false banner=true
hotkey 1 -> visible=true clickThrough=true playing=false
  tras: visible=false clickThrough=true playing=false banner=true' \
  'activate clics' 'activate clics' 'activate clics' 'deactivate clics' 'press mostrar'
wait_for_map_state "$panel" IsUnMapped
portal_does 'hotkey 1 -> visible=false clickThrough=true playing=false
  tras: visible=true clickThrough=true playing=false banner=true' 'press mostrar'
wait_for_map_state "$panel" IsViewable
portal_does 'hotkey 3 -> visible=true clickThrough=true playing=false
  tras: visible=true clickThrough=false playing=false banner=false' 'press clics'

# No X11 grab stands in for the portal: Control+Alt+P, which it did not
# bind, does nothing, and the next trace is the portal's.
xdotool key ctrl+alt+p
portal_does 'hotkey 1 -> visible=true clickThrough=false playing=false
  tras: visible=false clickThrough=false playing=false banner=false' 'press mostrar'
portal_does 'hotkey 1 -> visible=false clickThrough=false playing=false
  tras: visible=true clickThrough=false playing=false banner=false' 'press mostrar'
wait_for_map_state "$panel" IsViewable

# The help, from the fourth menu; a test run writes its lines on standard
# error as well.
open_panel_menu "$panel" 4
xdotool key Return
wait_until grep -q '^ayuda: ' "$WORK/stderr" || fail "the help did not open"
for line in 'Ctrl+Alt+T  Mostrar u ocultar la ventana' \
  'Ctrl+Mayús+C  Clics a través de la ventana (vuelve a pulsarlo para desactivarlo)' \
  'No disponibles (el escritorio no los ha asignado; puedes asignarlos en los atajos de teclado de su configuración): Ctrl+Alt+P'; do
  wait_for_line "$WORK/stderr" "ayuda: $line"
done
! grep -q 'ya los usa otra app' "$WORK/stderr" || fail "the help blames another program"
! grep -q '^ayuda: Ctrl+Alt+P ' "$WORK/stderr" || fail "the help lists the key the desktop did not bind"

kill -0 "$QUILLORA_PID" || fail "the prompter exited"
echo "1 passed, 0 failed"
