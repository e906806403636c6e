#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# On a desktop, --help and --version answer in Spanish on standard output
# and exit 0 at once: no window, no script, no settings, whatever other
# options come with them.
source "$(dirname "$0")/lib/x11.bash"

start_x
use_home
for run in "--help" "-h" "--version" "-v" "--demo --help" "--version --snapshot out.png"; do
  status=0
  # shellcheck disable=SC2086 # the runs are words
  out="$(timeout 20 "$QUILLORA_BIN" $run 2>"$WORK/stderr")" || status=$?
  [[ $status == 0 ]] || fail "$run: status $status: $(cat "$WORK/stderr")"
  case "$run" in
    *-h*)
      grep -qx 'Uso: quillora \[opciones\]' <<<"$out" || fail "$run: $out"
      grep -q -- '--snapshot RUTA .*Guarda una imagen PNG' <<<"$out" || fail "$run: $out"
      grep -q -- '-v, --version .*Muestra la versión y sale.' <<<"$out" || fail "$run: $out"
      ;;
    *)
      [[ $out == "Quillora 0.1.0" ]] || fail "$run: $out"
      ;;
  esac
  [[ ! -e "$HOME/.config" && ! -e "$HOME/.local" && ! -e out.png ]] \
    || fail "$run wrote: $(find "$HOME" -mindepth 1)"
done
echo "1 passed, 0 failed"
