# The page: build/web/ (through tools/web_finish.py) gets index.html, kestrumble.js, kestrumble.wasm and
# kestrumble.data (the assets and the Latin font), the CJK fonts, plus the manifest, the icon
# and the service worker. Included from app/ once the game's target exists.
set(web_out ${CMAKE_BINARY_DIR}/page)  # tools/web_finish.py publishes it to build/web
set(web_fonts ${PROJECT_SOURCE_DIR}/build/web-fonts)
add_executable(kestrumble_web main.cpp)
target_link_libraries(kestrumble_web PRIVATE kestrumble_game)
set_target_properties(kestrumble_web PROPERTIES OUTPUT_NAME kestrumble SUFFIX .js RUNTIME_OUTPUT_DIRECTORY ${web_out})
target_link_options(kestrumble_web PRIVATE
  -sALLOW_MEMORY_GROWTH=1 -sINITIAL_MEMORY=64MB -sENVIRONMENT=web
  -sMIN_WEBGL_VERSION=2 -sMAX_WEBGL_VERSION=2 -sFETCH=1 -lidbfs.js -lopenal
  -sEXPORTED_RUNTIME_METHODS=callMain,FS -sINVOKE_RUN=0 -sEXIT_RUNTIME=0 -sDYNAMIC_EXECUTION=0 -sMINIFY_HTML=0
  "SHELL:--pre-js ${KESTRUMBLE_WEB_DIR}/persist.js" "SHELL:--pre-js ${KESTRUMBLE_WEB_DIR}/text_entry.js"
  "SHELL:--preload-file ${PROJECT_SOURCE_DIR}/assets@/assets"
  "SHELL:--preload-file ${web_fonts}/NotoSans-Regular.ttf@/fonts/NotoSans-Regular.ttf")
set_property(TARGET kestrumble_web APPEND PROPERTY LINK_DEPENDS ${KESTRUMBLE_WEB_DIR}/persist.js
  ${KESTRUMBLE_WEB_DIR}/text_entry.js)
# The page's own files beside the build's.
add_custom_command(TARGET kestrumble_web POST_BUILD
  COMMAND ${CMAKE_COMMAND} -E copy ${KESTRUMBLE_WEB_DIR}/page/index.html ${KESTRUMBLE_WEB_DIR}/page/page.js
          ${KESTRUMBLE_WEB_DIR}/page/page.css ${KESTRUMBLE_WEB_DIR}/page/service-worker.js
          ${KESTRUMBLE_WEB_DIR}/page/manifest.webmanifest ${web_out}/
  COMMAND ${CMAKE_COMMAND} -E copy ${PROJECT_SOURCE_DIR}/assets/sprites/app_icon.svg ${web_out}/icon.svg
  # The large faces: the page fetches them itself, after the first frame.
  COMMAND ${CMAKE_COMMAND} -E copy ${web_fonts}/NotoSansCJKjp-Subset.otf ${web_fonts}/NotoSansCJKkr-Subset.otf
          ${web_fonts}/NotoSansCJKsc-Subset.otf ${web_out}/)
