# cmake -P script: the desktop entry and the AppStream metadata, with the
# generic name and the comment translated from the game's wordings table, so
# the menu speaks the same 26 languages as the game.
#   -DWORDINGS= -DDESKTOP_IN= -DDESKTOP_OUT= -DMETAINFO_IN= -DMETAINFO_OUT=
#   -DAPP_ID= -DHOMEPAGE= -DVERSION= -DGAME_BINDIR=
cmake_minimum_required(VERSION 3.25)

# Wording field -> locale (the English wording is the untranslated default).
set(locales
  Bulgarian_ bg Czech_ cs Danish_ da Dutch_ nl Estonian_ et Finnish_ fi French_ fr
  German_ de Greek_ el Italian_ it Japanese_ ja Korean_ ko Latvian_ lv Lithuanian_ lt
  Norwegian_ nb Polish_ pl Portuguese_ pt Romanian_ ro Russian_ ru Slovak_ sk
  Slovenian_ sl Spanish_ es Swedish_ sv ChineseSimplified_ zh_CN Hungarian_ hu)

file(READ ${WORDINGS} table)
function(wording key field out)
  string(JSON text ERROR_VARIABLE error GET "${table}" ${key} ${field})
  if(error OR text STREQUAL "")
    message(FATAL_ERROR "${WORDINGS}: no wording ${key}.${field} for the desktop entry")
  endif()
  set(${out} "${text}" PARENT_SCOPE)
endfunction()

function(xml_escape text out)
  string(REPLACE "&" "&amp;" text "${text}")
  string(REPLACE "<" "&lt;" text "${text}")
  string(REPLACE ">" "&gt;" text "${text}")
  set(${out} "${text}" PARENT_SCOPE)
endfunction()

wording(desktop_generic_name English_ GENERIC_NAME)
wording(desktop_comment English_ COMMENT)
set(GENERIC_NAME_TRANSLATIONS "")
set(COMMENT_TRANSLATIONS "")
set(SUMMARY_TRANSLATIONS "")
list(LENGTH locales count)
math(EXPR last "${count} - 1")
foreach(i RANGE 0 ${last} 2)
  math(EXPR j "${i} + 1")
  list(GET locales ${i} field)
  list(GET locales ${j} locale)
  wording(desktop_generic_name ${field} generic)
  wording(desktop_comment ${field} comment)
  string(APPEND GENERIC_NAME_TRANSLATIONS "GenericName[${locale}]=${generic}\n")
  string(APPEND COMMENT_TRANSLATIONS "Comment[${locale}]=${comment}\n")
  xml_escape("${comment}" comment)
  string(APPEND SUMMARY_TRANSLATIONS "  <summary xml:lang=\"${locale}\">${comment}</summary>\n")
endforeach()

# Install time fills the prefix in; keep the marker through this pass.
set(INSTALL_PREFIX "@INSTALL_PREFIX@")
configure_file(${DESKTOP_IN} ${DESKTOP_OUT} @ONLY)
xml_escape("${COMMENT}" COMMENT)
configure_file(${METAINFO_IN} ${METAINFO_OUT} @ONLY)
