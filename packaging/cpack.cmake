# Two Debian packages from one build: `kestrumble` (the game) and
# `kestrumble-server` (the leaderboard service), each with a -dbgsym package
# of its stripped binary's debug symbols.
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME kestrumble)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_VENDOR "Kestrumble developers")
set(CPACK_PACKAGE_CONTACT "${KESTRUMBLE_MAINTAINER}")
# Staged with DESTDIR under /usr, so files that belong in /etc and /lib land
# there (see kestrumble_install_file).
set(CPACK_SET_DESTDIR ON)
set(CPACK_INSTALL_PREFIX /usr)
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_COMPONENTS_ALL game server)
set(CPACK_DEB_COMPONENT_INSTALL ON)

set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_MAINTAINER "${KESTRUMBLE_MAINTAINER}")
set(CPACK_DEBIAN_PACKAGE_HOMEPAGE "${KESTRUMBLE_HOMEPAGE}")
set(CPACK_DEBIAN_PACKAGE_SOURCE kestrumble)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)
set(CPACK_DEBIAN_DEBUGINFO_PACKAGE ON)
set(CPACK_DEBIAN_COMPRESSION_TYPE xz)

set(CPACK_DEBIAN_GAME_PACKAGE_NAME kestrumble)
set(CPACK_DEBIAN_GAME_PACKAGE_SECTION games)
# The faces the game asks fontconfig for: Noto Sans and Noto Sans CJK.
set(CPACK_DEBIAN_GAME_PACKAGE_DEPENDS "fonts-noto-core, fonts-noto-cjk")
set(CPACK_COMPONENT_GAME_DESCRIPTION "arcade game: catch what the owl drops in your bucket
An owl at the top of the field roams among nine spots and drops droppings,
extra lives and two power-ups. You steer a character carrying a bucket:
catch the droppings, keep them off your head, and grab what helps you.
Over about eight minutes everything speeds up.

Every label follows the system language, in 26 languages. The top ten
works offline or is shared through a leaderboard server (package
kestrumble-server). Keyboard, mouse, touch and gamepad are supported.")

set(CPACK_DEBIAN_SERVER_PACKAGE_NAME kestrumble-server)
set(CPACK_DEBIAN_SERVER_PACKAGE_SECTION net)
set(CPACK_DEBIAN_SERVER_PACKAGE_DEPENDS "systemd | systemd-standalone-sysusers | systemd-sysusers")
set(CPACK_COMPONENT_SERVER_DESCRIPTION "leaderboard server of the Kestrumble game
The online leaderboard of Kestrumble over HTTP: player accounts created on
first login, display names, statistics that keep each player's best value,
and leaderboards by statistic, on SQLite or PostgreSQL. Several servers can
share one PostgreSQL database behind a load balancer.

The package runs it as a systemd service under its own system user,
listening on 127.0.0.1:8080 unless configured otherwise.")
set(CPACK_DEBIAN_SERVER_PACKAGE_CONTROL_EXTRA
  ${pkg_dir}/server/postinst ${pkg_dir}/server/prerm ${pkg_dir}/server/postrm ${pkg_dir}/server/conffiles)

include(CPack)
