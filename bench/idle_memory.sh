#!/usr/bin/env bash
# Dravemo - a desktop screen-capture tool.
# SPDX-License-Identifier: MIT
#
# Memory at rest: Dravemo against flameshot's tray daemon, each started with a clean home
# folder on the same private virtual display with a window manager, and Dravemo before this
# tree's changes (the base revision, built here too). Prints, for each program:
#   - RSS (VmRSS of /proc/PID/status) and PSS (smaps_rollup) once started and settled;
#   - for Dravemo, the same after 20 full-screen PNG captures asked for through its socket;
#   - for Dravemo, the start-up time until its socket listens and until it first answers;
#   - for Dravemo, which of the browser engine, the GL driver, Tesseract and Qt Multimedia are
#     mapped at rest and after the captures,
#     and the time from choosing the web page mode to its window being shown.
# Ratios are against flameshot (memory) and the base revision. Dravemo's announcement request is
# off (DRAVEMO_ANNOUNCE_URL empty): a benchmark reaches no service. No thresholds.
#
#   bench/idle_memory.sh                   Release builds: build-rel, and for the base revision
#                                          (DRAVEMO_BASE, default: where this branch left main)
#                                          an export of it in build-base/ with its own build-rel
#   DRAVEMO_BUILD=dir bench/...            another build folder holding dravemo and dravemo_send
#   DRAVEMO_BASE_BINARY=file bench/...     the base revision's dravemo, already built
#   BENCH_ROUNDS=n bench/...               start-ups measured per program (default 5, median)
set -euo pipefail

source "$(dirname "${BASH_SOURCE[0]}")/../scripts/lib/common.sh"
source "$DRAVEMO_ROOT/bench/lib/release.sh"
source "$DRAVEMO_ROOT/scripts/lib/display.sh"

ensure_packages flameshot dbus-daemon xvfb openbox x11-utils xdotool procps
release_build dravemo dravemo_send
DRAVEMO=$(built_program dravemo)
SEND=$(built_program dravemo_send)
ROUNDS=${BENCH_ROUNDS:-5}
CAPTURES=20
# The browser engine runs without its sandbox as root.
SANDBOX=(env)
[ "$(id -u)" -eq 0 ] && SANDBOX=(env QTWEBENGINE_DISABLE_SANDBOX=1)
# How long a started program is left before it is measured: its start-up timers have run.
SETTLE=5

# The base revision's program, built from an export of that revision in build-base.
base_binary() {
  if [ -n "${DRAVEMO_BASE_BINARY:-}" ]; then
    echo "$DRAVEMO_BASE_BINARY"
    return
  fi
  local commit
  if [ -n "${DRAVEMO_BASE:-}" ]; then
    commit=$(git -C "$DRAVEMO_ROOT" rev-parse --verify "$DRAVEMO_BASE^{commit}")
  else
    commit=$(git -C "$DRAVEMO_ROOT" merge-base HEAD main)
  fi
  local src=$DRAVEMO_ROOT/build-base/src-$commit
  if [ ! -d "$src" ]; then
    mkdir -p "$src"
    git -C "$DRAVEMO_ROOT" archive "$commit" | tar -x -C "$src"
  fi
  # Laid out as a checkout of its own, so that the compiler cache serves what it has built
  # for another checkout of the same sources.
  (
    DRAVEMO_ROOT=$src
    export CCACHE_BASEDIR=$src
    build_tree --target dravemo "$src/build-rel" -DCMAKE_BUILD_TYPE=Release \
      -DDRAVEMO_TESTS=OFF -DDRAVEMO_BENCH=OFF >&2
  ) || return 1
  echo "$src/build-rel/dravemo"
}
BASE=$(base_binary)

WORK=$(mktemp -d)
PIDS=()
cleanup() {
  local pid
  for pid in "${PIDS[@]}"; do kill "$pid" 2>/dev/null || true; done
  stop_virtual_display
  rm -rf "$WORK"
}
trap cleanup EXIT

now_us() { echo $(( $(date +%s%N) / 1000 )); }
median() { sort -n | awk '{ v[NR] = $1 } END { print v[int((NR + 1) / 2)] }'; }
kib() { awk -v k="$1" '/^'"$1"':/ { print $2 }' "$2"; }
rss_pss() { echo "$(kib VmRSS "/proc/$1/status") $(kib Pss "/proc/$1/smaps_rollup")"; }
mib() { awk -v k="$1" 'BEGIN { printf "%.1f", k / 1024 }'; }
ratio() { awk -v a="$1" -v b="$2" 'BEGIN { printf "%.2f", a / b }'; }
# Which of the heavy parts the process maps.
mapped() {
  local pid=$1 out=()
  grep -q libQt6WebEngine "/proc/$pid/maps" && out+=(web-engine)
  grep -qE 'llvmpipe|gallium|swrast|libLLVM' "/proc/$pid/maps" && out+=(gl-driver)
  grep -q libtesseract "/proc/$pid/maps" && out+=(tesseract)
  grep -q libQt6Multimedia "/proc/$pid/maps" && out+=(multimedia)
  echo "${out[*]:-none}"
}

# A clean home with the given settings lines, and a private runtime folder; prints both.
fresh_home() {
  local home runtime
  home=$(mktemp -d "$WORK/home.XXXX")
  runtime=$(mktemp -d "$WORK/run.XXXX")
  chmod 700 "$runtime"
  mkdir -p "$home/Desktop" "$home/.config/dravemo"
  printf 'REGEDIT4\r\n\r\n[HKEY_CURRENT_USER\\Software\\Orvantel\\Dravemo]\r\n%s\r\n' "$1" \
    >"$home/.config/dravemo/registry.reg"
  echo "$home $runtime"
}

# Starts dravemo ($1: the program, $2: its argument) in a fresh home; sets PID, HOME_DIR,
# RUNTIME, LISTEN_US (until the socket listens) and ANSWER_US (until it first answers).
start_dravemo() {
  local program=$1 argument=$2
  read -r HOME_DIR RUNTIME < <(fresh_home '"area"=dword:00000000
"saveto"=dword:00000000
"mouse"=dword:00000000')
  local start
  start=$(now_us)
  HOME=$HOME_DIR XDG_RUNTIME_DIR=$RUNTIME LANG=en_US.UTF-8 DRAVEMO_ANNOUNCE_URL= \
    QT_QPA_PLATFORM=xcb "${SANDBOX[@]}" "$program" $argument >"$WORK/dravemo.log" 2>&1 &
  PID=$!
  PIDS+=("$PID")
  until [ -S "$RUNTIME/dravemo/TFrmDravemo" ]; do
    kill -0 "$PID" 2>/dev/null || { echo "dravemo ended at start" >&2; cat "$WORK/dravemo.log" >&2; exit 1; }
    sleep 0.002
  done
  LISTEN_US=$(($(now_us) - start))
  # An ignored message (WM_USER, another parameter) is answered once the start-up has run.
  "$SEND" "$RUNTIME/dravemo" 0x0400 0 >/dev/null
  ANSWER_US=$(($(now_us) - start))
}
stop() {
  kill "$1" 2>/dev/null || true
  wait "$1" 2>/dev/null || true
}

start_virtual_display 1280x800x24

# Start-up times, alternating the two builds.
: >"$WORK/listen.new"; : >"$WORK/answer.new"; : >"$WORK/listen.base"; : >"$WORK/answer.base"
for round in $(seq 0 "$ROUNDS"); do
  for which in new base; do
    program=$DRAVEMO
    [ "$which" = base ] && program=$BASE
    start_dravemo "$program" /start
    stop "$PID"
    # The first round warms the file cache.
    [ "$round" -gt 0 ] || continue
    echo "$LISTEN_US" >>"$WORK/listen.$which"
    echo "$ANSWER_US" >>"$WORK/answer.$which"
  done
done

# Memory at rest and after captures, each build in its own run.
declare -A REST_RSS REST_PSS CAPT_RSS CAPT_PSS MAPPED CAPT_MAPPED
for which in new base; do
  program=$DRAVEMO
  [ "$which" = base ] && program=$BASE
  start_dravemo "$program" /start
  sleep "$SETTLE"
  read -r REST_RSS[$which] REST_PSS[$which] < <(rss_pss "$PID")
  MAPPED[$which]=$(mapped "$PID")
  for _ in $(seq 1 $CAPTURES); do
    answer=$("$SEND" "$RUNTIME/dravemo" 0x004A 1 '{"command":"capture"}')
    [ "$answer" = 1 ] || { echo "dravemo answered '$answer'" >&2; exit 1; }
  done
  [ "$(ls "$HOME_DIR/Desktop" | wc -l)" -eq $CAPTURES ] || { echo "dravemo did not save $CAPTURES files" >&2; exit 1; }
  sleep 1
  read -r CAPT_RSS[$which] CAPT_PSS[$which] < <(rss_pss "$PID")
  CAPT_MAPPED[$which]=$(mapped "$PID")
  stop "$PID"
done

# The peer's tray daemon, on a session bus of its own (it registers there).
read -r PEER_HOME PEER_RUNTIME < <(fresh_home '')
HOME=$PEER_HOME XDG_RUNTIME_DIR=$PEER_RUNTIME dbus-run-session -- flameshot >"$WORK/flameshot.log" 2>&1 &
PEER_SESSION=$!
PIDS+=("$PEER_SESSION")
PEER=
for _ in $(seq 1 100); do
  PEER=$(pgrep -n -x flameshot -P "$PEER_SESSION" || true)
  [ -n "$PEER" ] && break
  sleep 0.05
done
[ -n "$PEER" ] || { echo "flameshot did not start" >&2; cat "$WORK/flameshot.log" >&2; exit 1; }
sleep "$SETTLE"
read -r PEER_RSS PEER_PSS < <(rss_pss "$PEER")
kill "$PEER" 2>/dev/null || true
stop "$PEER_SESSION"

# The web page mode: from the mode chosen in the main window to the web page window shown.
# Sets WEB_US (empty when it did not open within 15 s) and WEB_MAPPED.
web_page_mode() {
  start_dravemo "$1" ""
  sleep 2
  local main="" x y start
  for _ in $(seq 1 100); do
    main=$(xdotool search --onlyvisible --name '^Dravemo$' 2>/dev/null | head -n1 || true)
    [ -n "$main" ] && break
    sleep 0.05
  done
  xdotool windowactivate --sync "$main"
  sleep 0.3
  x=$(xwininfo -id "$main" | awk '/Absolute upper-left X/ { print $4 }')
  y=$(xwininfo -id "$main" | awk '/Absolute upper-left Y/ { print $4 }')
  # The mode list opened with the mouse; the web page mode is its sixth item.
  xdotool mousemove $((x + 80)) $((y + 40)) click 1
  sleep 0.5
  for _ in 1 2 3 4 5; do xdotool key Down; sleep 0.08; done
  start=$(now_us)
  xdotool key Return
  WEB_US=
  for _ in $(seq 1 3000); do
    if [ "$(xdotool search --onlyvisible --name '^Dravemo$' 2>/dev/null | wc -l)" -ge 2 ]; then
      WEB_US=$(($(now_us) - start))
      break
    fi
    sleep 0.005
  done
  WEB_MAPPED=$(mapped "$PID")
  stop "$PID"
}
declare -A WEB
for which in new base; do
  program=$DRAVEMO
  [ "$which" = base ] && program=$BASE
  web_page_mode "$program"
  WEB[$which]=$WEB_US
  if [ "$which" = new ]; then NEW_WEB_MAPPED=$WEB_MAPPED; fi
done

echo "Memory (MiB), each program started with a clean home on one virtual display:"
printf '%-28s %8s %8s %10s %10s  %s\n' program RSS PSS RSS/peer PSS/peer 'heavy parts mapped'
row() { printf '%-28s %8s %8s %10s %10s  %s\n' "$1" "$(mib "$2")" "$(mib "$3")" \
  "$(ratio "$2" "$PEER_RSS")" "$(ratio "$3" "$PEER_PSS")" "${4:-}"; }
row "dravemo at rest" "${REST_RSS[new]}" "${REST_PSS[new]}" "${MAPPED[new]}"
row "dravemo after $CAPTURES PNG" "${CAPT_RSS[new]}" "${CAPT_PSS[new]}" "${CAPT_MAPPED[new]}"
row "base dravemo at rest" "${REST_RSS[base]}" "${REST_PSS[base]}" "${MAPPED[base]}"
row "base dravemo after $CAPTURES PNG" "${CAPT_RSS[base]}" "${CAPT_PSS[base]}" "${CAPT_MAPPED[base]}"
row "flameshot at rest" "$PEER_RSS" "$PEER_PSS"
echo "dravemo at rest against the base revision: RSS x$(ratio "${REST_RSS[new]}" "${REST_RSS[base]}"), PSS x$(ratio "${REST_PSS[new]}" "${REST_PSS[base]}")"
echo
echo "Start-up (ms, median of $ROUNDS):"
printf '%-28s %10s %10s\n' program listening answering
for which in new base; do
  name=dravemo
  [ "$which" = base ] && name="base dravemo"
  printf '%-28s %10.1f %10.1f\n' "$name" \
    "$(awk '{ print $1 / 1000 }' <<<"$(median <"$WORK/listen.$which")")" \
    "$(awk '{ print $1 / 1000 }' <<<"$(median <"$WORK/answer.$which")")"
done
echo "against the base revision: listening x$(ratio "$(median <"$WORK/listen.new")" "$(median <"$WORK/listen.base")"), answering x$(ratio "$(median <"$WORK/answer.new")" "$(median <"$WORK/answer.base")")"
echo
web_ms() { [ -n "$1" ] && awk -v u="$1" 'BEGIN { printf "%.0f ms", u / 1000 }' || echo "not open after 15 s"; }
echo "Web page mode chosen to its window shown: dravemo $(web_ms "${WEB[new]}") (then mapped: $NEW_WEB_MAPPED), base dravemo $(web_ms "${WEB[base]}")"
