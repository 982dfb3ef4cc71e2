#!/usr/bin/env bash
# Makes the Debian package with cpack and checks its control fields and file list (the program
# alone, without tessellon-web, with its copyright and manual page). With
# TESSELLON_PACKAGE_INSTALL=1 (set by CI; it needs root or sudo and changes the machine) it also
# installs the package with apt-get, passes the desktop smoke test with the installed program and
# removes the package again. The package has no maintainer scripts, so removing it runs nothing
# that could reach a user's data folder.
set -euo pipefail
build=$(realpath "$1")
here=$(dirname "$(realpath "$0")")
out=$(mktemp -d)
trap 'rm -rf "$out"' EXIT
fail() { echo "package: $*" >&2; exit 1; }

cpack --config "$build/CPackConfig.cmake" -B "$out" >"$out/cpack.log" 2>&1 ||
  { cat "$out/cpack.log" >&2; fail "cpack failed"; }
debs=("$out"/tessellon_*.deb)
[ "${#debs[@]}" -eq 1 ] && [ -f "${debs[0]}" ] || fail "cpack made no single tessellon_*.deb"
deb=${debs[0]}

field() { dpkg-deb -f "$deb" "$1"; }
version=$("$build/tessellon" --version | cut -d' ' -f2)
[ "$(field Package)" = tessellon ] || fail "Package is '$(field Package)'"
[ "$(field Version)" = "$version" ] || fail "Version is '$(field Version)', want $version"
[ "$(field Architecture)" = "$(dpkg --print-architecture)" ] || fail "Architecture is '$(field Architecture)'"
# Read from the binaries by dpkg-shlibdeps: every library they link, each with its lowest version.
depends=$(field Depends)
for library in libgtk-3-0 libwebkit2gtk-4.1-0 libsqlite3-0 libsecret-1-0 libcurl4 libsoup-3.0-0 \
  libc6 libstdc++6; do
  [[ ", $depends" == *", $library (>= "* ]] || fail "Depends lacks $library: $depends"
done
# No maintainer scripts: installing and removing runs nothing that could touch a user's data.
control=$(dpkg-deb --ctrl-tarfile "$deb" | tar -t | sed 's|^\./||' | grep -v '^$' | sort | tr '\n' ' ')
[ "$control" = "control md5sums " ] || fail "control members: $control"
diff <(sed 's|^|usr/|' "$here/installed_files.txt" | sort) \
  <(dpkg-deb -c "$deb" | awk '$1 !~ /^d/ {print $6}' | sed 's|^\./||' | sort) ||
  fail "the package's files differ from installed_files.txt (< expected, > packaged)"
# Debian's places for the copyright and the manual, readable by all and owned by root.
listing=$(dpkg-deb -c "$deb")
for file in usr/share/doc/tessellon/copyright usr/share/man/man1/tessellon.1.gz; do
  grep -qE "^-rw-r--r-- root/root .* \./$file\$" <<<"$listing" ||
    fail "$file is not a root-owned file readable by all"
done

if [ "${TESSELLON_PACKAGE_INSTALL:-0}" = 1 ]; then
  as_root=(); [ "$(id -u)" -eq 0 ] || as_root=(sudo)
  ! dpkg-query -W tessellon >/dev/null 2>&1 || fail "tessellon is installed already; not replacing it"
  DEBIAN_FRONTEND=noninteractive "${as_root[@]}" apt-get install -y -q "$deb" >"$out/apt.log" 2>&1 ||
    { cat "$out/apt.log" >&2; fail "apt-get install failed"; }
  smoke_status=0
  bash "$here/../desktop/smoke.sh" /usr/bin/tessellon /usr/share/applications/net.palandrix.Tessellon.desktop ||
    smoke_status=$?
  DEBIAN_FRONTEND=noninteractive "${as_root[@]}" apt-get purge -y -q tessellon >>"$out/apt.log" 2>&1 ||
    fail "apt-get purge failed"
  [ "$smoke_status" -eq 0 ] || fail "the installed program failed the smoke test"
  [ ! -e /usr/bin/tessellon ] || fail "/usr/bin/tessellon is still there after removal"
  echo "package: installed with apt-get, smoke test passed from /usr/bin, removed"
fi
echo "package: $(basename "$deb"), $(du -k "$deb" | cut -f1) KiB, Depends: $depends"
