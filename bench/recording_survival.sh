#!/usr/bin/env bash
# Dravemo - a desktop screen-capture tool.
# SPDX-License-Identifier: MIT
#
# What a recording keeps and costs in the layout Dravemo writes (a fragmented MP4 with a
# fragment a second, written out fragment by fragment) against an ordinary MP4, and against
# fragments that each start with a key frame (a key frame every second), all made by ffmpeg's
# own x11grab in one run on a private 1280x800 virtual display: the file size of a 60 s
# recording of a desktop with a ticking clock and of a moving test picture, and the seconds of
# video that play after a kill -9 at 3 s and at 30 s.
# Prints figures and ratios; no thresholds.
#
#   bench/recording_survival.sh
set -euo pipefail

source "$(dirname "${BASH_SOURCE[0]}")/../scripts/lib/common.sh"
source "$DRAVEMO_ROOT/bench/lib/pictures.sh"
source "$DRAVEMO_ROOT/scripts/lib/display.sh"

ensure_packages ffmpeg imagemagick xvfb openbox x11-utils x11-xserver-utils x11-apps

WORK=$(mktemp -d)
cleanup() {
  [ -n "${CLOCK:-}" ] && kill "$CLOCK" 2>/dev/null
  stop_virtual_display
  rm -rf "$WORK"
}
trap cleanup EXIT

CODEC=(-c:v libx264 -preset ultrafast -r 30 -tune zerolatency -crf 25 -pix_fmt yuv420p
       -vf "scale=trunc(iw/2)*2:trunc(ih/2)*2")
ORDINARY=()
PLAYABLE=(-movflags +empty_moov+default_base_moof -frag_duration 1000000 -flush_packets 1)
KEYFRAMED=(-g 30 -movflags +frag_keyframe+empty_moov+default_base_moof -flush_packets 1)

start_virtual_display 1280x800x24
make_desktop 1280x800 "$WORK/desktop.png"
display -window root "$WORK/desktop.png" || true
xclock -update 1 -geometry 200x200+1000+40 & CLOCK=$!
sleep 1

# record NAME SECONDS INPUT... -- LAYOUT...: records for SECONDS and ends with q.
record() {
  local name=$1 seconds=$2; shift 2
  local input=() layout=()
  while [ "$1" != "--" ]; do input+=("$1"); shift; done; shift
  layout=("$@")
  ffmpeg -hide_banner -loglevel error -nostats "${input[@]}" "${CODEC[@]}" "${layout[@]}" -t "$seconds" \
    -y "$WORK/$name.mp4" </dev/null
}
duration() { ffprobe -v error -show_entries format=duration -of default=nw=1:nk=1 "$1" 2>/dev/null || echo 0; }
size() { stat -c %s "$1"; }

DESKTOP=(-f x11grab -framerate 30 -video_size 1280x800 -i "$DISPLAY.0+0,0")
MOVING=(-re -f lavfi -i testsrc2=size=1280x800:rate=30)

echo "== 60 s recordings: ordinary MP4 against the playable-at-every-moment layout"
for input in DESKTOP MOVING; do
  declare -n args=$input
  record "$input-ordinary" 60 "${args[@]}" -- "${ORDINARY[@]}" & a=$!
  record "$input-playable" 60 "${args[@]}" -- "${PLAYABLE[@]}" & b=$!
  record "$input-keyframed" 60 "${args[@]}" -- "${KEYFRAMED[@]}" & c=$!
  wait $a $b $c
  # What a normal stop leaves: the fragments copied into one ordinary index.
  ffmpeg -v error -i "$WORK/$input-playable.mp4" -map 0 -c copy -f mp4 -y "$WORK/$input-indexed.mp4"
  o=$(size "$WORK/$input-ordinary.mp4") p=$(size "$WORK/$input-playable.mp4")
  i=$(size "$WORK/$input-indexed.mp4") k=$(size "$WORK/$input-keyframed.mp4")
  printf '%-8s ordinary %9d B | fragmented %9d B (x%.3f), finished with one index %9d B (x%.3f) | key frame each second %9d B (x%.3f)\n' \
    "$input" "$o" "$p" "$(bc -l <<<"$p/$o")" "$i" "$(bc -l <<<"$i/$o")" "$k" "$(bc -l <<<"$k/$o")"
done

echo "== kill -9 of the encoder: seconds of video that still play"
for at in 3 30; do
  ffmpeg -hide_banner -loglevel error -nostats "${DESKTOP[@]}" "${CODEC[@]}" "${PLAYABLE[@]}" \
    -y "$WORK/killed-$at.mp4" </dev/null &
  pid=$!
  sleep "$at"
  kill -9 "$pid"; wait "$pid" 2>/dev/null || true
  ordinary_left=$(duration "$WORK/killed-$at.mp4")
  printf 'killed at %2d s: %s s play (the ordinary layout: none, it has no index until the end)\n' \
    "$at" "$ordinary_left"
done
