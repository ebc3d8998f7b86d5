#!/usr/bin/env bash
# Dravemo - a desktop screen-capture tool.
# SPDX-License-Identifier: MIT
#
# X requests per second of the window-control mode while nothing moves: Dravemo runs on a
# private virtual display through an X protocol tracer, its outline around a still window under
# a still pointer. Prints the requests per second over the measured seconds, all together and
# by request name; no thresholds.
#
#   bench/outline_idle_requests.sh            Release build in build-rel (configured and built here)
#   DRAVEMO_BUILD=dir bench/...               another build folder holding dravemo and dravemo_send
#   BENCH_SECONDS=10 bench/...                another measuring time (5 s by default)
#   BENCH_SCALE=1.5 bench/...                 another QT_SCALE_FACTOR (1 by default)
set -euo pipefail

source "$(dirname "${BASH_SOURCE[0]}")/../scripts/lib/common.sh"
source "$DRAVEMO_ROOT/bench/lib/release.sh"
source "$DRAVEMO_ROOT/scripts/lib/display.sh"

ensure_packages xtrace xvfb openbox x11-utils xdotool
release_build dravemo dravemo_send
DRAVEMO=$(built_program dravemo)
SEND=$(built_program dravemo_send)
SECONDS_MEASURED=${BENCH_SECONDS:-5}

WORK=$(mktemp -d)
PIDS=()
cleanup() {
  local pid
  for pid in "${PIDS[@]}"; do kill "$pid" 2>/dev/null || true; done
  stop_virtual_display
  [ -n "${BENCH_KEEP:-}" ] && echo "trace kept in $WORK" || rm -rf "$WORK"
}
trap cleanup EXIT

start_virtual_display 1280x800x24
REAL_DISPLAY=$DISPLAY
# The tracer's display: the first number without a server socket.
fake=$(( ${REAL_DISPLAY#:} + 1 ))
while [ -e "/tmp/.X11-unix/X$fake" ] || [ -e "/tmp/.X$fake-lock" ]; do fake=$((fake + 1)); done

xmessage -geometry 400x300+500+300 -title Target "a still window" >/dev/null 2>&1 &
PIDS+=($!)
home=$WORK/home runtime=$WORK/run
mkdir -p "$home/Desktop" "$home/.config/dravemo" "$runtime"
chmod 700 "$runtime"
printf 'REGEDIT4\r\n\r\n[HKEY_CURRENT_USER\\Software\\Orvantel\\Dravemo]\r\n"area"=dword:00000004\r\n"mouse"=dword:00000000\r\n\r\n' \
  >"$home/.config/dravemo/registry.reg"
HOME=$home XDG_RUNTIME_DIR=$runtime QT_QPA_PLATFORM=xcb LANG=en_US.UTF-8 \
  QT_SCALE_FACTOR=${BENCH_SCALE:-1} DRAVEMO_ANNOUNCE_URL= \
  xtrace -n -d "$REAL_DISPLAY" -D ":$fake" -o "$WORK/trace" -- "$DRAVEMO" >"$WORK/dravemo.log" 2>&1 &
PIDS+=($!)
for _ in $(seq 1 200); do
  "$SEND" "$runtime/dravemo" 0x0400 0 >/dev/null 2>&1 && break
  sleep 0.1
done
# The pointer on the still window; the outline settles around it.
xdotool mousemove 700 450
sleep 3

count() { grep -cE '^[0-9a-f]+:<:' "$WORK/trace" || true; }
before=$(count)
cp "$WORK/trace" "$WORK/trace.before"
sleep "$SECONDS_MEASURED"
after=$(count)
cp "$WORK/trace" "$WORK/trace.after"

echo "requests per second while idle: $(awk -v n=$((after - before)) -v s="$SECONDS_MEASURED" 'BEGIN { printf "%.1f", n / s }')"
# The requests of the measured seconds by name.
diff <(grep -E '^[0-9a-f]+:<:' "$WORK/trace.before") <(grep -E '^[0-9a-f]+:<:' "$WORK/trace.after") |
  sed -n 's/^> //p' | sed -E 's/^[0-9a-f]+:<:[0-9a-f]+: *[0-9]+: *[A-Za-z-]*Request\([0-9,]+\): *//; s/ .*//' |
  sort | uniq -c |
  sort -rn | awk -v s="$SECONDS_MEASURED" '{ printf "%8.1f/s  %s\n", $1 / s, $2 }'
