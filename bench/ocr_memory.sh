#!/usr/bin/env bash
# Dravemo - a desktop screen-capture tool.
# SPDX-License-Identifier: MIT
#
# Peak memory of the TXT target: the real program on a private virtual display with a
# desktop-like picture captures the whole screen into text, once on a 1920x1080 screen and once
# on a 1280x20000 one (the size of a tall whole web page, which reaches the TXT target as the
# same kind of picture). Prints the program's peak resident memory (VmHWM) before and after the
# capture, and what the capture ended in. No thresholds.
#
#   bench/ocr_memory.sh                      Release build in build-rel (configured and built here)
#   DRAVEMO_BUILD=dir bench/ocr_memory.sh    another build folder holding dravemo (no sanitizers:
#                                            they keep freed memory and inflate the peak)
set -euo pipefail

source "$(dirname "${BASH_SOURCE[0]}")/../scripts/lib/common.sh"
source "$DRAVEMO_ROOT/bench/lib/release.sh"
source "$DRAVEMO_ROOT/bench/lib/pictures.sh"
source "$DRAVEMO_ROOT/scripts/lib/display.sh"

ensure_packages imagemagick xvfb openbox x11-utils x11-xserver-utils xdotool tesseract-ocr-eng
release_build dravemo
DRAVEMO=$(built_program dravemo)

WORK=$(mktemp -d)
cleanup() {
  [ -n "${PID:-}" ] && kill "$PID" 2>/dev/null
  stop_virtual_display
  rm -rf "$WORK"
}
trap cleanup EXIT

kib() { awk -v k="$1" '/^'"$1"':/ {print $2}' "/proc/$PID/status"; }

for size in 1920x1080 1280x20000; do
  rm -rf "$WORK/home"; mkdir -p "$WORK/home/.config/dravemo" "$WORK/home/Desktop" "$WORK/run"
  chmod 700 "$WORK/run"
  printf 'REGEDIT4\r\n\r\n[HKEY_CURRENT_USER\\Software\\Orvantel\\Dravemo]\r\n"saveto"=dword:00000006\r\n"area"=dword:00000000\r\n"language_ocr"=dword:00000000\r\n"sound"=dword:00000000\r\n' \
    >"$WORK/home/.config/dravemo/registry.reg"
  start_virtual_display "${size}x24"
  # The root window repeats its picture: one screenful of windows and text fills any height.
  make_desktop "${size%x*}x1000" "$WORK/screen.png"
  display -window root "$WORK/screen.png" || true
  HOME=$WORK/home XDG_RUNTIME_DIR=$WORK/run LANG=C.UTF-8 DRAVEMO_ANNOUNCE_URL= "$DRAVEMO" /start &
  PID=$!
  for _ in $(seq 1 100); do [ -S "$WORK/run/dravemo/TFrmDravemo" ] && break; sleep 0.2; done
  sleep 1
  before=$(kib VmHWM)
  start=$(date +%s.%N)
  HOME=$WORK/home XDG_RUNTIME_DIR=$WORK/run "$DRAVEMO" /capture >/dev/null 2>&1 || true
  outcome="no result within 600 s"
  for _ in $(seq 1 3000); do
    if ls "$WORK/home/Desktop/"*.txt >/dev/null 2>&1; then outcome="text file written"; break; fi
    if [ -n "$(xdotool search --onlyvisible --name '^Dravemo$' 2>/dev/null)" ]; then outcome="message box"; break; fi
    kill -0 "$PID" 2>/dev/null || { outcome="the program ended"; break; }
    sleep 0.2
  done
  end=$(date +%s.%N)
  peak=$(kib VmHWM 2>/dev/null || echo 0)
  printf '%-10s peak %7d MiB (%7d MiB before the capture), %s after %.1f s\n' \
    "$size" $((peak / 1024)) $((before / 1024)) "$outcome" "$(bc -l <<<"$end - $start")"
  kill "$PID" 2>/dev/null; wait "$PID" 2>/dev/null || true; PID=
  stop_virtual_display
done
