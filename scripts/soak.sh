#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# The long fault test kept out of the test command: ten minutes of playback
# under Xvfb, checking that memory stays flat.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/setup.sh --test
cmake --preset default -DQUILLORA_BUILD_TESTS=ON >/dev/null
cmake --build --preset default -j"$(nproc)"
exec tests/soak/playback_soak.sh build/quillora
