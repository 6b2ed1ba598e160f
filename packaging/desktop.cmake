# Desktop integration of the game: the menu entry, the AppStream metadata and
# the icon as SVG plus PNG sizes rasterised from it at build time.
set(desktop_file ${gen_dir}/${KESTRUMBLE_APP_ID}.desktop)
set(metainfo_file ${gen_dir}/${KESTRUMBLE_APP_ID}.metainfo.xml)
add_custom_command(OUTPUT ${desktop_file} ${metainfo_file}
  COMMAND ${CMAKE_COMMAND}
    -DWORDINGS=${PROJECT_SOURCE_DIR}/assets/wordings.json
    -DDESKTOP_IN=${pkg_dir}/kestrumble.desktop.in -DDESKTOP_OUT=${desktop_file}
    -DMETAINFO_IN=${pkg_dir}/kestrumble.metainfo.xml.in -DMETAINFO_OUT=${metainfo_file}
    -DAPP_ID=${KESTRUMBLE_APP_ID} -DHOMEPAGE=${KESTRUMBLE_HOMEPAGE} -DVERSION=${PROJECT_VERSION}
    -DGAME_BINDIR=${KESTRUMBLE_GAME_BINDIR}
    -P ${pkg_dir}/make_desktop_files.cmake
  DEPENDS ${PROJECT_SOURCE_DIR}/assets/wordings.json ${pkg_dir}/make_desktop_files.cmake
    ${pkg_dir}/kestrumble.desktop.in ${pkg_dir}/kestrumble.metainfo.xml.in
  COMMENT "Desktop entry and AppStream metadata" VERBATIM)

set(icon_svg ${PROJECT_SOURCE_DIR}/assets/sprites/app_icon.svg)
set(KESTRUMBLE_ICON_SIZES 16 24 32 48 64 128 256 512)
find_program(RSVG_CONVERT rsvg-convert)
set(icon_pngs "")
if(RSVG_CONVERT)
  foreach(size IN LISTS KESTRUMBLE_ICON_SIZES)
    set(png ${gen_dir}/icons/${size}x${size}/${KESTRUMBLE_APP_ID}.png)
    add_custom_command(OUTPUT ${png}
      COMMAND ${CMAKE_COMMAND} -E make_directory ${gen_dir}/icons/${size}x${size}
      COMMAND ${RSVG_CONVERT} --width ${size} --height ${size} --keep-aspect-ratio --output ${png} ${icon_svg}
      DEPENDS ${icon_svg} VERBATIM)
    list(APPEND icon_pngs ${png})
    install(FILES ${png} DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/${size}x${size}/apps COMPONENT game)
  endforeach()
else()
  message(STATUS "rsvg-convert not found (librsvg2-bin): the install carries the SVG icon only")
endif()
add_custom_target(kestrumble_desktop ALL DEPENDS ${desktop_file} ${metainfo_file} ${icon_pngs})

kestrumble_install_file(${desktop_file} DESTINATION ${CMAKE_INSTALL_DATADIR}/applications COMPONENT game PREFIXED)
install(FILES ${metainfo_file} DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo COMPONENT game)
install(FILES ${icon_svg} DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/apps
  RENAME ${KESTRUMBLE_APP_ID}.svg COMPONENT game)

# The validators run with the tests when they are installed.
if(KESTRUMBLE_BUILD_TESTS)
  find_program(DESKTOP_FILE_VALIDATE desktop-file-validate)
  find_program(APPSTREAMCLI appstreamcli)
  if(DESKTOP_FILE_VALIDATE)
    add_test(NAME packaging.desktop_entry_is_valid COMMAND ${DESKTOP_FILE_VALIDATE} ${desktop_file})
  endif()
  if(APPSTREAMCLI)
    add_test(NAME packaging.metainfo_is_valid COMMAND ${APPSTREAMCLI} validate --no-net ${metainfo_file})
  endif()
endif()
