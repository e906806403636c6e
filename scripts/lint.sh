#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Checks the walls of the tree that the compiler's include roots cannot:
# - no include climbs out of its folder ("../"): every include is spelled
#   from a root the build names, so a wall between roots cannot be stepped
#   round;
# - only src/platform/x11, dbus and system include the window system (xcb,
#   Xlib, Wayland), the bus (Qt's D-Bus module) and the POSIX system headers;
# - every source file names its licence (scripts/spdx.sh).
# The tests play the outside world, so tests/support, tests/e2e and the
# suites of those three platform folders include what they need; every
# other suite may speak D-Bus (it stands in for the prompter's bus peers)
# but reaches the X server and the system through tests/support.
# Fails naming every file and line found. A folder may be given to check
# instead of this tree.
set -euo pipefail

root="${1:-$(dirname "$0")/..}"
spdx="$(cd "$(dirname "$0")" && pwd)/spdx.sh"
cd "$root"

include='^[[:space:]]*#[[:space:]]*include[[:space:]]*'
window_system="<(xcb/|X11/|wayland-)"
bus="<(QDBus|QtDBus)"
posix_names="unistd|fcntl|signal|poll|pwd|grp|dlfcn|dirent|termios|pthread|netdb|spawn|syslog|sched"
posix_names+="|semaphore|mqueue|libgen|glob|wordexp|fnmatch|ifaddrs|utmp|utmpx|aio|strings"
posix="<(sys/|netinet/|arpa/|linux/|(${posix_names})\\.h>)"

failed=false
refuse() {
  local what="$1"
  shift
  local found
  found="$(grep -nHE "$@" || true)"
  if [[ -n "$found" ]]; then
    echo "$what:" >&2
    sed 's/^/  /' <<<"$found" >&2
    failed=true
  fi
}

mapfile -t sources < <(find src tests bench \( -name '*.cpp' -o -name '*.h' -o -name '*.c' \) \
  -type f 2>/dev/null | LC_ALL=C sort)

free_platform='^src/platform/(x11|dbus|system)/'
free_tests='^tests/(support|e2e|(unit|integration)/platform/(x11|dbus|system))/'
walled=()
walled_tests=()
for file in "${sources[@]}"; do
  if [[ "$file" =~ $free_platform || "$file" =~ $free_tests ]]; then
    continue
  elif [[ "$file" == tests/* ]]; then
    walled_tests+=("$file")
  else
    walled+=("$file")
  fi
done

if ((${#sources[@]} > 0)); then
  refuse 'An include that climbs out of its folder (spell it from src/ or tests/)' \
    "${include}\"\\.\\./" "${sources[@]}"
fi
if ((${#walled[@]} > 0)); then
  refuse 'The window system, the bus or the OS outside src/platform/{x11,dbus,system}' \
    "${include}(${window_system}|${bus}|${posix})" "${walled[@]}"
fi
if ((${#walled_tests[@]} > 0)); then
  refuse 'The window system or the OS in a suite (reach it through tests/support)' \
    "${include}(${window_system}|${posix})" "${walled_tests[@]}"
fi

"$spdx" --check . || failed=true

if $failed; then
  exit 1
fi
