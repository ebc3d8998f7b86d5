#!/usr/bin/env bash
# Dravemo - a desktop screen-capture tool.
# SPDX-License-Identifier: MIT
#
# Whole-page capture of band pages 3000 and 20000 pixels tall on a private virtual display:
# time per capture, peak memory of the program and of the browser engine's processes, and
# whether every band is in its place. No thresholds.
#
#   bench/web_page_capture.sh          Release build in build-rel (configured and built here)
#   DRAVEMO_BUILD=dir bench/...        another build folder holding web_page_capture_bench
set -euo pipefail

source "$(dirname "${BASH_SOURCE[0]}")/../scripts/lib/common.sh"
source "$DRAVEMO_ROOT/bench/lib/release.sh"
source "$DRAVEMO_ROOT/scripts/lib/display.sh"

ensure_packages "${BUILD_PACKAGES[@]}" xvfb openbox x11-utils libqt6webenginecore6-bin
release_build web_page_capture_bench
BENCH=$(built_program web_page_capture_bench)

trap stop_virtual_display EXIT
start_virtual_display 1280x1024x24
[ "$(id -u)" -eq 0 ] && export QTWEBENGINE_DISABLE_SANDBOX=1
export ASAN_OPTIONS=${ASAN_OPTIONS:-}:new_delete_type_mismatch=0
"$BENCH" 2>/dev/null
