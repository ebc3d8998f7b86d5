#!/usr/bin/env bash
# Dravemo - a desktop screen-capture tool.
# SPDX-License-Identifier: MIT
#
# Text recognition of a 1920x1080 desktop-like capture: Dravemo's x3 enlargement and recognition
# against the `tesseract` command line on the same enlarged picture, side by side in one run.
# Prints medians and ratios; no thresholds.
#
#   bench/ocr_vs_tesseract.sh          Release build in build-rel (configured and built here)
#   DRAVEMO_BUILD=dir bench/...        another build folder holding ocr_bench
#   BENCH_ROUNDS=3 bench/...           rounds of each (default 5)
set -euo pipefail

source "$(dirname "${BASH_SOURCE[0]}")/../scripts/lib/common.sh"
source "$DRAVEMO_ROOT/bench/lib/release.sh"
source "$DRAVEMO_ROOT/bench/lib/pictures.sh"

ensure_packages tesseract-ocr tesseract-ocr-eng imagemagick
release_build ocr_bench
BENCH=$(built_program ocr_bench)

WORK=$(mktemp -d)
trap 'rm -rf "$WORK"' EXIT

make_desktop 1920x1080 "$WORK/capture.png"
"$BENCH" "$WORK/capture.png" "${BENCH_ROUNDS:-5}"
