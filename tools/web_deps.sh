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
# Size first, except the two libraries the match runs every frame: Box2D
# steps its world and zlib compresses its replay. (emcc reads -Os or -Oz as
# "inline nothing" whatever -O follows, so a library built for speed gets no
# size flag at all.)
flags_for() {
  case "$1" in
    box2d|zlib) echo "-O3" ;;
    *) echo "-Oz" ;;
  esac
}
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

# built NAME COMMAND...: unless NAME is built already with its flags (or not
# wanted now), runs COMMAND with the unpacked source folder as its last
# argument and $cflags set, from an empty build folder, into its log; prints
# the log's end when it fails. A stamp left empty by an older script means -Oz.
built() {
  local name="$1"; shift
  wanted "$name" || return 0
  local flags stamp="$cache/done/$name"
  flags="$(flags_for "$name")"
  if [ -f "$stamp" ] && [ "$(cat "$stamp")" = "$flags" ]; then return 0; fi
  if [ -f "$stamp" ] && [ ! -s "$stamp" ] && [ "$flags" = "-Oz" ]; then return 0; fi
  local src began; src="$(fetch "$name")"
  began=$(date +%s)
  echo "web-deps: building $name ($flags)"
  rm -rf "$cache/build/$name" && mkdir -p "$cache/build/$name"
  (cflags="$flags"; cd "$cache/build/$name" && "$@" "$src") > "$cache/build/$name.log" 2>&1 \
    || { echo "web-deps: $name failed:"; tail -n 40 "$cache/build/$name.log"; return 1; }
  echo "$flags" > "$stamp"
  echo "web-deps: $name took $(( $(date +%s) - began )) s"
}

# with_cmake [cmake args...] SRC: configures, builds and installs one CMake project.
with_cmake() {
  local src="${!#}"
  emcmake cmake -S "$src" -B . -G Ninja -DCMAKE_BUILD_TYPE=Release \
    -DCMAKE_INSTALL_PREFIX="$prefix" -DCMAKE_PREFIX_PATH="$prefix" -DCMAKE_FIND_ROOT_PATH="$prefix" \
    -DCMAKE_C_FLAGS="$cflags" -DCMAKE_CXX_FLAGS="$cflags" -DBUILD_SHARED_LIBS=OFF "${@:1:$#-1}" &&
  cmake --build . -j "$jobs" && cmake --install .
}

# SDL2: its CMake configure probes the compiler some three hundred times, and
# each probe links a program through emcc, which took minutes on a small
# machine. SDL ships a settled configuration for this target
# (SDL_config_emscripten.h, picked by its own SDL_config.h), so the sources of
# the subsystems the browser has are compiled straight from it; every other
# driver's file is guarded by that configuration and compiles to nothing.
sdl2_direct() {
  local src="$1" d version
  for d in . atomic audio audio/disk audio/dummy audio/emscripten cpuinfo dynapi events file filesystem/emscripten \
           haptic haptic/dummy hidapi joystick joystick/emscripten joystick/virtual libm loadso/dlopen locale \
           locale/emscripten misc misc/emscripten power power/emscripten render render/opengles2 render/software \
           sensor sensor/dummy stdlib thread thread/generic timer timer/unix video video/dummy video/emscripten \
           video/offscreen video/yuv2rgb; do
    ls "$src/src/$d"/*.c
  done > sources
  # One object per source, named after its path, since file names repeat across drivers.
  xargs -P "$jobs" -I{} sh -c 'o=$(echo "$1" | sed "s|^$2/src/||; s|^\./||; s|/|_|g; s|\.c$|.o|");
      emcc '"$cflags"' -DNDEBUG -DSDL_STATIC_LIB -fvisibility=hidden -fno-strict-aliasing \
        -I"$2/include" -idirafter "$2/src/video/khronos" -c "$1" -o "$o"' _ {} "$src" < sources || return 1
  rm -f "$prefix/lib/libSDL2.a" && emar rcs "$prefix/lib/libSDL2.a" ./*.o || return 1
  mkdir -p "$prefix/include/SDL2" "$prefix/lib/cmake/SDL2" && cp "$src"/include/*.h "$prefix/include/SDL2/" || return 1
  version="$(sed -n 's/^#define SDL_\(MAJOR\|MINOR\|PATCHLEVEL\)_VERSION *\([0-9]*\).*/\2/p' \
    "$src/include/SDL_version.h" | paste -sd.)"
  cat > "$prefix/lib/cmake/SDL2/SDL2Config.cmake" <<'CMAKE'
# SDL2, built by tools/web_deps.sh without SDL's own build files.
get_filename_component(_sdl2_prefix "${CMAKE_CURRENT_LIST_DIR}/../../.." ABSOLUTE)
if(NOT TARGET SDL2::SDL2-static)
  add_library(SDL2::SDL2-static STATIC IMPORTED)
  set_target_properties(SDL2::SDL2-static PROPERTIES
    IMPORTED_LOCATION "${_sdl2_prefix}/lib/libSDL2.a"
    IMPORTED_LINK_INTERFACE_LANGUAGES "C"
    INTERFACE_INCLUDE_DIRECTORIES "${_sdl2_prefix}/include;${_sdl2_prefix}/include/SDL2")
endif()
set(SDL2_INCLUDE_DIRS "${_sdl2_prefix}/include/SDL2")
set(SDL2_LIBRARIES SDL2::SDL2-static)
set(SDL2_FOUND TRUE)
CMAKE
  cat > "$prefix/lib/cmake/SDL2/SDL2ConfigVersion.cmake" <<CMAKE
# Any 2.x request up to this version is met.
set(PACKAGE_VERSION "$version")
set(PACKAGE_VERSION_COMPATIBLE FALSE)
if(PACKAGE_FIND_VERSION_MAJOR EQUAL 2 AND NOT PACKAGE_FIND_VERSION VERSION_GREATER PACKAGE_VERSION)
  set(PACKAGE_VERSION_COMPATIBLE TRUE)
  if(PACKAGE_FIND_VERSION VERSION_EQUAL PACKAGE_VERSION)
    set(PACKAGE_VERSION_EXACT TRUE)
  endif()
endif()
CMAKE
}

# zlib (replays are compressed with it, and FreeType reads through it rather
# than bundling a copy of its own): its own build files do not configure under
# emcmake, and it is fifteen C files, so they are compiled directly.
zlib_direct() {
  local src="$1" f
  for f in adler32 compress crc32 deflate gzclose gzlib gzread gzwrite infback inffast inflate inftrees trees \
           uncompr zutil; do
    emcc $cflags -DHAVE_UNISTD_H -DHAVE_STDARG_H -I"$src" -c "$src/$f.c" -o "$f.o" || return 1
  done
  rm -f "$prefix/lib/libz.a" && emar rcs "$prefix/lib/libz.a" ./*.o && cp "$src/zlib.h" "$src/zconf.h" "$prefix/include/"
}

# HarfBuzz builds from one source file that includes all the others; its
# CMake configure only probes for what this target is known to have (these
# are the answers it gave here), so that file is compiled straight.
harfbuzz_direct() {
  local src="$1"
  em++ $cflags -DNDEBUG -std=c++11 -fno-rtti -fno-exceptions -fno-threadsafe-statics -DHAVE_FREETYPE=1 \
    -DHAVE_FT_DONE_MM_VAR -DHAVE_FT_GET_VAR_BLEND_COORDINATES -DHAVE_FT_SET_VAR_BLEND_COORDINATES -DHAVE_ATEXIT \
    -DHAVE_GETPAGESIZE -DHAVE_ISATTY -DHAVE_MMAP -DHAVE_MPROTECT -DHAVE_PTHREAD -DHAVE_STDBOOL_H -DHAVE_SYSCONF \
    -DHAVE_SYS_MMAN_H -DHAVE_UNISTD_H -I"$src/src" -I"$prefix/include/freetype2" -c "$src/src/harfbuzz.cc" \
    -o harfbuzz.o || return 1
  rm -f "$prefix/lib/libharfbuzz.a" && emar rcs "$prefix/lib/libharfbuzz.a" harfbuzz.o || return 1
  mkdir -p "$prefix/include/harfbuzz" "$prefix/lib/cmake/harfbuzz" &&
  cp "$src"/src/*.h "$src/src/hb-cplusplus.hh" "$prefix/include/harfbuzz/" || return 1
  cat > "$prefix/lib/cmake/harfbuzz/harfbuzzConfig.cmake" <<'CMAKE'
# HarfBuzz, built by tools/web_deps.sh without its own build files.
get_filename_component(_hb_prefix "${CMAKE_CURRENT_LIST_DIR}/../../.." ABSOLUTE)
if(NOT TARGET harfbuzz::harfbuzz)
  add_library(harfbuzz::harfbuzz STATIC IMPORTED)
  set_target_properties(harfbuzz::harfbuzz PROPERTIES
    IMPORTED_LOCATION "${_hb_prefix}/lib/libharfbuzz.a"
    IMPORTED_LINK_INTERFACE_LANGUAGES "CXX"
    INTERFACE_INCLUDE_DIRECTORIES "${_hb_prefix}/include/harfbuzz")
endif()
set(harfbuzz_FOUND TRUE)
CMAKE
}

# Two chains that need nothing of each other build side by side: much of each
# is one process at a time (a configure, HarfBuzz's single file), so even two
# cores are kept busy. Text rendering waits for both.
sdl_chain() {
  built libsdl2 sdl2_direct &&
  built libsdl2-image with_cmake -DSDL2IMAGE_VENDORED=OFF -DSDL2IMAGE_SAMPLES=OFF -DSDL2IMAGE_DEPS_SHARED=OFF \
    -DSDL2IMAGE_BACKEND_STB=ON -DSDL2IMAGE_PNG=ON -DSDL2IMAGE_JPG=OFF -DSDL2IMAGE_SVG=ON -DSDL2IMAGE_AVIF=OFF \
    -DSDL2IMAGE_JXL=OFF -DSDL2IMAGE_TIF=OFF -DSDL2IMAGE_WEBP=OFF &&
  built box2d with_cmake -DBOX2D_BUILD_UNIT_TESTS=OFF -DBOX2D_BUILD_TESTBED=OFF -DBOX2D_BUILD_DOCS=OFF &&
  built nlohmann-json3 with_cmake -DJSON_BuildTests=OFF -DJSON_Install=ON
}
font_chain() {
  built zlib zlib_direct &&
  built freetype with_cmake -DFT_DISABLE_ZLIB=OFF -DFT_REQUIRE_ZLIB=ON -DZLIB_ROOT="$prefix" -DFT_DISABLE_BZIP2=ON \
    -DFT_DISABLE_PNG=ON -DFT_DISABLE_HARFBUZZ=ON -DFT_DISABLE_BROTLI=ON &&
  built harfbuzz harfbuzz_direct
}
# Fetching runs apt-get, which allows one at a time: every source first.
for name in libsdl2 libsdl2-image box2d nlohmann-json3 zlib freetype harfbuzz libsdl2-ttf; do
  if wanted "$name" && [ ! -f "$cache/done/$name" ]; then fetch "$name" >/dev/null; fi
done
sdl_chain & sdl_pid=$!
font_chain & font_pid=$!
status=0
wait "$sdl_pid" || status=1
wait "$font_pid" || status=1
[ "$status" -eq 0 ] || exit 1
built libsdl2-ttf with_cmake -DSDL2TTF_VENDORED=OFF -DSDL2TTF_HARFBUZZ=ON -DSDL2TTF_SAMPLES=OFF \
  -DSDL2TTF_INSTALL=ON -DSDL2TTF_BUILD_SHARED_LIBS=OFF || exit 1
echo "web-deps: ready in $prefix"
