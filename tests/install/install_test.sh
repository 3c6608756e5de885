#!/usr/bin/env bash
# An installed copy as a user gets it: `cmake --install` into a fresh prefix
# puts the programs in bin/, the fonts in share/vorlan/ and the manual pages
# in share/man/man1/; the installed viewer, started from another folder,
# draws the same browser and help screens as the one in the build tree
# (headless snapshots compared picture for picture, so a font it did not
# find shows), and the installed vorlan-render draws what the built one does.
# The window, picture and archive modules go to lib/vorlan/, where the
# installed programs find them, and runs without a window, a picture or a
# pack never load them.
# Exits 77 (skipped) when cmake is missing.
#   install_test.sh BUILD_DIR SOURCE_DIR
set -uo pipefail

build=$(cd "${1:?build dir}" && pwd) || exit 1
source=$(cd "${2:?source dir}" && pwd) || exit 1
command -v cmake >/dev/null || { echo "skipped: no cmake"; exit 77; }

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
prefix=$work/prefix
failures=0
fail() { echo "FAIL: $*"; failures=$((failures + 1)); }

if ! cmake --install "$build" --prefix "$prefix" >"$work/install.log" 2>&1; then
  cat "$work/install.log"
  echo "FAIL: cmake --install"
  exit 1
fi

for program in vorlan-v vorlanap vorlan-render; do
  [ -x "$prefix/bin/$program" ] || fail "bin/$program not installed"
  page=$prefix/share/man/man1/$program.1
  if [ ! -f "$page" ]; then
    fail "share/man/man1/$program.1 not installed"
  elif command -v man >/dev/null; then
    warnings=$(LC_ALL=C.UTF-8 MANROFFSEQ='' MANWIDTH=80 \
      man --warnings -E UTF-8 -l -Tutf8 -Z "$page" 2>&1 >/dev/null)
    [ -z "$warnings" ] || fail "$program.1 does not format cleanly: $warnings"
  fi
done
for n in 1 2 3; do
  cmp -s "$build/data/vrl-fnt$n.bin" "$prefix/share/vorlan/vrl-fnt$n.bin" ||
    fail "share/vorlan/vrl-fnt$n.bin missing or not the built font"
done

# The browser shows the key pictures of font 1, the help window the arrows
# of font 3. The sample pack brings no fonts of its own.
cat >"$work/script" <<'SCRIPT'
wait 5
snap browser
key F1
wait 3
snap help
key Esc
wait 3
key Esc
wait 3
SCRIPT
mkdir -p "$work/elsewhere"
view() {  # PROGRAM SNAPSHOT_DIR
  (cd "$work/elsewhere" && "$1" --display=headless --seed 7 --script "$work/script" \
    --snapshots "$2" "$source/sample") >/dev/null 2>"$work/errors" ||
    fail "$1 failed: $(cat "$work/errors")"
}
view "$build/viewer/vorlan-v" "$work/built"
view "$prefix/bin/vorlan-v" "$work/installed"
for snap in browser help; do
  for kind in txt cells png; do
    cmp -s "$work/built/$snap.$kind" "$work/installed/$snap.$kind" ||
      fail "installed viewer: $snap.$kind differs from the build's"
  done
done

art=$source/sample/VORLAN.ANS
(cd "$work/elsewhere" && "$build/tools/vorlan-render" --out "$work/built.png" "$art" &&
  "$prefix/bin/vorlan-render" --out "$work/installed.png" "$art") ||
  fail "vorlan-render failed"
cmp -s "$work/built.png" "$work/installed.png" || fail "installed vorlan-render draws otherwise"
"$prefix/bin/vorlanap" --version >/dev/null || fail "installed vorlanap does not start"

# The window, the terminal's pictures and the archive readers are modules,
# found from the installed program's own folder; nothing else loads their
# libraries.
modules=$(find "$prefix" -name 'vorlan-*.so' | sort)
built() { find "$build" -path "*/vorlan/$1" | grep -q .; }  # not built without its library
for module in vorlan-window.so vorlan-chafa.so vorlan-archive.so; do
  built "$module" || continue
  case "$modules" in
    */vorlan/$module*) ;;
    *) fail "$module not installed in a vorlan folder of lib" ;;
  esac
done
if built vorlan-window.so; then
  # Without a desktop the window cannot open, but the module must be found.
  message=$(cd "$work/elsewhere" && env -u DISPLAY -u WAYLAND_DISPLAY \
    "$prefix/bin/vorlan-v" --display=window 2>&1 >/dev/null)
  case "$message" in
    *"not installed"* | *"cannot load"*) fail "installed viewer misses its window module: $message" ;;
  esac
fi
loaded() {  # the libraries the dynamic loader opens for a run
  (cd "$work/elsewhere" && LD_DEBUG=files "$@" 2>&1 >/dev/null) | grep -o 'file=[^ ]*' | sort -u
}
printf 'wait 1\nkey Esc\n' >"$work/quick"
archive_libraries='libzip libarchive libcrypto libxml2 libicu'
for run in "vorlan-v --version" "vorlan-v --help" "vorlanap --version" \
  "vorlan-v --display=headless --script $work/quick $source/sample" \
  "vorlan-render --help" "vorlan-render --out $work/plain.png $art"; do
  set -- $run
  libraries=$(loaded "$prefix/bin/$1" "${@:2}")
  case "$libraries" in
    *libSDL2* | *libchafa*) fail "$run loads SDL2 or libchafa" ;;
  esac
  # The generator writes its zip with libzip itself.
  [ "$1" = vorlanap ] && continue
  for library in $archive_libraries; do
    case "$libraries" in
      *"file=$library"*) fail "$run loads $library before any pack is opened" ;;
    esac
  done
done
# A pack brings the archive readers in: opened from the start, or as the
# folder of a file drawn.
for run in "vorlan-v --display=headless --script $work/quick $source/sample/ARTPACK.ZIP" \
  "vorlan-render --out $work/packed.png $source/sample/ARTPACK.ZIP/VORLAN.ANS"; do
  set -- $run
  libraries=$(loaded "$prefix/bin/$1" "${@:2}")
  for library in libzip libarchive; do
    case "$libraries" in
      *"file=$library"*) ;;
      *) fail "$run does not load $library" ;;
    esac
  done
done

if [ $failures -ne 0 ]; then
  echo "$failures check(s) failed"
  exit 1
fi
echo "all checks passed"
