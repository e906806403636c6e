# Shared set-up for end-to-end tests: a private X server with a window
# manager, a fresh HOME, and cleanup of everything started.
set -euo pipefail

QUILLORA_BIN="${1:?usage: $0 path/to/quillora}"
WORK="$(mktemp -d)"
PIDS=()

cleanup() {
  local pid
  for pid in "${PIDS[@]}"; do kill "$pid" 2>/dev/null || true; done
  for pid in "${PIDS[@]}"; do wait "$pid" 2>/dev/null || true; done
  rm -rf "$WORK"
}
trap cleanup EXIT

fail() {
  echo "FAIL: $*" >&2
  exit 1
}

# Starts Xvfb on a free display and openbox on it.
start_x() {
  local display_number=$((100 + RANDOM % 800))
  while [[ -e "/tmp/.X11-unix/X$display_number" || -e "/tmp/.X$display_number-lock" ]]; do
    display_number=$((display_number + 1))
  done
  export DISPLAY=":$display_number"
  Xvfb "$DISPLAY" -screen 0 1280x1024x24 -nolisten tcp >"$WORK/xvfb.log" 2>&1 &
  PIDS+=($!)
  for _ in $(seq 100); do
    xdpyinfo >/dev/null 2>&1 && break
    sleep 0.05
  done
  xdpyinfo >/dev/null 2>&1 || fail "Xvfb did not start"
  openbox --sm-disable >"$WORK/openbox.log" 2>&1 &
  PIDS+=($!)
  for _ in $(seq 100); do
    xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q "window id" && break
    sleep 0.05
  done
}

# Starts the prompter in a fresh HOME; its standard error goes to $WORK/stderr.
start_quillora() {
  export HOME="$WORK/home" XDG_CONFIG_HOME="$WORK/home/.config" XDG_DATA_HOME="$WORK/home/.local/share"
  mkdir -p "$HOME"
  unset QT_QPA_PLATFORM
  "$QUILLORA_BIN" "$@" 2>"$WORK/stderr" &
  QUILLORA_PID=$!
  PIDS+=("$QUILLORA_PID")
}

# Waits for a mapped window of the given name and prints its id.
wait_for_window() {
  local name="$1" id
  for _ in $(seq 200); do
    id="$(xdotool search --onlyvisible --name "^$name\$" 2>/dev/null | head -1 || true)"
    if [[ -n "$id" ]]; then
      echo "$id"
      return 0
    fi
    sleep 0.05
  done
  fail "no visible window named $name"
}
