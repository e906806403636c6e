#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# The text layers kept on the X server as RENDER pictures: the window shows
# the same pixels as when Qt paints every frame (the helper compares them),
# on a plain X server and under a compositing manager, which redirects the
# window into a pixmap of its own; at the default size, at a device pixel
# ratio of two, and maximised on a 4K screen (where the layers have fewer
# phases and reach the server strip by strip).
XVFB_SCREEN=3840x2160x24
source "$(dirname "$0")/lib/x11.bash"
: "${QUILLORA_LAYER_PIXELS:?the path of the layer_pixels helper}"
: "${QUILLORA_SELECTION_OWNER:?the path of the selection_owner helper}"

compare() {
  local name="$1"
  shift
  env "$@" QT_QPA_PLATFORM=xcb LC_ALL=C.UTF-8 "$QUILLORA_LAYER_PIXELS" \
    --gtest_filter=LayerPixels.TheServerShowsWhatQtPaints >"$WORK/pixels.out" 2>&1 \
    || fail "the server and Qt differ ($name): $(cat "$WORK/pixels.out")"
}

# What the layers made on the server, it has back when they go.
gives_back() {
  QT_QPA_PLATFORM=xcb LC_ALL=C.UTF-8 "$QUILLORA_LAYER_PIXELS" \
    --gtest_filter=LayerPixels.TheServerGivesBackWhatTheLayersMadeThere >"$WORK/held.out" 2>&1 \
    || fail "the layers left resources on the server: $(cat "$WORK/held.out")"
}

compare_all() {
  compare "$1, default size"
  compare "$1, ratio 2" QT_SCALE_FACTOR=2
  compare "$1, 3800 x 2100" QUILLORA_PANEL_SIZE=3800x2100
}

start_x
! "$QUILLORA_SELECTION_OWNER" _NET_WM_CM_S0 >/dev/null || fail "$WM composites the screen already"
compare_all "no compositor"
gives_back
xcompmgr >"$WORK/xcompmgr.log" 2>&1 &
PIDS+=($!)
# A compositing manager owns the screen's compositing selection while it
# composites it.
wait_until "$QUILLORA_SELECTION_OWNER" _NET_WM_CM_S0 >/dev/null \
  || fail "xcompmgr did not start: $(cat "$WORK/xcompmgr.log")"
kill -0 "${PIDS[-1]}" 2>/dev/null || fail "xcompmgr ended: $(cat "$WORK/xcompmgr.log")"
compare_all "xcompmgr"
