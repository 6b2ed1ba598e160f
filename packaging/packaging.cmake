# What `cmake --install` and `make package` deliver: the game (executable,
# data, desktop entry, icons, AppStream metadata, man page) and the server
# (executable, systemd unit, defaults, man page, the web build when built),
# as two Debian packages made by CPack.
set(KESTRUMBLE_APP_ID "org.kestrumble.Kestrumble")
set(KESTRUMBLE_HOMEPAGE "https://kestrumble.org" CACHE STRING "The project's web site (AppStream, Debian control)")
set(KESTRUMBLE_MAINTAINER "Kestrumble developers <maintainers@kestrumble.org>" CACHE STRING "Maintainer of the Debian packages")
set(KESTRUMBLE_WEB_BUILD_DIR "${PROJECT_SOURCE_DIR}/build/web" CACHE PATH "The web build the server package carries, when it exists")
set(pkg_dir ${PROJECT_SOURCE_DIR}/packaging)
set(gen_dir ${PROJECT_BINARY_DIR}/packaging)
file(MAKE_DIRECTORY ${gen_dir})

include(${pkg_dir}/system_files.cmake)
include(${pkg_dir}/desktop.cmake)
include(${pkg_dir}/manpages.cmake)

# --- the game -------------------------------------------------------------
install(TARGETS kestrumble RUNTIME DESTINATION ${KESTRUMBLE_GAME_BINDIR} COMPONENT game)
install(TARGETS kestrumble-window RUNTIME DESTINATION ${KESTRUMBLE_WINDOW_DIR} COMPONENT game)
install(DIRECTORY ${PROJECT_SOURCE_DIR}/assets/ DESTINATION ${KESTRUMBLE_GAME_DATADIR} COMPONENT game
  PATTERN "*.md" EXCLUDE)
kestrumble_install_docs(game kestrumble)

# --- the server -----------------------------------------------------------
install(TARGETS kestrumble-server RUNTIME DESTINATION ${CMAKE_INSTALL_SBINDIR} COMPONENT server)
set(INSTALL_PREFIX "@INSTALL_PREFIX@")  # kept for the install-time substitution
configure_file(${pkg_dir}/kestrumble-server.service.in ${gen_dir}/kestrumble-server.service @ONLY)
kestrumble_install_file(${gen_dir}/kestrumble-server.service DESTINATION lib/systemd/system COMPONENT server
  SYSTEM PREFIXED)
kestrumble_install_file(${pkg_dir}/kestrumble-server.default DESTINATION etc/default COMPONENT server
  SYSTEM RENAME kestrumble-server)
# The web build is made by its own toolchain into build/web; its pages and
# their files are carried when present, never the build's own bookkeeping.
install(DIRECTORY ${KESTRUMBLE_WEB_BUILD_DIR}/ DESTINATION ${KESTRUMBLE_SERVER_DATADIR}/web COMPONENT server
  OPTIONAL FILES_MATCHING
  PATTERN "*.html" PATTERN "*.js" PATTERN "*.wasm" PATTERN "*.data" PATTERN "*.css"
  PATTERN "*.png" PATTERN "*.svg" PATTERN "*.ico" PATTERN "*.webmanifest" PATTERN "*.gz" PATTERN "*.br"
  PATTERN "CMakeFiles" EXCLUDE PATTERN "Testing" EXCLUDE PATTERN "_deps" EXCLUDE)
install(FILES ${pkg_dir}/server/sysusers.conf DESTINATION lib/sysusers.d RENAME kestrumble-server.conf
  COMPONENT server)
kestrumble_install_docs(server kestrumble-server)

# Everything the install rules take from the build, so `make package` builds
# only these before CPack (not the tests and benchmarks).
add_custom_target(kestrumble_installables)
add_dependencies(kestrumble_installables kestrumble kestrumble-window kestrumble-server kestrumble_desktop kestrumble_changelog)
if(TARGET kestrumble_man_pages)
  add_dependencies(kestrumble_installables kestrumble_man_pages)
endif()

include(${pkg_dir}/cpack.cmake)
