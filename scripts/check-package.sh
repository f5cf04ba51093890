#!/usr/bin/env bash
# Builds the Debian package and checks it the way a user's machine and Debian's tools see it:
# its control data and file list, lintian, the desktop entry and AppStream validators, and the
# packaged program itself, unpacked into a temporary folder (nothing is installed).
set -euo pipefail
cd "$(dirname "$0")/.."
BUILD_DIR=${BUILD_DIR:-build}

bash scripts/install-deps.sh --checks
make package BUILD_DIR="$BUILD_DIR"

shopt -s nullglob
debs=("$BUILD_DIR"/pagewick_*.deb)
if [ ${#debs[@]} -ne 1 ]; then
  echo "check-package: expected one package in $BUILD_DIR, found ${#debs[@]}" >&2
  exit 1
fi
deb=${debs[0]}
fail() { echo "check-package: $*" >&2; exit 1; }

echo "== dpkg-deb --info $deb"
info=$(dpkg-deb --info "$deb")
echo "$info"
field() { dpkg-deb --field "$deb" "$1"; }
[ "$(field Package)" = pagewick ] || fail "package name is not pagewick"
[ "$(field Section)" = editors ] || fail "section is not editors"
[ -n "$(field Maintainer)" ] || fail "no maintainer"
# The editing engine is built into the program (third_party/qscintilla, with its long-line
# layout); a dependency on the system's copy would mean the program links that one instead.
case "$(field Depends)" in *libqscintilla2*) fail "Depends names the system QScintilla" ;; esac
field Description | grep -q '编辑器' || fail "Description has no Chinese text"

echo "== dpkg-deb --contents $deb"
contents=$(dpkg-deb --contents "$deb")
echo "$contents"
for path in \
  ./usr/bin/pagewick \
  ./usr/share/pagewick/help.html \
  ./usr/share/applications/pagewick.desktop \
  ./usr/share/metainfo/io.github.pagewick.Pagewick.metainfo.xml \
  ./usr/share/icons/hicolor/scalable/apps/pagewick.svg \
  ./usr/share/man/man1/pagewick.1.gz \
  ./usr/share/doc/pagewick/copyright \
  ./usr/share/doc/pagewick/changelog.gz; do
  grep -qE " ${path//./\\.}\$" <<<"$contents" || fail "$path is not in the package"
done
# The live preview's engine, loaded by the program from lib/pagewick/plugins beside its bin.
grep -qE ' \./usr/lib/pagewick/plugins/pagewick-preview\.so$' <<<"$contents" ||
  fail "the preview plugin is not in ./usr/lib/pagewick/plugins"
field Depends | grep -q 'libqt6webenginewidgets6' || fail "Depends lacks the browser engine"

echo "== lintian"
lintian --fail-on error --display-level '>=pedantic' --tag-display-limit 0 "$deb"

root=$(mktemp -d)
trap 'rm -rf "$root"' EXIT
dpkg-deb --extract "$deb" "$root"

echo "== desktop-file-validate"
desktop-file-validate "$root/usr/share/applications/pagewick.desktop"
echo "== appstreamcli validate --no-net"
appstreamcli validate --no-net "$root/usr/share/metainfo/io.github.pagewick.Pagewick.metainfo.xml"

echo "== the packaged program"
version=$(field Version)
[ "$("$root/usr/bin/pagewick" --version)" = "Pagewick $version" ] ||
  fail "pagewick --version does not say $version"
# An installed program must not lean on the tree it was built in.
for tree in "$(pwd -P)" "$(cd "$BUILD_DIR" && pwd -P)"; do
  for file in "$root/usr/bin/pagewick" "$root/usr/lib/pagewick/plugins/pagewick-preview.so"; do
    ! grep -qF "$tree" "$file" || fail "$file holds the path $tree"
  done
done
# It starts and keeps running with a page to open (the timeout ends it).
printf '<html></html>\r\n' >"$root/page.html"
set +e
QT_QPA_PLATFORM=offscreen timeout 5 "$root/usr/bin/pagewick" "$root/page.html" >/dev/null 2>&1
status=$?
set -e
[ $status -eq 124 ] || fail "the packaged program ended with status $status instead of running"

echo "== apt resolves the dependencies"
apt-get install --simulate "$(realpath "$deb")" >/dev/null

echo "check-package: $deb is good"
