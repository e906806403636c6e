#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Quitting on a busy disk: the panel's last move is written and the
# single-instance lock and socket are removed while the panel is still on
# screen, so that once its window has gone the process has nothing left to
# wait for on the disk. Through Ctrl+Q, the tray's "Salir de Quillora" and
# SIGTERM. On a disk that other programs keep busy, each of those calls can
# take seconds; a test cannot summon such a disk, so strace plays it: it
# holds every call that syncs, links, renames or removes a file for a
# second. Whatever the prompter still did on the disk after its window went
# would then be unfinished when the test looks, right as the window goes.
# (Under xfwm4 the tray is Xfce's panel, which draws the icon's menu itself:
# the quit through the tray is tried under the others, in trayer.)
source "$(dirname "$0")/../lib/x11.bash"

held_calls=fsync,fdatasync,unlink,unlinkat,rename,renameat,renameat2,link,linkat

# Starts the prompter under strace; TRACER is the process the test waits for
# (it ends with the prompter's status), QUILLORA_PID the prompter itself.
start_quillora_on_busy_disk() {
  use_home
  # (LeakSanitizer cannot run under ptrace; the sanitizer build's other
  # tests look for leaks.)
  ASAN_OPTIONS="${ASAN_OPTIONS:+$ASAN_OPTIONS:}detect_leaks=0" strace -f -qq -o "$WORK/strace.log" -e trace="$held_calls" -e inject="$held_calls":delay_enter=1000000 \
    "$QUILLORA_BIN" >"$WORK/stdout" 2>"$WORK/stderr" &
  TRACER=$!
  PIDS+=("$TRACER")
  wait_until eval 'QUILLORA_PID="$(pgrep -P "$TRACER")"' || fail "strace started no prompter: $(cat "$WORK/strace.log")"
  PIDS+=("$QUILLORA_PID")
}

# Sets panel to the prompter's window once it shows.
panel_shows() {
  panel="$(xdotool search --onlyvisible --name '^Quillora$' 2>/dev/null | head -1 || true)"
  [[ -n "$panel" ]]
}

# Waits until the prompter has taken in the events its panel's showing
# brought, the first expose among them: only then has it checked where the
# window manager put the panel. A move the test made before that would look
# to it like the manager's misplacement, be undone and never written. The
# server hands a client its events in order, so a key sent now is read
# after them: F10 opens the first menu, and Escape closes it again (the
# second Escape leaves the strip's keyboard mode). The key waits for the
# keyboard itself: a manager that asks the panel to take it (mutter) names
# the panel active before the panel has. Under a loaded kwin the first F10
# at times opens nothing; with no menu open another is harmless.
panel_takes_keys() {
  local opened=1
  xdotool windowactivate --sync "$panel" 2>/dev/null || true
  wait_until output_is "$panel" xdotool getwindowfocus || fail "$WM, $way: the panel has no keyboard"
  for _ in $(seq 5); do
    xdotool key F10
    wait_up_to 3 popup_is_open && opened=0 && break
  done
  ((opened == 0)) || fail "$WM, $way: F10 opened no menu (the keyboard is at $(xdotool getwindowfocus))"
  xdotool key Escape Escape
  wait_until eval '! popup_is_open' || fail "$WM, $way: the menu did not close"
}

# Whether the panel's window is no longer on screen (unmapped or gone).
panel_gone() {
  ! has_map_state "$1" IsViewable 2>/dev/null
}

# Opens the tray icon's menu and clicks its last item, Salir de Quillora.
# (With the mouse: under a loaded kwin the menu may not have the keyboard
# yet when the keys come.)
quit_from_tray_menu() {
  local ix="$1" iy="$2" menu mx my height
  timeout 10 xdotool mousemove --sync $((ix + 8)) $((iy + 9)) click 3
  wait_until popup_is_open || fail "$WM: the tray menu did not open"
  menu="$(open_popup)"
  read -r mx my <<<"$(window_origin "$menu")"
  height="$(xwininfo -id "$menu" | awk '/Height:/ {print $2}')"
  click_at $((mx + 30)) $((my + height - 8))
}

start_x
ensure_bus
use_home
start_tray
runtime_files="$XDG_RUNTIME_DIR/app.quillora.Quillora"
ways=(ctrl-q tray term)
[[ "$WM" == xfwm4 ]] && ways=(ctrl-q term)
for way in "${ways[@]}"; do
  # (The home's other files are the tray's.)
  rm -rf "$XDG_CONFIG_HOME/Quillora" "$XDG_DATA_HOME/Quillora" "$XDG_CACHE_HOME/Quillora"
  start_quillora_on_busy_disk
  # (Each held call at the start takes its second too.)
  wait_up_to 60 panel_shows || fail "$WM, $way: no panel: $(cat "$WORK/stderr")"
  [[ -S "$runtime_files" && -e "$runtime_files.lock" ]] || fail "$WM, $way: no lock or socket in $XDG_RUNTIME_DIR"
  if [[ $way == tray ]]; then
    wait_up_to 30 tray_icon >/dev/null || fail "$WM: no tray icon: $(cat "$WORK/trayer.log")"
    read -r ix iy <<<"$(window_origin "$(tray_icon)")"
  fi

  panel_takes_keys
  # The move may still be pending when the quit comes (the frame is written
  # a quarter of a second after the last move): either way it is on disk
  # before the panel goes.
  timeout 10 xdotool windowmove --sync "$panel" 123 45
  case $way in
    ctrl-q) xdotool windowactivate --sync "$panel" key ctrl+q 2>/dev/null ;;
    tray) quit_from_tray_menu "$ix" "$iy" ;;
    term) kill -TERM "$QUILLORA_PID" ;;
  esac

  wait_up_to 30 panel_gone "$panel" || fail "$WM, $way: the panel stayed on screen"
  # Right as the window goes, the disk has been done with.
  grep -qx 'QuilloraWin = "123 45 760 460"' "$XDG_CONFIG_HOME/Quillora/Quillora.conf" 2>/dev/null \
    || fail "$WM, $way: the move was not on disk when the panel went: $(cat "$XDG_CONFIG_HOME/Quillora/Quillora.conf" 2>&1)"
  leftovers="$(compgen -G "$runtime_files*" || true)"
  [[ -z "$leftovers" ]] || fail "$WM, $way: still there when the panel went: $leftovers"

  status=0
  wait "$TRACER" || status=$?
  expected=0
  [[ $way == term ]] && expected=143
  [[ $status == "$expected" ]] || fail "$WM, $way: status $status: $(cat "$WORK/stderr")"
done
echo "1 passed, 0 failed"
