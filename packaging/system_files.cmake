# Install helpers for files whose place or content depends on the prefix
# chosen at install time (cmake --install --prefix, or CPack's /usr).

# Installs `source` into DESTINATION (relative to the prefix). SYSTEM: the
# place belongs outside the prefix on a system install (/etc, /lib), so it
# lands there when the prefix is /usr, as GNUInstallDirs does for /etc, and
# under the prefix otherwise, so a trial install into a temporary prefix never
# writes to the machine's own /etc. PREFIXED: "@INSTALL_PREFIX@" in the file
# becomes the prefix (paths of executables in units and desktop entries).
function(kestrumble_install_file source)
  cmake_parse_arguments(F "SYSTEM;PREFIXED" "DESTINATION;COMPONENT;RENAME" "" ${ARGN})
  get_filename_component(name ${source} NAME)
  if(F_RENAME)
    set(name ${F_RENAME})
  endif()
  set(staged ${gen_dir}/install-staging/${F_COMPONENT}/${name})
  set(root_code "")
  if(F_SYSTEM)
    set(root_code "if(CMAKE_INSTALL_PREFIX STREQUAL \"/usr\")\n set(kestrumble_root \"\")\n endif()")
  endif()
  set(prefix_code "")
  if(F_PREFIXED)
    set(prefix_code
      "string(REPLACE \"@INSTALL_PREFIX@\" \"\${CMAKE_INSTALL_PREFIX}\" kestrumble_text \"\${kestrumble_text}\")")
  endif()
  install(CODE "
    set(kestrumble_root \"\${CMAKE_INSTALL_PREFIX}\")
    ${root_code}
    file(READ \"${source}\" kestrumble_text)
    ${prefix_code}
    file(WRITE \"${staged}\" \"\${kestrumble_text}\")
    file(INSTALL DESTINATION \"\${kestrumble_root}/${F_DESTINATION}\" TYPE FILE
      PERMISSIONS OWNER_READ OWNER_WRITE GROUP_READ WORLD_READ FILES \"${staged}\")
  " COMPONENT ${F_COMPONENT})
endfunction()

# The copyright file and the compressed changelog every Debian package carries.
configure_file(${pkg_dir}/changelog.in ${gen_dir}/changelog @ONLY)
add_custom_command(OUTPUT ${gen_dir}/changelog.gz
  COMMAND gzip -9nc ${gen_dir}/changelog > ${gen_dir}/changelog.gz
  DEPENDS ${gen_dir}/changelog VERBATIM)
add_custom_target(kestrumble_changelog ALL DEPENDS ${gen_dir}/changelog.gz)

function(kestrumble_install_docs component package)
  install(FILES ${pkg_dir}/copyright ${gen_dir}/changelog.gz
    DESTINATION ${CMAKE_INSTALL_DATADIR}/doc/${package} COMPONENT ${component})
endfunction()
