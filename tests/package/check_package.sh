#!/usr/bin/env bash
# Makes the Debian package of this build tree, installs it on the machine with apt-get, checks
# its dependencies and files, runs the installed program on a virtual display with a clean home
# folder, captures through `dravemo /capture` and checks the PNG, then removes the package
# again. The removal runs however the test ends (a failed step, Ctrl+C, a stop by ctest); every
# step is bounded in time so that the test ends, and cleans up, within its ctest limit.
# Skipped (exit 77) when not run as root, or when a dravemo package is already on the machine:
# that one is left alone.
#   check_package.sh <build folder> <version>
set -euo pipefail
build=$1
version=$2
DRAVEMO_ROOT=$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)
source "$DRAVEMO_ROOT/scripts/lib/display.sh"
id=org.dravemo.Dravemo

if [ "$(id -u)" -ne 0 ]; then
  echo "SKIP: installing a package needs root"
  exit 77
fi
package_state() { dpkg-query -W -f='${db:Status-Status}' dravemo 2>/dev/null || true; }
state=$(package_state)
if [ -n "$state" ] && [ "$state" != not-installed ]; then
  echo "SKIP: a dravemo package is on this machine already ($state); it is left alone"
  exit 77
fi

failures=0
fail() {
  echo "FAIL: $*" >&2
  failures=$((failures + 1))
}

work=$(mktemp -d)
# apt reads the package as its own unprivileged user.
chmod 755 "$work"
installed=
program_pid=
owned_files=()
cleanup() {
  local status=$?
  set +e
  if [ -n "$program_pid" ]; then
    kill -9 "$program_pid" 2>/dev/null
    wait "$program_pid" 2>/dev/null
  fi
  stop_virtual_display
  if [ -n "$installed" ]; then
    DEBIAN_FRONTEND=noninteractive timeout 300 apt-get purge -y -qq -o DPkg::Lock::Timeout=120 dravemo >/dev/null ||
      timeout 120 dpkg --purge dravemo >/dev/null
    state=$(package_state)
    if [ -n "$state" ] && [ "$state" != not-installed ]; then
      echo "FAIL: the package could not be removed (state $state)" >&2
      status=1
    fi
    for file in "${owned_files[@]}"; do
      if [ -f "$file" ]; then
        echo "FAIL: $file is left after the removal" >&2
        status=1
      fi
    done
  fi
  rm -rf "$work"
  exit "$status"
}
trap cleanup EXIT
trap 'exit 130' INT TERM

# The package, from this build tree's install rules and CPack settings.
timeout 300 cpack --config "$build/CPackConfig.cmake" -B "$work" >"$work/cpack.log" 2>&1 ||
  { cat "$work/cpack.log"; exit 1; }
deb=$(find "$work" -maxdepth 1 -name "dravemo_${version}_*.deb" | head -n1)
[ -n "$deb" ] || { cat "$work/cpack.log"; echo "FAIL: cpack made no dravemo_${version} package" >&2; exit 1; }

depends=$(dpkg-deb -f "$deb" Depends)
recommends=$(dpkg-deb -f "$deb" Recommends)
echo "Depends: $depends"
echo "Recommends: $recommends"
names() { tr ',' '\n' <<<"$1" | sed -E 's/^ *([^ ]+).*/\1/' | sort -u; }
# What the program runs and loads by itself, and two packages only the libraries it links bring.
for need in ffmpeg tesseract-ocr-eng xdg-utils qt6-qpa-plugins libwebp7 libqt6webenginecore6-bin libqt6core6; do
  names "$depends" | grep -qxF "$need" || fail "the package does not depend on $need"
done
[ "$(names "$recommends")" = "$(printf '%s\n' tesseract-ocr-{chi-sim,fra,ita,jpn,kor,rus})" ] ||
  fail "the package recommends $recommends"

# The machine is left as it was only if installing brings nothing but the package: every
# dependency comes from the project's package lists (scripts/lib/common.sh).
brought=$(apt-get install -s --no-install-recommends "$deb" 2>/dev/null | awk '/^Inst /{print $2}' | grep -vx dravemo || true)
if [ -n "$brought" ]; then
  echo "FAIL: installing the package would also install: $(tr '\n' ' ' <<<"$brought"); add them to scripts/lib/common.sh" >&2
  exit 1
fi
installed=yes
DEBIAN_FRONTEND=noninteractive timeout 300 apt-get install -y -qq --no-install-recommends \
  -o DPkg::Lock::Timeout=120 "$deb" >"$work/apt.log" 2>&1 || { cat "$work/apt.log"; exit 1; }
[ "$(dpkg-query -W -f='${Status}' dravemo)" = "install ok installed" ] || { echo "FAIL: not installed" >&2; exit 1; }
mapfile -t owned_files < <(dpkg -L dravemo | while read -r f; do [ -f "$f" ] && echo "$f"; done)
for file in /usr/bin/dravemo "/usr/share/applications/$id.desktop" "/usr/share/metainfo/$id.metainfo.xml" \
    /usr/share/man/man1/dravemo.1 /usr/share/bash-completion/completions/dravemo \
    "/usr/share/icons/hicolor/scalable/apps/$id.svg" "/usr/share/icons/hicolor/48x48/apps/$id.png"; do
  printf '%s\n' "${owned_files[@]}" | grep -qxF "$file" || fail "the package does not install $file"
done

# The installed program, found on PATH, with a clean home folder on a display of its own.
home=$work/home
runtime=$work/runtime
mkdir -p "$home"
mkdir -m 700 "$runtime"
start_virtual_display 1024x768x24
xsetroot -solid '#2d6cdf'
installed_dravemo() {
  env -i PATH=/usr/bin:/bin HOME="$home" XDG_RUNTIME_DIR="$runtime" DISPLAY="$DISPLAY" \
    QT_QPA_PLATFORM=xcb LANG=C.UTF-8 DRAVEMO_ANNOUNCE_URL= DRAVEMO_UPLOAD_HOST=http://127.0.0.1:9 \
    ASAN_OPTIONS="${ASAN_OPTIONS:-}" UBSAN_OPTIONS="${UBSAN_OPTIONS:-}" dravemo "$@"
}
shown=$(installed_dravemo --version) || true
[ "$shown" = "dravemo $version" ] || fail "the installed dravemo --version says: $shown"

# /inst: the first start, shown, and starting with the login session from now on.
installed_dravemo /inst >"$work/dravemo.log" 2>&1 &
program_pid=$!
for _ in $(seq 1 600); do
  DISPLAY=$DISPLAY xdotool search --onlyvisible --name '^Dravemo$' >/dev/null 2>&1 && break
  kill -0 "$program_pid" 2>/dev/null || break
  sleep 0.1
done
window=$(xdotool search --onlyvisible --name '^Dravemo$' 2>/dev/null | head -n1) || true
if [ -z "$window" ]; then
  cat "$work/dravemo.log"
  echo "FAIL: the installed program showed no window within 60 s" >&2
  exit 1
fi
# Desktops match the window to its launcher (and icon) by the class the entry names.
class=$(sed -n 's/^StartupWMClass=//p' "/usr/share/applications/$id.desktop")
xprop -id "$window" WM_CLASS | grep -qF "\"$class\"" ||
  fail "the window's $(xprop -id "$window" WM_CLASS) does not name the entry's StartupWMClass $class"
entry=$home/.config/autostart/Dravemo.desktop
grep -qxF 'Exec=dravemo /start' "$entry" 2>/dev/null ||
  fail "the login entry of the installed program is not 'Exec=dravemo /start': $(grep '^Exec=' "$entry" 2>&1)"

code=0
timeout 60 env -i PATH=/usr/bin:/bin HOME="$home" XDG_RUNTIME_DIR="$runtime" \
  ASAN_OPTIONS="${ASAN_OPTIONS:-}" dravemo /capture || code=$?
[ "$code" -eq 0 ] || fail "dravemo /capture exited with $code"
png=$home/Desktop/D-001.png
if [ -f "$png" ]; then
  format=$(identify -format '%m %wx%h' "$png" 2>&1) || true
  [ "$format" = "PNG 1024x768" ] || fail "the capture is $format, not a PNG of the whole 1024x768 screen"
  # A corner away from the centred window shows the desktop's colour.
  corner=$(convert "$png" -format '%[hex:p{3,3}]' info: 2>&1) || true
  [ "${corner:0:6}" = 2D6CDF ] || fail "the capture's corner is $corner, the desktop is 2D6CDF"
  echo "Captured: $png ($format, corner #${corner:0:6})"
else
  fail "no capture in $home/Desktop: $(ls -A "$home/Desktop" 2>&1)"
fi

installed_dravemo /uninst || true
for _ in $(seq 1 200); do
  kill -0 "$program_pid" 2>/dev/null || break
  sleep 0.1
done
if kill -0 "$program_pid" 2>/dev/null; then
  fail "the installed program did not quit on /uninst within 20 s"
else
  wait "$program_pid" || fail "the installed program exited with $?"
  program_pid=
fi

[ "$failures" -eq 0 ] || exit 1
echo "The package installs, captures and is removed again."
