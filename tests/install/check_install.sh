#!/usr/bin/env bash
# Installs the build under a throw-away prefix and checks what a desktop reads from it: exactly
# the expected files, a valid desktop entry and AppStream file that agree on the identity, icons
# of the size their folder names, the installed program's --version, a manual page that man
# reads without a warning and that documents every option --help lists, and a machine-readable
# copyright file that agrees with the AppStream file's licence.
set -euo pipefail
build=$(realpath "$1")
here=$(dirname "$(realpath "$0")")
prefix=$(mktemp -d)
trap 'rm -rf "$prefix"' EXIT
fail() { echo "install: $*" >&2; exit 1; }

cmake --install "$build" --prefix "$prefix" >/dev/null
diff <(sort "$here/installed_files.txt") <(cd "$prefix" && find . -type f -printf '%P\n' | sort) ||
  fail "the installed files differ from installed_files.txt (< expected, > installed)"

entry="$prefix/share/applications/net.palandrix.Tessellon.desktop"
desktop-file-validate "$entry" || fail "desktop-file-validate rejected the desktop entry"
appstreamcli validate --no-net "$prefix/share/metainfo/net.palandrix.Tessellon.metainfo.xml" ||
  fail "appstreamcli rejected the metainfo file"
field() { sed -n "s/^$1=//p" "$entry"; }
[ "$(field Icon)" = net.palandrix.Tessellon ] || fail "Icon is '$(field Icon)'"
[ -n "$(field 'Name\[zh_CN\]')" ] && [ -n "$(field 'Comment\[zh_CN\]')" ] ||
  fail "no Simplified Chinese name or comment"
[ "$(field Exec)" = tessellon ] || fail "Exec is '$(field Exec)'"
grep -q '<release version="'"$("$prefix/bin/tessellon" --version | cut -d' ' -f2)"'"' \
  "$prefix/share/metainfo/net.palandrix.Tessellon.metainfo.xml" ||
  fail "the metainfo has no release of the program's version"

manual="$prefix/share/man/man1/tessellon.1.gz"
gzip -t "$manual" || fail "the manual page is not gzipped"
warnings=$(zcat "$manual" | groff -man -Tutf8 -ww -z 2>&1) || fail "groff failed on the manual page"
[ -z "$warnings" ] || fail "the manual page has warnings: $warnings"
page=$(zcat "$manual" | groff -man -Tascii -P-cbu 2>/dev/null)
for option in $("$prefix/bin/tessellon" --help | grep -oE -- '--[a-z-]+' | sort -u); do
  grep -qF -- "$option" <<<"$page" || fail "the manual page does not document $option"
done
grep -qF "Tessellon $("$prefix/bin/tessellon" --version | cut -d' ' -f2)" <<<"$page" ||
  fail "the manual page names another version"
licence=$(sed -n 's|.*<project_license>\(.*\)</project_license>.*|\1|p' \
  "$prefix/share/metainfo/net.palandrix.Tessellon.metainfo.xml")
python3 "$here/check_copyright.py" "$prefix/share/doc/tessellon/copyright" Tessellon "$licence" ||
  fail "the copyright file is not in the machine-readable format"

# Each PNG is square at the size its folder names (bytes 16-23 of a PNG: width, height).
for png in "$prefix"/share/icons/hicolor/*x*/apps/*.png; do
  size=$(basename "$(dirname "$(dirname "$png")")")
  read -r width height < <(od -An -tu1 -j16 -N8 "$png" |
    awk '{print $1*16777216+$2*65536+$3*256+$4, $5*16777216+$6*65536+$7*256+$8}')
  [ "${width}x${height}" = "$size" ] || fail "$png is ${width}x${height}"
done
echo "install: $(wc -l <"$here/installed_files.txt") files, desktop entry and metainfo valid, icons sized, manual and copyright"
