#!/usr/bin/env bash
# Builds the web page into build-web/page: index.html, vorlan.js and
# vorlan.wasm, the viewer and the generator compiled with emscripten.
#
#   scripts/build-web.sh
#
# The libraries the programs need (zlib, giflib, libzip, liblhasa, and
# libarchive with liblzma and libbz2 for its 7-Zip reader) are built with
# emcc from Debian's source packages (apt-get source; scripts/setup.sh adds
# the deb-src lines), once, into build-web/deps: of libarchive and liblzma
# only the readers the page uses, libarchive with the configuration in
# web/libarchive_config.h. The screen fonts and font sets are made by the
# host's compiler, as the desktop build makes them. Nothing is written
# outside build-web/.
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

# A static library of the named C files of a source tree (paths within it),
# compiled $jobs at a time; FLAGS as its own build would set them.
compile_library() {
  local tree=$1 library=$2 flags=$3
  shift 3
  local objects=() f
  for f in "$@"; do
    mkdir -p "$(dirname "$deps/obj/$library/$f")"
    objects+=("$deps/obj/$library/${f%.c}.o")
  done
  # shellcheck disable=SC2016  # expanded by the shell xargs starts
  printf '%s\n' "$@" | xargs -P "$jobs" -I{} sh -c \
    'f=$1; emcc -O2 '"$flags"' -c "$2/$f" -I"$2" -o "$3/${f%.c}.o"' \
    compile {} "$tree" "$deps/obj/$library"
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

if [ ! -f "$prefix/lib/liblhasa.a" ]; then
  fetch_source lhasa
  compile_library "$deps/src/lhasa/lib" liblhasa.a "" crc16.c ext_header.c lha_arch_unix.c \
    lha_decoder.c lha_endian.c lha_file_header.c lha_input_stream.c lha_basic_reader.c \
    lha_reader.c macbinary.c null_decoder.c lh1_decoder.c lh5_decoder.c lh6_decoder.c \
    lh7_decoder.c lhx_decoder.c lz5_decoder.c lzs_decoder.c pm1_decoder.c pm2_decoder.c
  cp "$deps/src/lhasa/lib/public/"*.h "$prefix/include/"
fi
# liblzma's decoders and the filters 7-Zip packs use, as xz's own build
# defines them; libbz2 whole.
if [ ! -f "$prefix/lib/liblzma.a" ]; then
  fetch_source xz-utils
  lzma=$deps/src/xz-utils/src/liblzma
  lzma_flags="-DHAVE_CHECK_CRC32 -DHAVE_CHECK_CRC64 -DHAVE_CHECK_SHA256 -DHAVE_DECODERS"
  for filter in LZMA1 LZMA2 DELTA X86 ARM ARMTHUMB ARM64 POWERPC IA64 SPARC; do
    lzma_flags+=" -DHAVE_DECODER_$filter"
  done
  lzma_flags+=" -DHAVE_STDBOOL_H -DHAVE__BOOL -DHAVE_STDINT_H -DHAVE_INTTYPES_H -DSIZEOF_SIZE_T=4"
  for part in api common check lz rangecoder lzma delta simple; do
    lzma_flags+=" -I$lzma/$part"
  done
  compile_library "$lzma" liblzma.a "$lzma_flags -I$lzma/../common" common/common.c \
    common/block_util.c common/filter_common.c common/filter_decoder.c \
    common/filter_flags_decoder.c common/index.c common/index_hash.c \
    common/stream_flags_common.c common/stream_flags_decoder.c common/stream_decoder.c \
    common/block_decoder.c common/block_header_decoder.c common/alone_decoder.c \
    common/auto_decoder.c common/vli_decoder.c common/vli_size.c common/easy_preset.c \
    check/check.c check/crc32_fast.c check/crc32_table.c check/crc64_fast.c check/crc64_table.c \
    check/sha256.c lz/lz_decoder.c lzma/lzma_decoder.c lzma/lzma2_decoder.c \
    lzma/lzma_encoder_presets.c delta/delta_common.c delta/delta_decoder.c \
    simple/simple_coder.c simple/simple_decoder.c simple/x86.c simple/arm.c simple/armthumb.c \
    simple/arm64.c simple/ia64.c simple/powerpc.c simple/sparc.c
  cp -r "$lzma/api/lzma.h" "$lzma/api/lzma" "$prefix/include/"
fi
if [ ! -f "$prefix/lib/libbz2.a" ]; then
  fetch_source bzip2
  compile_library "$deps/src/bzip2" libbz2.a "" blocksort.c huffman.c crctable.c randtable.c \
    compress.c decompress.c bzlib.c
  cp "$deps/src/bzip2/bzlib.h" "$prefix/include/"
fi
# libarchive's readers of RAR and 7-Zip, from memory and from files.
if [ ! -f "$prefix/lib/libarchive.a" ]; then
  fetch_source libarchive
  compile_library "$deps/src/libarchive/libarchive" libarchive.a \
    "-DPLATFORM_CONFIG_H=\\\"$root/web/libarchive_config.h\\\" -I$prefix/include" \
    archive_acl.c archive_check_magic.c archive_entry.c archive_entry_sparse.c \
    archive_entry_xattr.c archive_options.c archive_ppmd7.c archive_read.c \
    archive_read_add_passphrase.c archive_read_open_filename.c archive_read_open_memory.c \
    archive_read_set_options.c archive_read_support_format_7zip.c \
    archive_read_support_format_rar.c archive_read_support_format_rar5.c archive_string.c \
    archive_string_sprintf.c archive_util.c archive_virtual.c archive_blake2s_ref.c \
    archive_blake2sp_ref.c archive_cryptor.c archive_hmac.c archive_random.c
  cp "$deps/src/libarchive/libarchive/archive.h" "$deps/src/libarchive/libarchive/archive_entry.h" \
    "$prefix/include/"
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
