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

ensure_packages tesseract-ocr tesseract-ocr-eng imagemagick fonts-dejavu-core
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

# A desktop with two text windows: title bars, paragraphs of 13-pixel text, a status line.
draw=()
for wx in 40 980; do
  draw+=(-fill '#f4f4f4' -draw "rectangle $wx,60 $((wx + 900)),1000")
  draw+=(-fill '#3a5f8f' -draw "rectangle $wx,60 $((wx + 900)),86")
  draw+=(-fill '#ffffff' -draw "text $((wx + 10)),78 'Report $wx - Editor'" -fill '#202020')
  for ((y = 110; y < 990; y += 20)); do
    draw+=(-draw "text $((wx + 14)),$y 'Line $y of the report: the quick brown fox jumps over the lazy dog, 0123456789.'")
  done
done
convert -size 1920x1080 xc:'#2d4a6b' -font DejaVu-Sans -pointsize 13 "${draw[@]}" "$WORK/capture.png"

"$BENCH" "$WORK/capture.png" "${BENCH_ROUNDS:-5}"
