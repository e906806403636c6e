#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# The lint's cases, each on a small tree of its own: what it refuses, what
# it lets through, and the licence lines scripts/spdx.sh writes.
# Usage: lint_cases.sh SCRIPTS_FOLDER
set -uo pipefail

scripts="$1"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
failures=0
fail() {
  echo "FAIL: $*" >&2
  failures=$((failures + 1))
}

spdx_cpp='// SPDX-License-Identifier: GPL-3.0-or-later'

# A tree of one licensed file at path holding line; the lint's verdict on it.
check_one() {
  local expect="$1" path="$2" line="$3"
  local tree="$work/tree$((++trees))"
  mkdir -p "$tree/$(dirname "$path")"
  printf '%s\n\n%s\n' "$spdx_cpp" "$line" >"$tree/$path"
  local output status
  output="$(bash "$scripts/lint.sh" "$tree" 2>&1)"
  status=$?
  if [[ "$expect" == refuse ]]; then
    ((status != 0)) || fail "let through: $path: $line"
    grep -qF "$path:3:" <<<"$output" || fail "not named: $path: $line (said: $output)"
  else
    ((status == 0)) || fail "refused: $path: $line (said: $output)"
  fi
}
trees=0

# clang-format off
cases=(
  # Climbing out of the folder, anywhere.
  "refuse|src/platform/widgets/TextView.cpp|#include \"../x11/X11.h\""
  "refuse|src/platform/x11/X11.cpp|#include \"../../storage/Settings.h\""
  "refuse|tests/unit/ui/LayoutTest.cpp|#  include \"../../support/Sandbox.h\""
  "refuse|bench/StepBench.cpp|#include \"../src/app/App.h\""
  # The window system, the bus and the OS outside their platform folders.
  "refuse|src/ui/MiniMap.cpp|#include <xcb/xcb.h>"
  "refuse|src/platform/widgets/Views.cpp|#include <X11/Xlib.h>"
  "refuse|src/app/App.cpp|#include <QDBusConnection>"
  "refuse|src/main.cpp|#include <QtDBus/QDBusMessage>"
  "refuse|src/platform/TrayWatch.cpp|#include <xcb/xfixes.h>"
  "refuse|src/ui/Layout.cpp|#include <sys/socket.h>"
  "refuse|src/storage/ScriptFile.cpp|#include <unistd.h>"
  "refuse|src/input/Tray.cpp|#include <fcntl.h>"
  "refuse|src/app/Globals.cpp|#include <signal.h>"
  "refuse|src/platform/HotKeyService.cpp|#include <poll.h>"
  "refuse|bench/Scripts.cpp|#include <pthread.h>"
  "refuse|tests/unit/storage/ScriptFileTest.cpp|#include <sys/stat.h>"
  "refuse|tests/integration/ui/MiniMapTest.cpp|#include <xcb/xcb.h>"
  # Where each belongs, and the standard library's own headers.
  "accept|src/platform/x11/X11.h|#include <xcb/xcb.h>"
  "accept|src/platform/dbus/Mpris.cpp|#include <QDBusConnection>"
  "accept|src/platform/system/Files.cpp|#include <sys/stat.h>"
  "accept|src/platform/system/Signals.cpp|#include <unistd.h>"
  "accept|tests/support/StdErrCapture.h|#include <unistd.h>"
  "accept|tests/e2e/helpers/grab_key.cpp|#include <xcb/xcb.h>"
  "accept|tests/integration/platform/x11/WindowTest.cpp|#include <xcb/xcb.h>"
  "accept|tests/integration/input/RemoteControlTest.cpp|#include <QDBusMessage>"
  "accept|src/storage/ScriptFile.cpp|#include <cerrno>"
  "accept|src/app/Globals.cpp|#include <csignal>"
  "accept|src/ui/Layout.cpp|#include \"platform/x11/X11.h\""
  "accept|src/ui/Layout.cpp|// An include of <xcb/xcb.h> here would not pass."
)
# clang-format on
for entry in "${cases[@]}"; do
  IFS='|' read -r expect path line <<<"$entry"
  check_one "$expect" "$path" "$line"
done

# Every source file names its licence; scripts/spdx.sh writes the line in
# each file's own comment form, keeps a #! line first, and is idempotent.
tree="$work/licences"
mkdir -p "$tree/src/ui" "$tree/scripts" "$tree/.ci" "$tree/cmake" "$tree/data" "$tree/build/x"
printf '#pragma once\n' >"$tree/src/ui/Layout.h"
printf '\n#include "ui/Layout.h"\n' >"$tree/src/ui/Layout.cpp"
printf '#!/usr/bin/env bash\necho hi\n' >"$tree/scripts/run.sh"
printf '#!/usr/bin/env bash\nexec true\n' >"$tree/.ci/run"
printf 'project(X)\n' >"$tree/CMakeLists.txt"
printf 'include(X)\n' >"$tree/cmake/Install.cmake"
printf 'print(1)\n' >"$tree/tests.py"
printf '[Desktop Entry]\n' >"$tree/data/x.desktop"
printf 'int x;\n' >"$tree/build/x/generated.cpp"
output="$(bash "$scripts/lint.sh" "$tree" 2>&1)" && fail "unlicensed files let through"
for file in src/ui/Layout.h src/ui/Layout.cpp scripts/run.sh .ci/run CMakeLists.txt cmake/Install.cmake tests.py; do
  grep -qxF "  $file" <<<"$output" || fail "unlicensed $file not named (said: $output)"
done
grep -qF 'x.desktop' <<<"$output" && fail "a data file taken for a source"
grep -qF 'generated.cpp' <<<"$output" && fail "a build folder's file taken for a source"

bash "$scripts/spdx.sh" "$tree" || fail "spdx.sh failed"
first="$(cat "$tree/src/ui/Layout.h")"
[[ "$first" == "$spdx_cpp"$'\n\n#pragma once' ]] || fail "C++ header is: $first"
[[ "$(cat "$tree/src/ui/Layout.cpp")" == "$spdx_cpp"$'\n\n#include "ui/Layout.h"' ]] ||
  fail "a file that began with a blank line is: $(cat "$tree/src/ui/Layout.cpp")"
[[ "$(cat "$tree/scripts/run.sh")" == $'#!/usr/bin/env bash\n# SPDX-License-Identifier: GPL-3.0-or-later\necho hi' ]] ||
  fail "script is: $(cat "$tree/scripts/run.sh")"
[[ "$(head -n 1 "$tree/CMakeLists.txt")" == '# SPDX-License-Identifier: GPL-3.0-or-later' ]] ||
  fail "CMake file is: $(cat "$tree/CMakeLists.txt")"
[[ "$(cat "$tree/data/x.desktop")" == '[Desktop Entry]' ]] || fail "a data file was changed"
before="$(find "$tree" -type f -exec md5sum {} + | sort)"
bash "$scripts/spdx.sh" "$tree" || fail "spdx.sh failed the second time"
[[ "$(find "$tree" -type f -exec md5sum {} + | sort)" == "$before" ]] || fail "spdx.sh is not idempotent"
bash "$scripts/lint.sh" "$tree" || fail "licensed tree refused"

if ((failures > 0)); then
  echo "$failures lint case(s) failed" >&2
  exit 1
fi
echo "lint cases pass"
