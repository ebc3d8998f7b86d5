#!/usr/bin/env bash
# Dravemo - a desktop screen-capture tool.
# SPDX-License-Identifier: MIT
#
# Full screen to PNG on one processor, counted in instructions rather than seconds: callgrind
# counts what one capture request executes (grab, conversion, compression, file), which stays
# the same from run to run whatever else the machine is doing. Give it two or more build
# folders (say, before and after a change) and it prints each build's count for a photo-like
# and a desktop-like picture, and each count's ratio to the first build's. No thresholds.
#
#   bench/png_instructions.sh BUILD [BUILD...]     each BUILD holds dravemo and dravemo_send
#   BENCH_SIZES="1920x1080" bench/...              other screen sizes (default 1920x1080 3840x2160)
set -euo pipefail

source "$(dirname "${BASH_SOURCE[0]}")/../scripts/lib/common.sh"
source "$DRAVEMO_ROOT/scripts/lib/display.sh"
source "$DRAVEMO_ROOT/bench/lib/pictures.sh"

[ $# -ge 1 ] || { sed -n '5,13p' "$0" >&2; exit 2; }
ensure_packages valgrind imagemagick xvfb openbox x11-utils x11-xserver-utils util-linux

WORK=$(mktemp -d)
DRAVEMO_PID=
cleanup() {
  [ -n "$DRAVEMO_PID" ] && kill "$DRAVEMO_PID" 2>/dev/null
  stop_virtual_display
  rm -rf "$WORK"
}
trap cleanup EXIT

# Instructions executed by one capture request of the build in $1 on the current display.
count_capture() {
  local build=$1 home=$WORK/home runtime=$WORK/run send
  send=$(find "$build" -name dravemo_send -type f -perm -u+x | head -n1)
  rm -rf "$home" "$runtime" "$WORK"/callgrind.*
  mkdir -p "$home/Desktop" "$home/.config/dravemo" "$runtime"
  chmod 700 "$runtime"
  printf 'REGEDIT4\r\n\r\n[HKEY_CURRENT_USER\\Software\\Orvantel\\Dravemo]\r\n"area"=dword:00000000\r\n"saveto"=dword:00000000\r\n"mouse"=dword:00000000\r\n\r\n' \
    >"$home/.config/dravemo/registry.reg"
  # Only the capture request is counted; start-up and the socket are not.
  HOME=$home XDG_RUNTIME_DIR=$runtime QT_QPA_PLATFORM=xcb LANG=en_US.UTF-8 \
    taskset -c 0 valgrind --tool=callgrind --callgrind-out-file="$WORK/callgrind.%p" \
    --collect-atstart=no --toggle-collect='dravemo::TCaptureDispatch::CaptureStart()' \
    "$(find "$build" -maxdepth 2 -name dravemo -type f -perm -u+x | head -n1)" /start >"$WORK/dravemo.log" 2>&1 &
  DRAVEMO_PID=$!
  for _ in $(seq 1 600); do
    "$send" "$runtime/dravemo" 0x0001 0 >/dev/null 2>&1 && break
    sleep 0.2
  done
  local answer
  answer=$("$send" "$runtime/dravemo" 0x004A 1 '{"command":"capture"}' || true)
  [ "$answer" = 1 ] && [ -n "$(ls "$home/Desktop")" ] || {
    echo "$build: the capture failed (answer '$answer')" >&2
    cat "$WORK/dravemo.log" >&2
    exit 1
  }
  kill "$DRAVEMO_PID"
  wait "$DRAVEMO_PID" 2>/dev/null || true
  DRAVEMO_PID=
  # The summary line holds the total of every thread.
  awk '/^summary:/ { print $2 }' "$WORK"/callgrind.* | awk '{ s += $1 } END { printf "%.0f\n", s }'
}

printf '%-10s %-8s %-40s %16s %7s\n' size picture build instructions ratio
for size in ${BENCH_SIZES:-1920x1080 3840x2160}; do
  start_virtual_display "${size}x24"
  for picture in photo desktop; do
    "make_$picture" "$size" "$WORK/$picture.png"
    display -window root "$WORK/$picture.png" || true
    first=
    for build in "$@"; do
      n=$(count_capture "$build")
      [ -z "$first" ] && first=$n
      printf '%-10s %-8s %-40s %16s %7s\n' "$size" "$picture" "$build" "$n" \
        "$(awk -v a="$n" -v b="$first" 'BEGIN { printf "%.3f", a / b }')"
    done
  done
  stop_virtual_display
done
