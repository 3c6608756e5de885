#!/usr/bin/env bash
# Builds the web page into build-web/page: index.html, vorlan.js and
# vorlan.wasm, the viewer and the generator compiled with emscripten.
#
#   scripts/build-web.sh
#
# The libraries the programs need (zlib, giflib, libzip) are built with emcc
# from Debian's source packages (apt-get source; scripts/setup.sh adds the
# deb-src lines), once, into build-web/deps. The screen fonts and font sets
# are made by the host's compiler, as the desktop build makes them. Nothing
# is written outside build-web/.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=$root/build-web
deps=$build/deps
prefix=$deps/prefix
jobs=$(nproc)
# Debian's emscripten runs its JavaScript tools with node and needs acorn
# from Debian's node modules.
export NODE_PATH=${NODE_PATH:-/usr/share/nodejs}
mkdir -p "$deps/src" "$prefix/lib" "$prefix/include" "$build/host"

# One Debian source package, unpacked with its patches, into deps/src/NAME.
fetch_source() {
  local name=$1
  [ -d "$deps/src/$name" ] && return
  local scratch
  scratch=$(mktemp -d "$deps/src/fetch.XXXXXX")
  (cd "$scratch" && apt-get source -qq "$name" >/dev/null 2>"$scratch/log") ||
    { cat "$scratch/log" >&2; echo "build-web: apt-get source $name failed" >&2; exit 1; }
  local tree
  tree=$(find "$scratch" -mindepth 1 -maxdepth 1 -type d | head -n 1)
  mv "$tree" "$deps/src/$name"
  rm -rf "$scratch"
}

# A static library of the named C files of a source tree; FLAGS as its own
# build would set them.
compile_library() {
  local tree=$1 library=$2 flags=$3
  shift 3
  local objects=() f
  mkdir -p "$deps/obj/$library"
  for f in "$@"; do
    emcc -O2 $flags -c "$tree/$f" -I"$tree" -o "$deps/obj/$library/${f%.c}.o"
    objects+=("$deps/obj/$library/${f%.c}.o")
  done
  emar rcs "$prefix/lib/$library" "${objects[@]}"
}

if [ ! -f "$prefix/lib/libz.a" ]; then
  fetch_source zlib
  compile_library "$deps/src/zlib" libz.a "-DHAVE_UNISTD_H -DHAVE_STDARG_H" adler32.c compress.c crc32.c deflate.c gzclose.c \
    gzlib.c gzread.c gzwrite.c infback.c inffast.c inflate.c inftrees.c trees.c uncompr.c zutil.c
  cp "$deps/src/zlib/zlib.h" "$deps/src/zlib/zconf.h" "$prefix/include/"
fi
if [ ! -f "$prefix/lib/libgif.a" ]; then
  fetch_source giflib
  compile_library "$deps/src/giflib" libgif.a "" dgif_lib.c gifalloc.c gif_err.c gif_hash.c \
    openbsd-reallocarray.c
  cp "$deps/src/giflib/gif_lib.h" "$prefix/include/"
fi
if [ ! -f "$prefix/lib/libzip.a" ]; then
  fetch_source libzip
  # CMake cannot read type sizes from emcc's output: wasm32's are given.
  emcmake cmake -S "$deps/src/libzip" -B "$deps/libzip-build" -G Ninja \
    -DCMAKE_BUILD_TYPE=Release -DCMAKE_INSTALL_PREFIX="$prefix" -DBUILD_SHARED_LIBS=OFF \
    -DBUILD_TOOLS=OFF -DBUILD_REGRESS=OFF -DBUILD_EXAMPLES=OFF -DBUILD_DOC=OFF \
    -DENABLE_BZIP2=OFF -DENABLE_LZMA=OFF -DENABLE_ZSTD=OFF -DENABLE_OPENSSL=OFF \
    -DENABLE_GNUTLS=OFF -DENABLE_MBEDTLS=OFF -DENABLE_COMMONCRYPTO=OFF \
    -DENABLE_WINDOWS_CRYPTO=OFF \
    -DHAVE_SIZEOF_OFF_T=TRUE -DSIZEOF_OFF_T=8 -DHAVE_SIZEOF_SIZE_T=TRUE -DSIZEOF_SIZE_T=4 \
    -DHAVE_SHORT_LIBZIP=TRUE -DSHORT_LIBZIP=2 -DHAVE_INT_LIBZIP=TRUE -DINT_LIBZIP=4 \
    -DHAVE_LONG_LIBZIP=TRUE -DLONG_LIBZIP=4 -DHAVE_LONG_LONG_LIBZIP=TRUE -DLONG_LONG_LIBZIP=8 \
    -DZLIB_INCLUDE_DIR="$prefix/include" -DZLIB_LIBRARY="$prefix/lib/libz.a" >/dev/null
  cmake --build "$deps/libzip-build" -j "$jobs" >/dev/null
  cmake --install "$deps/libzip-build" >/dev/null
fi

# The built-in fonts and font sets, made on the host from Debian's font
# packages as the desktop build makes them (data/CMakeLists.txt), again
# whenever a source of theirs is newer.
fonts=$build/host/fonts
font_inputs=("$root"/data/make_fonts.cpp "$root"/data/glyph_sources.* "$root"/data/font_set_build.*
  "$root"/data/own_glyphs.txt "$root"/data/code_pages.txt)
stale=0
[ -f "$fonts/font_sets.cpp" ] || stale=1
for f in "${font_inputs[@]}"; do
  if [ "$f" -nt "$fonts/font_sets.cpp" ]; then stale=1; fi
done
if ((stale)); then
  mkdir -p "$fonts"
  # shellcheck disable=SC2046  # pkg-config's words are meant to split
  c++ -O2 -std=c++20 -I"$root" "$root/data/make_fonts.cpp" "$root/data/glyph_sources.cpp" \
    "$root/data/font_set_build.cpp" $(pkg-config --cflags --libs freetype2 zlib) \
    -o "$build/host/make_fonts"
  "$build/host/make_fonts" "$root/data/own_glyphs.txt" "$root/data/code_pages.txt" \
    /usr/share/fonts/pc /usr/share/fonts/truetype/amiga/Amiga-Regular.ttf \
    /usr/share/consolefonts "$fonts"
fi

emcmake cmake -S "$root/web" -B "$build/app" -G Ninja -DCMAKE_BUILD_TYPE=Release \
  -DVORLAN_WEB_DEPS="$prefix" -DVORLAN_WEB_FONTS="$fonts" >/dev/null
cmake --build "$build/app" -j "$jobs"
mkdir -p "$build/page"
cp "$build/app/vorlan.js" "$build/app/vorlan.wasm" "$root/web/index.html" "$build/page/"
echo "build-web: the page is in $build/page (serve it: python3 -m http.server -d $build/page)"
