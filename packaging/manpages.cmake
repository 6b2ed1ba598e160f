# The man pages are made from the programs' own --help and --version by
# help2man, so the page and the program can never disagree; the .h2m files add
# the sections --help has no room for.
find_program(HELP2MAN help2man)
set(man_pages "")
function(kestrumble_man_page target section name)
  set(page ${gen_dir}/man/${target}.${section})
  add_custom_command(OUTPUT ${page}.gz
    COMMAND ${CMAKE_COMMAND} -E make_directory ${gen_dir}/man
    COMMAND ${HELP2MAN} --no-info --no-discard-stderr --section ${section} --name ${name}
      --include ${pkg_dir}/${target}.h2m --output ${page} $<TARGET_FILE:${target}>
    COMMAND gzip -9nf ${page}
    DEPENDS ${target} ${pkg_dir}/${target}.h2m
    COMMENT "Man page ${target}(${section}) from --help" VERBATIM)
  set(man_pages ${man_pages} ${page}.gz PARENT_SCOPE)
endfunction()

if(HELP2MAN)
  kestrumble_man_page(kestrumble 6 "catch what the owl drops")
  kestrumble_man_page(kestrumble-server 8 "the Kestrumble leaderboard server")
  add_custom_target(kestrumble_man_pages ALL DEPENDS ${man_pages})
  install(FILES ${gen_dir}/man/kestrumble.6.gz DESTINATION ${CMAKE_INSTALL_MANDIR}/man6 COMPONENT game)
  install(FILES ${gen_dir}/man/kestrumble-server.8.gz DESTINATION ${CMAKE_INSTALL_MANDIR}/man8 COMPONENT server)
else()
  message(STATUS "help2man not found: no man pages")
endif()
