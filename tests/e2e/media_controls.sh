#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# The desktop's media controls drive the prompter through MPRIS: playerctl
# against the real binary on the test's own session bus.
source "$(dirname "$0")/lib/x11.bash"

start_x
start_bus

bus_names() {
  dbus-send --session --print-reply --dest=org.freedesktop.DBus /org/freedesktop/DBus \
    org.freedesktop.DBus.ListNames
}
# A test run stands apart from the user's prompter: no player on the bus.
start_quillora --test-magenta
wait_for_window Quillora >/dev/null
wait_until grep -q '^atajos registrados: ' "$WORK/stderr" || fail "the test run did not start"
! bus_names | grep -q org.mpris.MediaPlayer2.quillora || fail "a test run is a media player"
kill "$QUILLORA_PID"
wait "$QUILLORA_PID" 2>/dev/null || true
rm -rf "$WORK/home"

use_home
mkdir -p "$XDG_DATA_HOME/Quillora"
{
  printf '\n   \nDiscurso de prueba\n'
  for i in $(seq 80); do printf '\nPárrafo %s del guion.\n' "$i"; done
} >"$XDG_DATA_HOME/Quillora/guion.txt"
start_quillora
panel="$(wait_for_window Quillora)"

remote() { playerctl -p quillora "$@" 2>&1; }
position() { remote position; }
# Whether awk finds the condition true of the position ($1).
position_is() { [[ "$(position | awk "{ print ($1) ? \"yes\" : \"no\" }")" == yes ]]; }

wait_until output_is Stopped remote status || fail "no player, or not stopped: $(remote status)"
[[ "$(remote metadata title)" == "Discurso de prueba" ]] || fail "title: $(remote metadata title)"
# playerctl prints an object path quoted.
[[ "$(remote metadata mpris:trackid)" == "'/app/quillora/Quillora/script'" ]] || fail "track: $(remote metadata mpris:trackid)"

remote play-pause
[[ "$(remote status)" == Playing ]] || fail "play-pause did not start playback: $(remote status)"
wait_until position_is '$1 > 0.5' || fail "the text does not move: $(position)"
remote pause
[[ "$(remote status)" == Paused ]] || fail "pause: $(remote status)"

# Paused, positions are exact.
remote position 30
position_is '$1 == 30' || fail "position 30 gave $(position)"
remote position 10-
position_is '$1 == 20' || fail "position 10- gave $(position)"
remote previous
position_is '$1 == 0' || fail "previous gave $(position)"
[[ "$(remote status)" == Stopped ]] || fail "back at the top: $(remote status)"

# A speed change from the arrow keys reaches a client that follows: at 50
# points a second the script takes four fifths of the time it took at 40.
length="$(remote metadata mpris:length)"
remote --follow metadata mpris:length >"$WORK/follow" 2>&1 &
PIDS+=($!)
wait_until [ -s "$WORK/follow" ] || fail "playerctl --follow wrote nothing"
# xdotool warns that openbox sets no _NET_WM_DESKTOP, which is harmless.
timeout 10 xdotool windowactivate --sync "$panel" key Right 2>/dev/null
expected=$((length * 4 / 5))
wait_until awk -v e="$expected" '($1 - e) ^ 2 <= 4 { found = 1 } END { exit !found }' "$WORK/follow" \
  || fail "no new length near $expected after the speed change: $(cat "$WORK/follow")"
[[ "$(remote metadata mpris:length)" == "$(tail -1 "$WORK/follow")" ]] || fail "the followed length is stale"
grep -qx 'speed = 50' "$XDG_CONFIG_HOME/Quillora/Quillora.conf" || fail "the speed was not stored"

# Quit ends the prompter as closing the panel does.
dbus-send --session --type=method_call --dest=org.mpris.MediaPlayer2.quillora \
  /org/mpris/MediaPlayer2 org.mpris.MediaPlayer2.Quit
status=0
wait_up_to 10 bash -c "! kill -0 $QUILLORA_PID 2>/dev/null" || fail "Quit did not end the prompter"
wait "$QUILLORA_PID" || status=$?
[[ $status == 0 ]] || fail "Quit ended with status $status"
echo "1 passed, 0 failed"
