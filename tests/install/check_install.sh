#!/usr/bin/env bash
# Installs the build tree into a temporary prefix with `cmake --install` and checks what lands
# there: exactly the expected files, an icon of the right size in every folder, the desktop entry
# and metainfo accepted by their validators and naming one id, the manual page rendered without
# warnings, and the switches of `dravemo --help` in the manual page and the completion alike.
#   check_install.sh <build folder> <version>
set -euo pipefail
build=$1
version=$2
id=org.dravemo.Dravemo

failures=0
fail() {
  echo "FAIL: $*" >&2
  failures=$((failures + 1))
}

prefix=$(mktemp -d)
trap 'rm -rf "$prefix"' EXIT
cmake --install "$build" --prefix "$prefix" >/dev/null

sizes=(16 22 24 32 48 64 128 256)
expected=(
  bin/dravemo
  lib/dravemo/dravemo_webpage.so
  lib/dravemo/dravemo_tesseract.so
  lib/dravemo/dravemo_sound.so
  "share/applications/$id.desktop"
  "share/metainfo/$id.metainfo.xml"
  share/man/man1/dravemo.1
  share/bash-completion/completions/dravemo
  "share/icons/hicolor/scalable/apps/$id.svg"
)
for size in "${sizes[@]}"; do expected+=("share/icons/hicolor/${size}x${size}/apps/$id.png"); done
diff <(printf '%s\n' "${expected[@]}" | sort) <(cd "$prefix" && find . -type f -printf '%P\n' | sort) ||
  fail "the installed files differ from the expected ones (< expected, > installed)"

program=$prefix/bin/dravemo
[ -x "$program" ] || fail "bin/dravemo is not executable"
[ "$("$program" --version)" = "dravemo $version" ] || fail "bin/dravemo --version does not say $version"

for size in "${sizes[@]}"; do
  png=$prefix/share/icons/hicolor/${size}x${size}/apps/$id.png
  got=$(identify -format '%m %wx%h' "$png" 2>&1) || true
  [ "$got" = "PNG ${size}x${size}" ] || fail "the ${size}x${size} icon is $got"
done

desktop=$prefix/share/applications/$id.desktop
# Hints (two main categories are meant) are shown, errors and warnings fail.
report=$(desktop-file-validate "$desktop" 2>&1) || fail "desktop-file-validate failed"
[ -z "$report" ] || echo "$report"
grep -qE '(error|warning):' <<<"$report" && fail "desktop-file-validate complains"
for line in Exec=dravemo "Icon=$id" "Categories=Utility;Graphics;" StartupNotify=true \
    "Exec=dravemo /capture"; do
  grep -qxF "$line" "$desktop" || fail "the desktop entry has no line $line"
done
for key in GenericName Comment; do
  for lang in ko ja ru zh_CN it fr; do
    grep -qE "^$key\[$lang\]=.+" "$desktop" || fail "the desktop entry has no ${key}[$lang]"
  done
done

metainfo=$prefix/share/metainfo/$id.metainfo.xml
appstreamcli validate --no-net "$metainfo" || fail "appstreamcli validate failed"
grep -qF "<id>$id</id>" "$metainfo" || fail "the metainfo's id is not $id"
grep -qF "<launchable type=\"desktop-id\">$id.desktop</launchable>" "$metainfo" ||
  fail "the metainfo does not launch $id.desktop"
grep -qF '<binary>dravemo</binary>' "$metainfo" || fail "the metainfo does not provide dravemo"
newest=$(grep -oE '<release version="[^"]+"' "$metainfo" | head -n1 | cut -d'"' -f2)
[ "$newest" = "$version" ] || fail "the metainfo's newest release is $newest, the program is $version"

page=$prefix/share/man/man1/dravemo.1
warnings=$(LC_ALL=C.UTF-8 MANROFFSEQ='' MANWIDTH=80 man --warnings -E UTF-8 -l -Tutf8 -Z "$page" 2>&1 >/dev/null) ||
  fail "man could not render the page"
[ -z "$warnings" ] || fail "the manual page renders with warnings: $warnings"
rendered=$(LC_ALL=C.UTF-8 MANWIDTH=200 man -l "$page" 2>/dev/null | col -b)
grep -qF "Dravemo $version" <<<"$rendered" || fail "the manual page does not name version $version"

# Every switch the program lists (the lines of its switch table) is documented and completed.
mapfile -t switches < <("$program" --help | grep -E '^  [^ ]' |
  grep -oE '(^|[ (])(/[a-z]+|--?[a-z]+)' | tr -d ' (' | sort -u)
[ "${#switches[@]}" -ge 7 ] || fail "dravemo --help lists only: ${switches[*]}"
completed=$(bash -c 'source "$1"; COMP_WORDS=(dravemo ""); COMP_CWORD=1; _dravemo
  printf "%s\n" "${COMPREPLY[@]}"' _ "$prefix/share/bash-completion/completions/dravemo" | sort -u)
[ "$completed" = "$(printf '%s\n' "${switches[@]}")" ] ||
  fail "the completion offers $(tr '\n' ' ' <<<"$completed"), the program takes ${switches[*]}"
for switch in "${switches[@]}"; do
  grep -qE "(^|[ ,])$switch([ ,]|$)" <<<"$rendered" || fail "the manual page does not describe $switch"
done
# After the first argument nothing is offered: only it counts.
later=$(bash -c 'source "$1"; COMP_WORDS=(dravemo /start ""); COMP_CWORD=2; _dravemo
  echo "${COMPREPLY[*]}"' _ "$prefix/share/bash-completion/completions/dravemo")
[ -z "$later" ] || fail "the completion offers a second argument: $later"

[ "$failures" -eq 0 ] || exit 1
echo "The installed tree is complete and valid."
