# What `cmake --install` puts where, and the two Debian packages that `cpack` (the `package` target)
# makes of the same tree. Paths follow GNUInstallDirs, so a distribution's prefix and layout are
# honoured.
#
# Two components, one package each: `game` (the game with its menu entry, icons, metainfo and manual;
# package quarnel, section games) and `hex` (the command-line converter and its manual; package
# quarnel-hex, section utils), so that the converter can be had without the game's Qt. Each package
# carries its own copyright file, changelog and lintian overrides, as Debian's policy asks.

set(QUARNEL_DESKTOP_ID io.github.kvrsoftware.Quarnel)
set(QUARNEL_DOC_DIR ${CMAKE_INSTALL_DATAROOTDIR}/doc/quarnel)
set(QUARNEL_HEX_DOC_DIR ${CMAKE_INSTALL_DATAROOTDIR}/doc/quarnel-hex)
# Games have a folder of their own on Debian (policy 11.11: /usr/games, on every user's PATH); a
# distribution without one sets this to bin. The command-line tool is no game and goes to bin.
set(QUARNEL_INSTALL_GAMESDIR games CACHE PATH "Where the game goes, relative to the prefix")

install(TARGETS quarnel RUNTIME DESTINATION ${QUARNEL_INSTALL_GAMESDIR} COMPONENT game)
install(TARGETS quarnel-hex RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR} COMPONENT hex)
# A stripped install (cpack, cmake --install --strip) also drops what Debian's own stripping drops:
# the compilers' version strings in .comment, and .note.
foreach(component IN ITEMS game hex)
  if(component STREQUAL "game")
    set(installed "${QUARNEL_INSTALL_GAMESDIR}/$<TARGET_FILE_NAME:quarnel>")
  else()
    set(installed "${CMAKE_INSTALL_BINDIR}/$<TARGET_FILE_NAME:quarnel-hex>")
  endif()
  string(CONFIGURE [[
    if(CMAKE_INSTALL_DO_STRIP)
      set(file "@installed@")
      if(NOT IS_ABSOLUTE "${file}")
        set(file "${CMAKE_INSTALL_PREFIX}/${file}")
      endif()
      execute_process(COMMAND "@CMAKE_STRIP@" --remove-section=.comment --remove-section=.note
                              "$ENV{DESTDIR}${file}" COMMAND_ERROR_IS_FATAL ANY)
    endif()]] strip_code @ONLY)
  install(CODE "${strip_code}" COMPONENT ${component})
endforeach()

install(FILES data/${QUARNEL_DESKTOP_ID}.desktop DESTINATION ${CMAKE_INSTALL_DATADIR}/applications COMPONENT game)
install(FILES data/${QUARNEL_DESKTOP_ID}.metainfo.xml DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo COMPONENT game)
install(FILES data/icons/${QUARNEL_DESKTOP_ID}.svg DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/apps
        COMPONENT game)
foreach(size IN LISTS QUARNEL_ICON_SIZES)
  install(FILES data/icons/${size}/${QUARNEL_DESKTOP_ID}.png
          DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/${size}x${size}/apps COMPONENT game)
endforeach()

# Man pages and the changelog go out compressed, as Debian's policy asks, without the name and time
# gzip would otherwise write into the header, so that the same text always gives the same bytes.
find_program(QUARNEL_GZIP gzip REQUIRED)
set(packed_files)
function(quarnel_gzip source packed)
  add_custom_command(
    OUTPUT ${packed}
    COMMAND ${QUARNEL_GZIP} -9 -n -c ${source} > ${packed}
    DEPENDS ${source}
    COMMENT "Compressing ${source}"
    VERBATIM)
  set(packed_files ${packed_files} ${packed} PARENT_SCOPE)
endfunction()
file(MAKE_DIRECTORY ${CMAKE_CURRENT_BINARY_DIR}/man)
foreach(page quarnel.6 quarnel-hex.1)
  quarnel_gzip(${PROJECT_SOURCE_DIR}/man/${page} ${CMAKE_CURRENT_BINARY_DIR}/man/${page}.gz)
  string(REGEX MATCH "[0-9]$" section ${page})
  if(section STREQUAL "6")
    set(component game)
  else()
    set(component hex)
  endif()
  install(FILES ${CMAKE_CURRENT_BINARY_DIR}/man/${page}.gz DESTINATION ${CMAKE_INSTALL_MANDIR}/man${section}
          COMPONENT ${component})
endforeach()
# The changelog in Debian's format, where a native package keeps it: one for both packages, which are
# built from one source and released together.
quarnel_gzip(${PROJECT_SOURCE_DIR}/data/changelog ${CMAKE_CURRENT_BINARY_DIR}/changelog.gz)
add_custom_target(quarnel_compressed_docs ALL DEPENDS ${packed_files})

# The licence as a machine-readable copyright file (Debian's copyright format 1.0), made from LICENSE so
# that the two never differ.
include(${CMAKE_CURRENT_LIST_DIR}/DebianCopyright.cmake)
quarnel_debian_copyright(${PROJECT_SOURCE_DIR}/LICENSE ${CMAKE_CURRENT_BINARY_DIR}/copyright)

foreach(package IN ITEMS quarnel quarnel-hex)
  if(package STREQUAL "quarnel")
    set(component game)
  else()
    set(component hex)
  endif()
  install(FILES ${CMAKE_CURRENT_BINARY_DIR}/changelog.gz ${CMAKE_CURRENT_BINARY_DIR}/copyright
          DESTINATION ${CMAKE_INSTALL_DATAROOTDIR}/doc/${package} COMPONENT ${component})
  # What lintian is told to accept in this package, each with its reason.
  install(FILES data/${package}.lintian-overrides DESTINATION ${CMAKE_INSTALL_DATAROOTDIR}/lintian/overrides
          RENAME ${package} COMPONENT ${component})
endforeach()

# A placeholder under the reserved .invalid domain, which reaches nobody: a maintainer who takes the
# package on puts their own name and address here (or passes -DQUARNEL_DEB_MAINTAINER=...) and signs
# the next entry of data/changelog with it. (Not QUARNEL_PACKAGE_MAINTAINER, which build folders
# configured before may still hold, without an address.)
set(QUARNEL_DEB_MAINTAINER "KVR Software <maintainer@quarnel.invalid>"
    CACHE STRING "Maintainer field of the Debian package: name <address>")
if(NOT QUARNEL_DEB_MAINTAINER MATCHES "^[^<>@]+ <[^<>@ ]+@[^<>@ ]+\\.[^<>@ ]+>$")
  message(FATAL_ERROR "QUARNEL_DEB_MAINTAINER is '${QUARNEL_DEB_MAINTAINER}', not 'Name <address>': "
                      "pass -DQUARNEL_DEB_MAINTAINER=\"Name <address>\", or -UQUARNEL_DEB_MAINTAINER "
                      "for the placeholder")
endif()
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME quarnel)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_VENDOR "KVR Software")
set(CPACK_RESOURCE_FILE_LICENSE ${PROJECT_SOURCE_DIR}/LICENSE)
set(CPACK_STRIP_FILES ON)
set(CPACK_DEB_COMPONENT_INSTALL ON)
set(CPACK_COMPONENTS_ALL game hex)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_MAINTAINER "${QUARNEL_DEB_MAINTAINER}")
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
# The libraries come from the binaries.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)

set(CPACK_DEBIAN_GAME_PACKAGE_NAME quarnel)
set(CPACK_DEBIAN_GAME_PACKAGE_SECTION games)
# The text's typeface is read at run time, so it is named here.
set(CPACK_DEBIAN_GAME_PACKAGE_DEPENDS "fonts-liberation")
# Recommended, not required, for a game that runs without each of them: Qt's Wayland platform plugin
# (without it the game runs through XWayland, or not at all on a session without that); Qt's own
# translations (without them Qt's dialogs speak English); and quarnel-hex, the converter window's
# command-line twin, which the game never calls: its window converts on its own. And fonts for names in
# other alphabets (Liberation Sans has Latin, Greek and Cyrillic only): DejaVu for Hebrew, Arabic and
# more, Noto's core fonts for the scripts of India and South-East Asia, Ethiopic, Armenian and Georgian,
# and a compact font for Chinese, Japanese and Korean (1.6 MB) unless Noto's large one (55 MB) is there.
set(CPACK_DEBIAN_GAME_PACKAGE_RECOMMENDS
    "qt6-wayland, qt6-translations-l10n, quarnel-hex (= ${PROJECT_VERSION}), fonts-dejavu-core, fonts-noto-core, fonts-wqy-microhei | fonts-noto-cjk")
# The summary line, then the long description; CPack indents it and marks the empty line.
set(CPACK_DEBIAN_GAME_DESCRIPTION
    "three in a row against the computer or a friend
Quarnel is the 3 x 3 three-in-a-row game between X and O. Either side is
played by a person, with the pointer or the number keys, or by the computer
at one of three strengths; the strongest never loses. A match is played once
or repeated without end, with running statistics.

It comes with a converter between any file and a plain text of hexadecimal
pairs, and a window that writes the program's own source code out as a zip
archive.")

set(CPACK_DEBIAN_HEX_PACKAGE_NAME quarnel-hex)
set(CPACK_DEBIAN_HEX_PACKAGE_SECTION utils)
set(CPACK_DEBIAN_HEX_DESCRIPTION
    "convert any file to a text of hexadecimal pairs and back
quarnel-hex turns any file into a text file of hexadecimal digit pairs, with
the file's name on a line of its own and an end marker, and such a text back
into the file's bytes. It is a filter for scripts and pipes: - for standard
input and output, output written whole or not at all, an existing file
replaced only when asked to, errors as one line and an exit status.

It is the command-line form of the converter window of the game Quarnel and
needs neither the game nor a display.")
include(CPack)
