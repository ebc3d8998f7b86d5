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
source "$DRAVEMO_ROOT/bench/lib/pictures.sh"

ensure_packages tesseract-ocr tesseract-ocr-eng imagemagick
BUILD=${DRAVEMO_BUILD:-$DRAVEMO_ROOT/build-rel}
if [ -z "${DRAVEMO_BUILD:-}" ]; then
  if [ ! -f "$BUILD/build.ninja" ]; then
    launcher=()
    command -v ccache >/dev/null && launcher=(-DCMAKE_CXX_COMPILER_LAUNCHER=ccache -DCMAKE_C_COMPILER_LAUNCHER=ccache)
    cmake -S "$DRAVEMO_ROOT" -B "$BUILD" -G Ninja -DCMAKE_BUILD_TYPE=Release "${launcher[@]}" >/dev/null
  fi
  cmake --build "$BUILD" --target ocr_bench >/dev/null
fi
BENCH=$(find "$BUILD" -name ocr_bench -type f -perm -u+x | head -n1)

WORK=$(mktemp -d)
trap 'rm -rf "$WORK"' EXIT

make_desktop 1920x1080 "$WORK/capture.png"
"$BENCH" "$WORK/capture.png" "${BENCH_ROUNDS:-5}"
