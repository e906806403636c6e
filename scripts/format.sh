#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Formats every C++ file of the tree with the clang-format of Debian 12
# (clang-format-14, installed by setup.sh --test) and the style in
# .clang-format. With --check, changes nothing and fails, naming the files,
# if any file is not formatted.
set -euo pipefail
cd "$(dirname "$0")/.."

formatter=clang-format-14
mapfile -t files < <(git ls-files '*.cpp' '*.h')

if [[ "${1:-}" == "--check" ]]; then
  unformatted=()
  for file in "${files[@]}"; do
    "$formatter" --dry-run --Werror "$file" 2>/dev/null || unformatted+=("$file")
  done
  if ((${#unformatted[@]} > 0)); then
    echo "Not formatted (run scripts/format.sh):" >&2
    printf '  %s\n' "${unformatted[@]}" >&2
    exit 1
  fi
  exit 0
fi

"$formatter" -i "${files[@]}"
