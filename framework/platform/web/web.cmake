# The browser build (emcmake): the libraries come from build/web-deps
# (tools/web_deps.sh), the C++ library's gaps from compat/, and every
# platform difference from the files of this folder.
set(KESTRUMBLE_WEB_DIR ${CMAKE_CURRENT_LIST_DIR})
set(KESTRUMBLE_BUILD_TESTS OFF CACHE BOOL "" FORCE)
set(KESTRUMBLE_BUILD_BENCH OFF CACHE BOOL "" FORCE)
# The leaderboard server is a desktop program; the page talks to it.
list(REMOVE_ITEM KESTRUMBLE_MODULES server)

# C++ exceptions as wasm's own (every browser the game targets has them):
# the toolchain's default, catching through JavaScript, sends every call that
# may unwind through a JavaScript trampoline.
add_compile_options(-fwasm-exceptions "SHELL:-include ${KESTRUMBLE_WEB_DIR}/compat/web_compat.h")
# This clang warns that its own experimental coroutines are deprecated, and
# takes a coroutine that loops by awaiting for one that calls itself.
add_compile_options(-Wno-deprecated-experimental-coroutine -Wno-infinite-recursion)
include_directories(BEFORE SYSTEM ${KESTRUMBLE_WEB_DIR}/compat)
add_link_options(-fwasm-exceptions)
# Optimised for speed. emcc reads an -Os or -Oz anywhere on a command line as
# "inline nothing" (-fno-inline-functions), whatever -O comes after it, which
# left every small accessor a call and made the page's bot match about three
# times slower: no size flag may reach the game's objects or its link.
# KESTRUMBLE_WEB_OPT picks another speed level for a measurement.
set(KESTRUMBLE_WEB_OPT "-O3" CACHE STRING "The web build's optimisation level (-O2 or -O3)")
if(NOT KESTRUMBLE_WEB_OPT MATCHES "^-O[23]$")
  message(FATAL_ERROR "KESTRUMBLE_WEB_OPT must be -O2 or -O3, not ${KESTRUMBLE_WEB_OPT}")
endif()
foreach(lang C CXX)
  foreach(config RELEASE MINSIZEREL RELWITHDEBINFO)
    string(REGEX REPLACE "-O[0-9sz]" "${KESTRUMBLE_WEB_OPT}" CMAKE_${lang}_FLAGS_${config} "${CMAKE_${lang}_FLAGS_${config}}")
  endforeach()
endforeach()
add_compile_options(${KESTRUMBLE_WEB_OPT})
add_link_options(${KESTRUMBLE_WEB_OPT})

find_package(SDL2 REQUIRED CONFIG)
# SDL2_image reads PNG through its bundled stb here, yet its package file
# still asks for libpng; an empty target answers for it.
if(NOT TARGET PNG::PNG)
  add_library(PNG::PNG INTERFACE IMPORTED)
endif()
find_package(SDL2_image REQUIRED CONFIG)
find_package(SDL2_ttf REQUIRED CONFIG)
find_package(freetype CONFIG)
find_package(harfbuzz CONFIG)

# One target per desktop pkg-config set, under a name of our own.
add_library(kestrumble_web_sdl INTERFACE)
target_link_libraries(kestrumble_web_sdl INTERFACE SDL2::SDL2-static)
add_library(kestrumble_web_gfx INTERFACE)
target_link_libraries(kestrumble_web_gfx INTERFACE SDL2_image::SDL2_image-static SDL2_ttf::SDL2_ttf-static
  SDL2::SDL2-static)
add_library(kestrumble_web_openal INTERFACE)
target_link_options(kestrumble_web_openal INTERFACE -lopenal)

# kestrumble_web_swap(TARGET DESKTOP_FILE... WEB WEB_FILE...): the web file
# in place of the desktop one, for a module whose sources are a glob.
function(kestrumble_web_swap target)
  cmake_parse_arguments(ARG "" "" "WEB" ${ARGN})
  get_target_property(sources ${target} SOURCES)
  foreach(desktop IN LISTS ARG_UNPARSED_ARGUMENTS)
    list(FILTER sources EXCLUDE REGEX "/${desktop}$")
  endforeach()
  foreach(web IN LISTS ARG_WEB)
    list(APPEND sources ${KESTRUMBLE_WEB_DIR}/${web})
  endforeach()
  set_property(TARGET ${target} PROPERTY SOURCES ${sources})
endfunction()
