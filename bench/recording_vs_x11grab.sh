#!/usr/bin/env bash
# Dravemo - a desktop screen-capture tool.
# SPDX-License-Identifier: MIT
#
# Region recording against ffmpeg's own x11grab, side by side in one run, on a private
# 1920x1080 virtual display showing a desktop-like picture: the cost of one region frame and
# the CPU use of a ten-second recording. Prints figures and ratios; no thresholds.
#
#   bench/recording_vs_x11grab.sh          Release build in build-rel (configured and built here)
#   DRAVEMO_BUILD=dir bench/...            another build folder holding recording_frame_bench
set -euo pipefail

source "$(dirname "${BASH_SOURCE[0]}")/../scripts/lib/common.sh"
source "$DRAVEMO_ROOT/bench/lib/release.sh"
source "$DRAVEMO_ROOT/scripts/lib/display.sh"

ensure_packages ffmpeg imagemagick xvfb openbox x11-utils x11-xserver-utils
release_build recording_frame_bench
BENCH=$(built_program recording_frame_bench)

WORK=$(mktemp -d)
cleanup() {
  stop_virtual_display
  rm -rf "$WORK"
}
trap cleanup EXIT

start_virtual_display 1920x1080x24
# A desktop: a few windows of text on a plain background.
convert -size 1920x1080 xc:'#2d4a6b' -pointsize 13 \
  -fill '#f4f4f4' -draw 'rectangle 40,40 1000,700' -fill '#3a5f8f' -draw 'rectangle 40,40 1000,66' \
  -fill '#202020' -draw "text 60,120 'The quick brown fox jumps over the lazy dog; 0123456789'" \
  -fill '#f4f4f4' -draw 'rectangle 700,300 1800,1000' \
  -fill '#202020' -draw "text 720,360 'Document - Editor: lorem ipsum dolor sit amet'" "$WORK/desktop.png"
display -window root "$WORK/desktop.png" || true
xdotool mousemove 1919 1079 2>/dev/null || true
TMPDIR=$WORK QT_QPA_PLATFORM=offscreen "$BENCH"
