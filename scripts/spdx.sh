#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Gives every source file of the tree the line that names its licence, at
# the top (after the #! line of a script), in the file's own comment form.
# Files that have it are left as they are, so it can be run at any time.
# With --check, changes nothing and fails, naming the files, if any file
# lacks it. A folder given after the options is checked instead of this
# tree.
set -euo pipefail

check=false
if [[ "${1:-}" == "--check" ]]; then
  check=true
  shift
fi
cd "${1:-$(dirname "$0")/..}"

readonly licence="SPDX-License-Identifier: GPL-3.0-or-later"

# The sources: C and C++, the build's CMake, and every script (by its name
# or by its #! line). The build folders and data files are not sources.
source_files() {
  find . \( -path ./.git -o -path './build*' \) -prune -o -type f -print | sed 's|^\./||' |
    while IFS= read -r file; do
      case "$file" in
        *.cpp | *.h | *.c | *.sh | *.bash | *.py | *.cmake | CMakeLists.txt | */CMakeLists.txt)
          echo "$file" ;;
        *)
          if [[ "$(head -c 2 "$file")" == "#!" ]]; then echo "$file"; fi ;;
      esac
    done | LC_ALL=C sort
}

has_licence() {
  head -n 3 "$1" | grep -q "$licence"
}

missing=()
while IFS= read -r file; do
  has_licence "$file" || missing+=("$file")
done < <(source_files)

if $check; then
  if ((${#missing[@]} > 0)); then
    echo "No licence line (run scripts/spdx.sh):" >&2
    printf '  %s\n' "${missing[@]}" >&2
    exit 1
  fi
  exit 0
fi

for file in "${missing[@]}"; do
  case "$file" in
    *.cpp | *.h | *.c) line="// $licence" ;;
    *) line="# $licence" ;;
  esac
  if [[ ! -s "$file" ]]; then
    echo "$line" >"$file"
  elif [[ "$(head -c 2 "$file")" == "#!" ]]; then
    # The #! line must stay first.
    sed -i "1a $line" "$file"
  elif [[ "$line" == //* && -n "$(head -n 1 "$file")" ]]; then
    # Apart from the code below it, as a blank line sets off a comment.
    sed -i "1i $line\n" "$file"
  else
    sed -i "1i $line" "$file"
  fi
done
