#!/usr/bin/env bash
# Imports the editing engine into third_party/qscintilla from a QScintilla release tarball: the
# files the program builds (KEPT below), then our changes to them (pagewick.patch) on top.
# Files that come out the same as the tree's are not touched, so running it again changes
# nothing and rebuilds nothing.
set -euo pipefail

usage() {
  cat <<'EOF'
Usage: scripts/update-engine.sh [--pristine | --refresh-patch] TARBALL

TARBALL is the orig tarball of Debian's qscintilla2 source package,
qscintilla2_<version>.orig.tar.gz; where deb-src is configured in the apt sources,
`apt-get source --download-only qscintilla2` fetches it into the current folder.

  (no option)       copy the release's kept files into third_party/qscintilla and apply
                    third_party/qscintilla/pagewick.patch to them
  --pristine        copy the release's kept files unchanged (no patch)
  --refresh-patch   change nothing in the engine: write pagewick.patch anew from how the
                    tree's kept files differ from the release (after editing the engine)

CMakeLists.txt, README.md and pagewick.patch in that folder are ours; the import leaves them
alone. The tree is changed only once the whole import, patch included, has succeeded.
EOF
}

# What the program builds of the release (paths inside the release and inside
# third_party/qscintilla): the Qt wrapper without the printer, API-file and unused lexer classes,
# the Scintilla core and lexer library, and the lexers Catalogue.cpp links.
KEPT=(
  LICENSE
  scintilla/include/{ILexer.h,ILoader.h,License.txt,Platform.h,SciLexer.h,Sci_Position.h}
  scintilla/include/{Scintilla.h,Scintilla.iface,ScintillaWidget.h}
  scintilla/lexers/{LexCSS.cpp,LexHTML.cpp,LexNull.cpp}
  scintilla/lexlib/{Accessor,CharacterCategory,CharacterSet,DefaultLexer,LexerBase}.{cpp,h}
  scintilla/lexlib/{LexerModule,LexerNoExceptions,LexerSimple,PropSetSimple}.{cpp,h}
  scintilla/lexlib/{StyleContext,WordList}.{cpp,h}
  scintilla/lexlib/{LexAccessor.h,License.txt,OptionSet.h,SparseState.h,StringCopy.h,SubStyles.h}
  scintilla/src/{AutoComplete,CallTip,CaseConvert,CaseFolder,Catalogue,CellBuffer}.{cpp,h}
  scintilla/src/{CharClassify,ContractionState,DBCS,Decoration,Document,EditModel}.{cpp,h}
  scintilla/src/{EditView,Editor,ExternalLexer,Indicator,KeyMap,LineMarker,MarginView}.{cpp,h}
  scintilla/src/{PerLine,PositionCache,RESearch,RunStyles,ScintillaBase,Selection}.{cpp,h}
  scintilla/src/{Style,UniConversion,ViewStyle,XPM}.{cpp,h}
  scintilla/src/{ElapsedPeriod.h,FontQuality.h,IntegerRectangle.h,License.txt,Partitioning.h}
  scintilla/src/{Position.h,SparseVector.h,SplitVector.h,UniqueString.h}
  src/{InputMethod.cpp,PlatQt.cpp}
  src/{ListBoxQt,SciAccessibility,SciClasses,ScintillaQt}.{cpp,h}
  src/{qsciabstractapis,qscicommand,qscicommandset,qscidocument,qscilexer,qscilexercpp}.cpp
  src/{qscilexercss,qscilexerhtml,qscilexerjavascript,qscilexerpython,qscimacro}.cpp
  src/{qsciscintilla,qsciscintillabase,qscistyle,qscistyledtext}.cpp
  src/Qsci/{qsciabstractapis,qscicommand,qscicommandset,qscidocument,qsciglobal,qscilexer}.h
  src/Qsci/{qscilexercpp,qscilexercss,qscilexerhtml,qscilexerjavascript,qscilexerpython}.h
  src/Qsci/{qscimacro,qsciscintilla,qsciscintillabase,qscistyle,qscistyledtext}.h
)
# Ours, never written by an import.
OURS=(CMakeLists.txt README.md pagewick.patch)

say() { echo "update-engine: $*"; }
fail() {
  echo "update-engine: $*" >&2
  exit 1
}

mode=apply
case "${1:-}" in
  --pristine) mode=pristine; shift ;;
  --refresh-patch) mode=refresh; shift ;;
  -h | --help) usage; exit 0 ;;
  -*) usage >&2; exit 2 ;;
esac
if [ $# -ne 1 ]; then
  usage >&2
  exit 2
fi
[ -f "$1" ] || fail "no such tarball: $1"
tarball=$(realpath -- "$1")
cd "$(dirname "$0")/.."
dest=third_party/qscintilla
patch_file=$dest/pagewick.patch
[ -f "$dest/CMakeLists.txt" ] || fail "$dest/CMakeLists.txt is missing: not a Pagewick tree?"

work=$(mktemp -d)
keep_work=0
cleanup() { [ "$keep_work" = 1 ] || rm -rf "$work"; }
trap cleanup EXIT

mkdir "$work/x"
tar -xf "$tarball" -C "$work/x" || fail "cannot unpack $tarball"
shopt -s nullglob
tops=("$work"/x/*)
shopt -u nullglob
if [ ${#tops[@]} -ne 1 ] || [ ! -d "${tops[0]}/src" ] || [ ! -d "${tops[0]}/scintilla" ]; then
  fail "$tarball is not a QScintilla source tarball (one folder holding src/ and scintilla/)"
fi
release=${tops[0]}
release_name=$(basename "$release")
say "release $release_name, sha256 $(sha256sum "$tarball" | cut -d' ' -f1)"

missing=()
for f in "${KEPT[@]}"; do
  [ -f "$release/$f" ] || missing+=("$f")
done
[ ${#missing[@]} -eq 0 ] || fail "the release lacks kept files (update KEPT): ${missing[*]}"

if [ "$mode" = refresh ]; then
  out=$work/pagewick.patch
  {
    echo "Pagewick's changes to $release_name, applied by scripts/update-engine.sh."
    echo "third_party/qscintilla/README.md says what each one does and why. Written by"
    echo "scripts/update-engine.sh --refresh-patch from the tree's files: edit those, not this."
    echo
  } >"$out"
  changed=0
  for f in "${KEPT[@]}"; do
    [ -f "$dest/$f" ] || fail "$dest/$f is missing; import the release first"
    rc=0
    diff -u --label "a/$f" --label "b/$f" "$release/$f" "$dest/$f" >>"$out" || rc=$?
    case $rc in
      0) ;;
      1) changed=$((changed + 1)) ;;
      *) fail "diff failed on $f" ;;
    esac
  done
  if [ -f "$patch_file" ] && cmp -s "$out" "$patch_file"; then
    say "$patch_file is up to date ($changed files differ from the release)"
  else
    cp "$out" "$patch_file"
    say "wrote $patch_file: $changed files differ from the release"
  fi
  exit 0
fi

# The kept files, patched, in a folder of their own first: a patch that fails leaves the tree
# as it was.
stage=$work/stage
for f in "${KEPT[@]}"; do
  install -D -m 0644 "$release/$f" "$stage/$f"
done
patched=0
if [ "$mode" = apply ]; then
  [ -f "$patch_file" ] || fail "$patch_file is missing (--pristine imports without it)"
  if ! patch -d "$stage" -p1 --fuzz=0 --batch --no-backup-if-mismatch --quiet <"$patch_file"; then
    keep_work=1
    fail "$patch_file does not apply to $release_name; the tree is unchanged. The release's" \
      "files with the patch as far as it went (and *.rej) are in $stage"
  fi
  for f in "${KEPT[@]}"; do
    cmp -s "$release/$f" "$stage/$f" || patched=$((patched + 1))
  done
fi

written=0
for f in "${KEPT[@]}"; do
  if ! cmp -s "$stage/$f" "$dest/$f" 2>/dev/null; then
    install -D -m 0644 "$stage/$f" "$dest/$f"
    written=$((written + 1))
  fi
done

if [ "$mode" = apply ]; then
  say "${#KEPT[@]} files from the release, $patched of them changed by $patch_file"
else
  say "${#KEPT[@]} files from the release, unchanged (--pristine: $patch_file not applied)"
fi
if [ "$written" -eq 0 ]; then
  say "$dest already held them all: nothing written"
else
  say "$written files written into $dest"
fi

# Left over from an earlier import whose KEPT was longer, or added by hand: neither the release's
# nor ours. Said, not deleted.
declare -A known=()
for f in "${KEPT[@]}" "${OURS[@]}"; do known[$f]=1; done
while IFS= read -r -d '' f; do
  f=${f#"$dest"/}
  [ -n "${known[$f]:-}" ] || say "note: $dest/$f is neither a kept file nor ours"
done < <(find "$dest" -type f -print0)
