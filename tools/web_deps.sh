#!/usr/bin/env bash
# Builds the libraries the browser build links, for wasm, from Debian's own
# source packages, once, into build/web-deps/prefix. Debian's emscripten
# cannot fetch its library ports, so we build them from the archive the
# machine already uses. Safe to run again: finished libraries are skipped.
set -euo pipefail

root="$(cd "$(dirname "$0")/.." && pwd)"
cache="${KESTRUMBLE_WEB_DEPS:-$root/build/web-deps}"
prefix="$cache/prefix"
jobs="${JOBS:-$(nproc)}"
mkdir -p "$cache/src" "$cache/build" "$prefix/lib" "$prefix/include" "$cache/done"

SUDO=""
if [ "$(id -u)" -ne 0 ]; then SUDO="sudo"; fi

bash "$root/tools/deps.sh" web
need_update=0

# Source lines for the same archive apt already uses (deb822 files or one-line lists).
src_list=/etc/apt/sources.list.d/kestrumble-web-src.sources
if ! grep -rqs '^Types:.*deb-src\|^deb-src ' /etc/apt/sources.list /etc/apt/sources.list.d/; then
  tmp="$(mktemp)"
  for f in /etc/apt/sources.list.d/*.sources; do
    [ -f "$f" ] || continue
    # Only the Debian archive: its source packages are the ones we build.
    grep -q 'debian' "$f" || continue
    sed -n '/^Types:/{s/^Types:.*/Types: deb-src/};p' "$f" >> "$tmp"
    echo >> "$tmp"
  done
  if [ -f /etc/apt/sources.list ]; then
    grep -E '^deb ' /etc/apt/sources.list | grep debian | sed 's/^deb /deb-src /' > "$tmp.list" || true
  fi
  if [ -s "$tmp" ]; then $SUDO cp "$tmp" "$src_list"; fi
  if [ -s "$tmp.list" ]; then $SUDO cp "$tmp.list" /etc/apt/sources.list.d/kestrumble-web-src.list; fi
  rm -f "$tmp" "$tmp.list"
  need_update=1
fi
if [ "$need_update" = 1 ]; then
  export DEBIAN_FRONTEND=noninteractive
  $SUDO apt-get update -qq || true
fi

# This emscripten's optimiser needs Debian's node modules on the path.
export NODE_PATH=/usr/share/nodejs
cflags="-Oz"
only=("$@")

# fetch NAME: the unpacked source folder of Debian's source package NAME.
fetch() {
  local name="$1"
  local dir
  dir="$(find "$cache/src/$name" -mindepth 1 -maxdepth 1 -type d 2>/dev/null | head -n 1 || true)"
  if [ -z "$dir" ]; then
    mkdir -p "$cache/src/$name"
    # The newest source first; a security update whose source the mirror
    # lacks falls back to the release's own.
    (cd "$cache/src/$name" && { apt-get source -qq "$name" >/dev/null 2>&1 ||
      apt-get source -qq "$name/$(. /etc/os-release && echo "$VERSION_CODENAME")" >/dev/null; })
    dir="$(find "$cache/src/$name" -mindepth 1 -maxdepth 1 -type d | head -n 1)"
    if [ -z "$dir" ]; then echo "web-deps: no source package $name" >&2; exit 1; fi
  fi
  echo "$dir"
}

# wanted NAME: true when NAME is to be built now (every library without arguments).
wanted() {
  [ ${#only[@]} -eq 0 ] && return 0
  local n; for n in "${only[@]}"; do [ "$n" = "$1" ] && return 0; done
  return 1
}

# cmake_lib NAME [cmake args...]: configure, build and install one CMake project.
cmake_lib() {
  local name="$1"; shift
  wanted "$name" || return 0
  [ -f "$cache/done/$name" ] && return 0
  local src; src="$(fetch "$name")"
  echo "web-deps: building $name"
  rm -rf "$cache/build/$name"
  emcmake cmake -S "$src" -B "$cache/build/$name" -G Ninja -DCMAKE_BUILD_TYPE=Release \
    -DCMAKE_INSTALL_PREFIX="$prefix" -DCMAKE_PREFIX_PATH="$prefix" -DCMAKE_FIND_ROOT_PATH="$prefix" \
    -DCMAKE_C_FLAGS="$cflags" -DCMAKE_CXX_FLAGS="$cflags" -DBUILD_SHARED_LIBS=OFF "$@" > "$cache/build/$name.log" 2>&1 \
    || { tail -n 40 "$cache/build/$name.log"; exit 1; }
  cmake --build "$cache/build/$name" -j "$jobs" >> "$cache/build/$name.log" 2>&1 || { tail -n 40 "$cache/build/$name.log"; exit 1; }
  cmake --install "$cache/build/$name" >> "$cache/build/$name.log" 2>&1 || { tail -n 40 "$cache/build/$name.log"; exit 1; }
  touch "$cache/done/$name"
}

cmake_lib libsdl2 -DSDL_SHARED=OFF -DSDL_STATIC=ON -DSDL_TEST=OFF -DSDL_THREADS=OFF -DSDL_PTHREADS=OFF

# zlib (replays are compressed with it, and FreeType reads through it rather
# than bundling a copy of its own): its own build files do not configure under
# emcmake, and it is fifteen C files, so they are compiled directly.
if wanted zlib && [ ! -f "$cache/done/zlib" ]; then
  src="$(fetch zlib)"
  echo "web-deps: building zlib"
  rm -rf "$cache/build/zlib" && mkdir -p "$cache/build/zlib"
  (cd "$cache/build/zlib" &&
   for f in adler32 compress crc32 deflate gzclose gzlib gzread gzwrite infback inffast inflate inftrees trees \
            uncompr zutil; do emcc $cflags -DHAVE_UNISTD_H -DHAVE_STDARG_H -I"$src" -c "$src/$f.c" -o "$f.o" || exit 1; done &&
   emar rcs "$prefix/lib/libz.a" ./*.o && cp "$src/zlib.h" "$src/zconf.h" "$prefix/include/") \
    > "$cache/build/zlib.log" 2>&1 || { tail -n 40 "$cache/build/zlib.log"; exit 1; }
  touch "$cache/done/zlib"
fi
cmake_lib freetype -DFT_DISABLE_ZLIB=OFF -DFT_REQUIRE_ZLIB=ON -DZLIB_ROOT="$prefix" -DFT_DISABLE_BZIP2=ON -DFT_DISABLE_PNG=ON -DFT_DISABLE_HARFBUZZ=ON \
  -DFT_DISABLE_BROTLI=ON

cmake_lib harfbuzz -DHB_HAVE_FREETYPE=ON -DHB_HAVE_GLIB=OFF -DHB_HAVE_ICU=OFF -DHB_HAVE_GOBJECT=OFF \
  -DHB_BUILD_SUBSET=OFF -DHB_BUILD_UTILS=OFF -DHB_HAVE_CAIRO=OFF

cmake_lib libsdl2-ttf -DSDL2TTF_VENDORED=OFF -DSDL2TTF_HARFBUZZ=ON -DSDL2TTF_SAMPLES=OFF \
  -DSDL2TTF_INSTALL=ON -DSDL2TTF_BUILD_SHARED_LIBS=OFF

cmake_lib libsdl2-image -DSDL2IMAGE_VENDORED=OFF -DSDL2IMAGE_SAMPLES=OFF -DSDL2IMAGE_DEPS_SHARED=OFF \
  -DSDL2IMAGE_BACKEND_STB=ON -DSDL2IMAGE_PNG=ON -DSDL2IMAGE_JPG=OFF -DSDL2IMAGE_SVG=ON -DSDL2IMAGE_AVIF=OFF \
  -DSDL2IMAGE_JXL=OFF -DSDL2IMAGE_TIF=OFF -DSDL2IMAGE_WEBP=OFF

cmake_lib box2d -DBOX2D_BUILD_UNIT_TESTS=OFF -DBOX2D_BUILD_TESTBED=OFF -DBOX2D_BUILD_DOCS=OFF

cmake_lib nlohmann-json3 -DJSON_BuildTests=OFF -DJSON_Install=ON

# The device id's HMAC and random bytes come from libcrypto, as on the desktop.
# Only those are needed, so the rest stays out (and out of CI's build time).
openssl_unused="no-aria no-bf no-blake2 no-camellia no-cast no-chacha no-cmac no-cms no-comp no-ct no-des no-dh
  no-dsa no-ec no-idea no-md4 no-mdc2 no-ocb no-ocsp no-poly1305 no-rc2 no-rc4 no-rmd160 no-scrypt no-seed no-siphash
  no-sm2 no-sm3 no-sm4 no-srp no-srtp no-ts no-whirlpool no-ssl3 no-tls1 no-tls1_1 no-dtls no-psk no-gost"
if wanted openssl && [ ! -f "$cache/done/openssl" ]; then
  src="$(fetch openssl)"
  echo "web-deps: building openssl (libcrypto)"
  rm -rf "$cache/build/openssl" && cp -r "$src" "$cache/build/openssl"
  (cd "$cache/build/openssl" &&
   CC=emcc AR=emar RANLIB=emranlib CFLAGS="$cflags" ./Configure linux-generic32 no-asm no-threads no-shared \
     no-tests no-engine no-dso no-afalgeng no-ui-console no-sock no-legacy no-deprecated $openssl_unused \
     --prefix="$prefix" --libdir=lib &&
   make -j "$jobs" build_generated libcrypto.a && make install_dev) > "$cache/build/openssl.log" 2>&1 \
    || { tail -n 40 "$cache/build/openssl.log"; exit 1; }
  touch "$cache/done/openssl"
fi
echo "web-deps: ready in $prefix"
