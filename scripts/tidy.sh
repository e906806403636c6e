#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Runs Debian 12's clang-tidy (clang-tidy-14, installed by setup.sh --test)
# with the checks in .clang-tidy over every C++ file of the tree that the
# build compiles, in parallel, and fails, showing each finding, if there is
# any. Needs a configured and built build folder (compile_commands.json and
# the headers moc writes): scripts/tidy.sh [BUILD_FOLDER] (default build).
# TIDY_JOBS sets how many run at once (default: every processor).
set -euo pipefail
cd "$(dirname "$0")/.."

tidy=clang-tidy-14
build="${1:-build}"
database="$build/compile_commands.json"
[[ -f "$database" ]] || {
  echo "No $database: configure and build first (cmake --preset default)." >&2
  exit 2
}

# Our own files only: not what moc writes into the build folder. The build
# is GCC's, whose -Wconversion leaves sign changes aside; clang's would not,
# hence -Wno-sign-conversion below.
mapfile -t files < <(python3 - "$database" "$PWD" <<'PY'
import json, os, sys
root = os.path.realpath(sys.argv[2])
seen = set()
for entry in json.load(open(sys.argv[1])):
    path = os.path.realpath(os.path.join(entry["directory"], entry["file"]))
    relative = os.path.relpath(path, root)
    if relative.split(os.sep)[0] in ("src", "tests", "bench") and relative not in seen:
        seen.add(relative)
        print(relative)
PY
)
((${#files[@]} > 0)) || {
  echo "No files of the tree in $database." >&2
  exit 2
}

log="$(mktemp -d)"
trap 'rm -rf "$log"' EXIT
export tidy build log
# Each file's findings into a log of its own; a file with any is named.
# A file whose check could not even be recorded (its log gone) fails the
# run: no answer is never taken for "nothing found".
printf '%s\n' "${files[@]}" |
  xargs -P "${TIDY_JOBS:-$(nproc)}" -I{} bash -c '
    out="$log/$(echo "{}" | tr / _).log"
    if "$tidy" -p "$build" --quiet --extra-arg=-Wno-sign-conversion "{}" >"$out" 2>&1; then
      echo "{}" >>"$log/checked"
    else
      echo "{}" >>"$log/failed"
    fi
  ' || true

if [[ -s "$log/failed" ]]; then
  while IFS= read -r file; do
    # clang-tidy counts the warnings it hid (outside our headers) on stderr.
    grep -v '^[0-9]* warnings\? generated\.$' "$log/$(echo "$file" | tr / _).log" || true
  done < <(LC_ALL=C sort "$log/failed")
  echo "clang-tidy found something in $(wc -l <"$log/failed") file(s)." >&2
  exit 1
fi
checked=$(wc -l 2>/dev/null <"$log/checked" || echo 0)
if ((checked != ${#files[@]})); then
  echo "clang-tidy answered for $checked of ${#files[@]} files: its logs in $log went missing." >&2
  exit 1
fi
echo "clang-tidy: ${#files[@]} files, nothing found."
