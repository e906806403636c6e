#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Builds Quillora and starts it. Arguments are passed to the prompter.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/setup.sh
cmake --preset default -DQUILLORA_BUILD_TESTS=OFF >/dev/null
cmake --build --preset default -j"$(nproc)"
exec build/quillora "$@"
