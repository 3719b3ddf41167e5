#!/usr/bin/env bash
# check_package.sh CPACK BUILD_DIR VERSION: builds the Debian package of the build tree BUILD_DIR
# into a temporary directory and checks it: its control data, that it holds the program's files
# and nothing else, and that its binary, unpacked into an empty root, runs there. Exits 77 (a
# skip) with the reason when the Debian tools it needs are missing.
set -euo pipefail
cpack=$1 build=$2 version=$3

for tool in dpkg-deb:dpkg dpkg-shlibdeps:dpkg-dev; do
  if ! command -v "${tool%%:*}" >/dev/null; then
    echo "SKIPPED: ${tool%%:*} is not installed (the package ${tool##*:} has it; scripts/deps.sh installs it)"
    exit 77
  fi
done

tmp=$(mktemp -d /tmp/pelorus_package_XXXXXX)
trap 'rm -rf "$tmp"' EXIT
failures=0
fail() { echo "FAILED: $*"; failures=$((failures + 1)); }

if ! "$cpack" -G DEB --config "$build/CPackConfig.cmake" -B "$tmp/out" >"$tmp/cpack.log" 2>&1; then
  cat "$tmp/cpack.log"
  echo "FAILED: cpack could not build the package"
  exit 1
fi
debs=("$tmp"/out/*.deb)
[ ${#debs[@]} -eq 1 ] || { echo "FAILED: cpack made ${#debs[@]} packages: ${debs[*]}"; exit 1; }
deb=${debs[0]}
arch=$(dpkg --print-architecture)
[ "$(basename "$deb")" = "pelorus_${version}_${arch}.deb" ] || fail "the package's file is $(basename "$deb")"

# Control data.
field() { dpkg-deb -f "$deb" "$1"; }
expect_field() { [ "$(field "$1")" = "$2" ] || fail "$1 is '$(field "$1")', not '$2'"; }
expect_field Package pelorus
expect_field Version "$version"
expect_field Architecture "$arch"
expect_field Section x11
[ -n "$(field Maintainer)" ] || fail "no Maintainer"
# Texts are taken whole before they are looked at: a reader that stops early (head, grep -q)
# would end the writer with SIGPIPE, which pipefail counts as a failure.
summary=$(field Description)
summary=${summary%%$'\n'*}
[[ $summary == *'desktop menu bar'* ]] || fail "Description is '$summary'"
depends=$(field Depends)
# The libraries the binary links, as dpkg-shlibdeps names their packages (a name is followed by
# a version or ends the entry).
for lib in libc6 libcairo2 libpango-1.0-0 libfontconfig1 libxcb1 libxkbcommon-x11-0 libcups2 libssl3; do
  grep -Eq "(^|, )$lib( |,|$)" <<<"$depends" || fail "Depends has no $lib: $depends"
done
recommends=$(field Recommends)
for pkg in cups fonts-dejavu-core fonts-liberation xdg-utils x-terminal-emulator; do
  grep -Eq "(^|, | \| )$pkg( |,|$)" <<<"$recommends" || fail "Recommends has no $pkg: $recommends"
done
[ "$(dpkg-deb --ctrl-tarfile "$deb" | tar -xOf - ./conffiles)" = /etc/xdg/autostart/pelorus.desktop ] ||
  fail "the autostart entry is not a conffile"

# The files, exactly: the program, its manual page, the two desktop entries and the examples
# (no test program, benchmark or fuzz target).
expected="./etc/xdg/autostart/pelorus.desktop
./usr/bin/pelorus
./usr/share/applications/pelorus.desktop
./usr/share/man/man1/pelorus.1.gz
./usr/share/pelorus/PELORUS2.INI
./usr/share/pelorus/system.conf"
files=$(dpkg-deb --fsys-tarfile "$deb" | tar -tvf - | awk '$1 !~ /^d/ {print $NF}' | sort)
[ "$files" = "$expected" ] || fail "the package's files are:
$files
instead of:
$expected"

# Unpacked into an empty root, the binary runs there, and the files are what they say.
dpkg-deb -x "$deb" "$tmp/root"
root=$tmp/root
out=$(env -i PATH=/usr/bin:/bin "$root/usr/bin/pelorus" --version 2>&1) || fail "pelorus --version failed: $out"
[ "$out" = "Pelorus $version" ] || fail "pelorus --version says '$out'"
help=$(env -i PATH=/usr/bin:/bin "$root/usr/bin/pelorus" --help 2>&1) || fail "pelorus --help failed: $help"
grep -q '^Usage: pelorus' <<<"$help" || fail "pelorus --help says: $help"
[ -x "$root/usr/bin/pelorus" ] || fail "the binary is not executable"
for entry in "$root/etc/xdg/autostart/pelorus.desktop" "$root/usr/share/applications/pelorus.desktop"; do
  grep -qx 'Exec=pelorus' "$entry" || fail "$entry does not run pelorus"
  grep -qx 'Type=Application' "$entry" || fail "$entry is no application entry"
done
grep -q '^# Pelorus 2.05' "$root/usr/share/pelorus/PELORUS2.INI" || fail "the example configuration has no header"
manual=$(zcat "$root/usr/share/man/man1/pelorus.1.gz")
grep -q '^\.TH PELORUS 1' <<<"$manual" || fail "the manual page has no title"
# The manual page renders without a warning, where man is there to say.
if command -v man >/dev/null; then
  warnings=$(MANWIDTH=80 man --warnings -l "$root/usr/share/man/man1/pelorus.1.gz" 2>&1 >/dev/null) || true
  [ -z "$warnings" ] || fail "the manual page has warnings: $warnings"
fi

if ((failures)); then
  echo "$failures checks failed"
  exit 1
fi
echo "pelorus_${version}_${arch}.deb: control data, $(wc -l <<<"$files") files and the unpacked binary are right"
