#!/usr/bin/env bash
# Dravemo - a desktop screen-capture tool.
# SPDX-License-Identifier: MIT
#
# Full screen to PNG in Wayland sessions: on headless sway against `grim`, on headless GNOME
# Shell against a bare portal Screenshot request plus the program's PNG writer, side by side in
# one run (the desktops are started as the tests start them: as an unprivileged account).
# Prints the medians of 9 captures and their ratios; no thresholds.
#
#   bench/wayland_capture.sh            Release build in build-rel (configured and built here)
#   DRAVEMO_BUILD=dir bench/...         another build folder holding the programs
set -euo pipefail

source "$(dirname "${BASH_SOURCE[0]}")/../scripts/lib/common.sh"
source "$DRAVEMO_ROOT/bench/lib/release.sh"

ensure_packages "${BUILD_PACKAGES[@]}" "${TEST_PACKAGES[@]}" grim
release_build wayland_capture_bench
BENCH=$(built_program wayland_capture_bench)
"$BENCH"
