#!/usr/bin/env bash
# The text layers kept on the X server as RENDER pictures: the window shows
# the same pixels as when Qt paints every frame (the helper compares them),
# on a plain X server and under a compositing manager, which redirects the
# window into a pixmap of its own.
source "$(dirname "$0")/lib/x11.bash"
: "${QUILLORA_LAYER_PIXELS:?the path of the layer_pixels helper}"

compare() {
  QT_QPA_PLATFORM=xcb LC_ALL=C.UTF-8 "$QUILLORA_LAYER_PIXELS" >"$WORK/pixels.out" 2>&1 \
    || fail "the server and Qt differ ($1): $(cat "$WORK/pixels.out")"
}

start_x
compare "no compositor"
xcompmgr >"$WORK/xcompmgr.log" 2>&1 &
PIDS+=($!)
sleep 1
kill -0 "${PIDS[-1]}" 2>/dev/null || fail "xcompmgr did not start: $(cat "$WORK/xcompmgr.log")"
compare "xcompmgr"
