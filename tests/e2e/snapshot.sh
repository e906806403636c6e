#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# The command-line runs of the real binary: snapshot images on the offscreen
# platform (no display at all) and on a real X server, the demo text, the
# magenta test look, and what a snapshot run leaves alone.
source "$(dirname "$0")/lib/x11.bash"

QUILLORA_BIN="$(realpath "$QUILLORA_BIN")"
png() { python3 "$(dirname "$0")/lib/png.py" "$@"; }
# A snapshot run quits by itself about 1.5 s after start; this bounds the
# wait, generously for a loaded machine under the sanitizers, below the 16 s of a test run.
BOUND=10

# Each run starts from its own empty HOME and runs in $WORK/run.
fresh_home() {
  rm -rf "$WORK/home" "$WORK/run"
  export HOME="$WORK/home" XDG_CONFIG_HOME="$WORK/home/.config" XDG_DATA_HOME="$WORK/home/.local/share"
  mkdir -p "$HOME" "$WORK/run"
}
SCRIPT_FILE() { echo "$XDG_DATA_HOME/Quillora/guion.txt"; }
SETTINGS_FILE() { echo "$XDG_CONFIG_HOME/Quillora/Quillora.conf"; }

# Runs the prompter headless from $WORK/run and fails unless it quits by
# itself, successfully, within the bound.
run_headless() {
  local status=0
  (cd "$WORK/run" && QT_QPA_PLATFORM=offscreen timeout "$BOUND" "$QUILLORA_BIN" "$@") \
    2>>"$WORK/stderr" || status=$?
  [[ $status -ne 124 ]] || fail "$* did not quit within ${BOUND}s"
  [[ $status -eq 0 ]] || fail "$* exited with status $status"
}

expect_size() {
  local file="$1" expected="$2" size
  [[ -f "$file" ]] || fail "no image at $file"
  size="$(png size "$file")"
  [[ "$size" == "$expected" ]] || fail "$file is $size, expected $expected"
}

# The content view is 760 x 460 points; in the image, times the device
# pixel ratio.
for case in "1 760 460" "2 1520 920"; do
  read -r scale width height <<<"$case"
  fresh_home
  QT_SCALE_FACTOR="$scale" run_headless --snapshot out.png
  expect_size "$WORK/run/out.png" "$width $height"
  [[ ! -e "$(SETTINGS_FILE)" ]] || fail "a snapshot run created the settings: $(cat "$(SETTINGS_FILE)")"
  [[ ! -e "$(SCRIPT_FILE)" ]] || fail "a snapshot run created the script file"
done
echo "ok: image size follows the content view and the pixel ratio; nothing stored"

# A script and settings that are there keep their bytes; an image already at
# the path is replaced.
fresh_home
mkdir -p "$(dirname "$(SCRIPT_FILE)")" "$(dirname "$(SETTINGS_FILE)")"
printf 'Mi guion de prueba.\n\nSegundo párrafo, algo más largo que el primero.' >"$(SCRIPT_FILE)"
printf '# Quillora settings\nsize = 40\nspeed = 55\nmap = true\n' >"$(SETTINGS_FILE)"
cp "$(SCRIPT_FILE)" "$WORK/script.before"
cp "$(SETTINGS_FILE)" "$WORK/settings.before"
echo "not an image" >"$WORK/run/out.png"
run_headless --snapshot out.png
cmp -s "$(SCRIPT_FILE)" "$WORK/script.before" || fail "the script file changed"
cmp -s "$(SETTINGS_FILE)" "$WORK/settings.before" || fail "the settings changed: $(cat "$(SETTINGS_FILE)")"
expect_size "$WORK/run/out.png" "760 460"
echo "ok: the script file and the settings keep their bytes; the old file is replaced"

# The text area starts 22 points below the top and its first line 40 points
# further down; the band between is empty unless the text has scrolled.
# A short script cannot scroll; the demo text scrolls by 900 points.
fresh_home
mkdir -p "$(dirname "$(SCRIPT_FILE)")"
printf 'Hola.' >"$(SCRIPT_FILE)"
run_headless --snapshot short.png
cp "$WORK/run/short.png" "$WORK/short.png"
[[ "$(png bright "$WORK/short.png" 28 22 678 62)" -eq 0 ]] || fail "a short script shows text above its first line"
[[ "$(png bright "$WORK/short.png" 28 62 678 120)" -gt 100 ]] || fail "the short script's first line is not drawn"
fresh_home
mkdir -p "$(dirname "$(SCRIPT_FILE)")"
printf 'Hola.' >"$(SCRIPT_FILE)"
run_headless --snapshot demo.png --demo
cp "$WORK/run/demo.png" "$WORK/demo.png"
[[ "$(cat "$(SCRIPT_FILE)")" == "Hola." ]] || fail "the demo text was saved over the script"
png same "$WORK/demo.png" "$WORK/short.png" && fail "--demo shows the same as the script"
[[ "$(png bright "$WORK/demo.png" 28 22 678 62)" -gt 100 ]] || fail "the demo text is not scrolled"
echo "ok: --demo shows the demo text scrolled and saves nothing"

# The path is the argument after "--snapshot", even when it looks like an
# option; "--demo" is then present too.
fresh_home
mkdir -p "$(dirname "$(SCRIPT_FILE)")"
printf 'Hola.' >"$(SCRIPT_FILE)"
run_headless --snapshot --demo
expect_size "$WORK/run/--demo" "760 460"
png same "$WORK/run/--demo" "$WORK/demo.png" || fail "the file --demo does not show the demo text"
echo "ok: --snapshot --demo writes the demo text to a file named --demo"

# The magenta test look: opaque magenta where the background shows, here in
# the right-hand inset of the text area near its top (the text area ends 54
# points left of the edge, beside the mini map).
fresh_home
run_headless --test-magenta --snapshot magenta.png
expect_size "$WORK/run/magenta.png" "600 400"
pixel="$(png pixel "$WORK/run/magenta.png" $((600 - 54 - 14)) 40)"
[[ "$pixel" == "255 0 255 255" ]] || fail "the test background is $pixel, not opaque magenta"
pixel="$(png pixel "$WORK/short.png" $((760 - 54 - 14)) 40)"
[[ "$pixel" != "255 0 255 255" ]] || fail "the normal background is magenta too"
echo "ok: --test-magenta paints the background opaque magenta at 600 x 400"

# Nothing can be written into a missing folder; the run still quits.
fresh_home
run_headless --snapshot missing/out.png
[[ ! -e "$WORK/run/missing" ]] || fail "a snapshot into a missing folder created something"
echo "ok: a path into a missing folder writes nothing and quits"

# Without a path there is no snapshot: the prompter stays in test mode. A
# snapshot run started after it has quit by itself when it is looked at.
fresh_home
(cd "$WORK/run" && QT_QPA_PLATFORM=offscreen exec "$QUILLORA_BIN" --snapshot) 2>>"$WORK/stderr" &
pid=$!
PIDS+=("$pid")
mkdir "$WORK/beside"
(cd "$WORK/beside" && QT_QPA_PLATFORM=offscreen timeout "$BOUND" "$QUILLORA_BIN" --snapshot beside.png) \
  2>>"$WORK/stderr" || fail "the snapshot run beside it did not quit by itself"
[[ -f "$WORK/beside/beside.png" ]] || fail "the snapshot run beside it wrote no image"
kill -0 "$pid" 2>/dev/null || fail "--snapshot without a path quit"
kill "$pid"
[[ -z "$(ls -A "$WORK/run")" ]] || fail "--snapshot without a path wrote $(ls -A "$WORK/run")"
echo "ok: --snapshot without a path keeps running"

# On a real X server: the test frame is where it was asked for, its
# bottom-left corner 400 above that of the 1024-pixel-high screen (so its
# top at 224), the test run quits by itself, and a snapshot comes out as on
# the offscreen platform.
start_x
fresh_home
start_quillora --test-magenta
window="$(wait_for_window Quillora)"
geometry() {
  xwininfo -id "$1" | awk '/Absolute upper-left X:/ {x=$4} /Absolute upper-left Y:/ {y=$4}
    /Width:/ {w=$2} /Height:/ {h=$2} END {print x","y" "w"x"h}'
}
wait_up_to 5 output_is "200,224 600x400" geometry "$window" \
  || fail "the test frame is $(geometry "$window")"
wait_up_to 30 none_running "$QUILLORA_PID" || fail "--test-magenta did not quit by itself within 30s"
status=0
wait "$QUILLORA_PID" || status=$?
[[ $status -eq 0 ]] || fail "--test-magenta exited with status $status"
echo "ok: --test-magenta on X11: frame 600 x 400 at (200, 224), quits by itself"

fresh_home
status=0
(cd "$WORK/run" && timeout "$BOUND" "$QUILLORA_BIN" --snapshot x11.png --demo) 2>>"$WORK/stderr" || status=$?
[[ $status -eq 0 ]] || fail "the X11 snapshot run exited with status $status"
expect_size "$WORK/run/x11.png" "760 460"
[[ "$(png bright "$WORK/run/x11.png" 28 22 678 62)" -gt 100 ]] || fail "the X11 demo snapshot is not scrolled"
echo "ok: a snapshot on X11"
