# The installed layout. Debian's policy puts games in /usr/games and their
# man pages in section 6; the server is a system daemon (sbin, section 8).
include(GNUInstallDirs)

set(KESTRUMBLE_GAME_BINDIR "games" CACHE STRING "Where the game's executable installs, relative to the prefix")
set(KESTRUMBLE_GAME_DATADIR "${CMAKE_INSTALL_DATADIR}/kestrumble")
set(KESTRUMBLE_SERVER_DATADIR "${CMAKE_INSTALL_DATADIR}/kestrumble-server")

# The game finds its data from its own location, so an installed tree can be
# moved anywhere (another prefix, a DESTDIR, a package root).
file(RELATIVE_PATH KESTRUMBLE_INSTALLED_ASSETS
  "/prefix/${KESTRUMBLE_GAME_BINDIR}" "/prefix/${KESTRUMBLE_GAME_DATADIR}")
# The window program is the game's own helper, not a command of its own.
set(KESTRUMBLE_WINDOW_DIR "${CMAKE_INSTALL_LIBEXECDIR}/kestrumble")
file(RELATIVE_PATH KESTRUMBLE_INSTALLED_WINDOW_PROGRAM
  "/prefix/${KESTRUMBLE_GAME_BINDIR}" "/prefix/${KESTRUMBLE_WINDOW_DIR}/kestrumble-window")
file(RELATIVE_PATH KESTRUMBLE_INSTALLED_ASSETS_FROM_HELPERS
  "/prefix/${KESTRUMBLE_WINDOW_DIR}" "/prefix/${KESTRUMBLE_GAME_DATADIR}")

# Release builds carry debug information, which the packages split off into
# -dbgsym packages; -g changes no generated code, so timings and traces stay.
option(KESTRUMBLE_RELEASE_DEBUG_INFO "Release builds with debug information (for the -dbgsym packages)" ON)
if(KESTRUMBLE_RELEASE_DEBUG_INFO)
  string(APPEND CMAKE_CXX_FLAGS_RELEASE " -g")
  string(APPEND CMAKE_C_FLAGS_RELEASE " -g")
endif()
