#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# With no session bus and a runtime folder that cannot hold the lock (a full
# disk), a second start still finds the running prompter, through the lock
# and socket it took in its private cache folder, and leaves. Only when no
# folder can hold a lock does a start open unguarded, and it says so.
source "$(dirname "$0")/lib/x11.bash"

small="$WORK/small"
mkdir -p "$small"
mount -t tmpfs -o size=256k tmpfs "$small" 2>/dev/null || { echo "mounting a tmpfs needs root: skipped"; exit 0; }
trap 'umount "$small" 2>/dev/null || true; cleanup' EXIT
mkdir -m 700 "$small/runtime"
export XDG_RUNTIME_DIR="$small/runtime"
cat /dev/zero >"$small/filler" 2>/dev/null || true

start_x
start_quillora
panel="$(wait_for_window Quillora)"
start_again
[[ -S "$HOME/.cache/Quillora/instancia/app.quillora.Quillora" ]] || fail "no socket in the fallback folder"
[[ "$(stat -c %a "$HOME/.cache/Quillora/instancia")" == 700 ]] || fail "the fallback folder is not the user's alone"
[[ "$(grep -c '^atajos registrados: ' "$WORK/stderr")" == 1 ]] || fail "a second prompter started"
kill "$QUILLORA_PID"
wait "$QUILLORA_PID" 2>/dev/null || true

# Nowhere to hold a lock: the cache on the full disk too.
rm -rf "$WORK/home"
use_home
export XDG_CACHE_HOME="$small/cache"
"$QUILLORA_BIN" >"$WORK/stdout" 2>"$WORK/stderr" &
QUILLORA_PID=$!
PIDS+=("$QUILLORA_PID")
wait_for_window Quillora >/dev/null
wait_for_line "$WORK/stderr" "instancia: no se puede tomar el cerrojo en ninguna carpeta; una segunda copia podría sobrescribir los cambios de esta"
echo "1 passed, 0 failed"
