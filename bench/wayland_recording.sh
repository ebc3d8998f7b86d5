#!/usr/bin/env bash
# Dravemo - a desktop screen-capture tool.
# SPDX-License-Identifier: MIT
#
# Recording in a Wayland session, where the frames come from the desktop's screen stream, in one
# run on headless GNOME Shell (the one desktop here whose monitor screen cast delivers
# shared-memory buffers) with a 1920x1080 monitor showing the test pattern, started as the tests
# start it (as an unprivileged account):
#  1. one frame's copy out of the newest stream frame into the recording frame plus its
#     hand-over to the frame feed, for a 1280x720 region and the whole 1920x1080 monitor, and
#     what LatestFrame::Store (the stream's thread) costs for each buffer at those sizes:
#     median, p99 and max in ms;
#  2. ten seconds of recording that region and ten of the whole monitor as the recorder feeds
#     them, with the real ffmpeg and the program's own encoder command line: frames written
#     against frames due, repeated and replaced, and the CPU seconds of each side;
#  3. the real dravemo binary recording the full screen for ten seconds there and in an X11
#     session (Xvfb 1920x1080 showing the same pattern, where the encoder grabs the screen
#     itself). CPU time is read from /proc/PID/stat, not measured in-process: dravemo's before
#     the start command and once the video is finished, the recording ffmpeg's polled until it
#     ends; both are printed apart and together, with the GNOME / X11 ratios. Dravemo alone
#     costs next to nothing on X11 (the grab is the encoder's), so the CPU goal is read against
#     Dravemo and its encoder together; the desktop's programs that serve the screen (GNOME
#     Shell and PipeWire; Xvfb) are shown too.
# The per-frame times come by the wall clock and on the CPU: on a busy machine the wall clock's
# tail holds the waits for a core. The machine's load averages are printed with them.
# Prints the figures with the goals next to them; no thresholds.
#
#   bench/wayland_recording.sh            Release build in build-rel (configured and built here)
#   DRAVEMO_BUILD=dir bench/...           another build folder holding the programs
set -euo pipefail

source "$(dirname "${BASH_SOURCE[0]}")/../scripts/lib/common.sh"
source "$DRAVEMO_ROOT/bench/lib/release.sh"

ensure_packages "${BUILD_PACKAGES[@]}" "${TEST_PACKAGES[@]}"
release_build wayland_recording_bench
BENCH=$(built_program wayland_recording_bench)
"$BENCH"
