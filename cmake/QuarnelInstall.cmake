# What `cmake --install` puts where, and the Debian package that `cpack` (the `package` target) makes of
# the same tree. Paths follow GNUInstallDirs, so a distribution's prefix and layout are honoured.

set(QUARNEL_DESKTOP_ID io.github.kvrsoftware.Quarnel)
set(QUARNEL_DOC_DIR ${CMAKE_INSTALL_DATAROOTDIR}/doc/quarnel)
# Games have a folder of their own on Debian (policy 11.11: /usr/games, on every user's PATH); a
# distribution without one sets this to bin. The command-line tool is no game and goes to bin.
set(QUARNEL_INSTALL_GAMESDIR games CACHE PATH "Where the game goes, relative to the prefix")

install(TARGETS quarnel RUNTIME DESTINATION ${QUARNEL_INSTALL_GAMESDIR})
install(TARGETS quarnel-hex RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
# A stripped install (cpack, cmake --install --strip) also drops what Debian's own stripping drops:
# the compilers' version strings in .comment, and .note.
foreach(installed IN ITEMS "${QUARNEL_INSTALL_GAMESDIR}/$<TARGET_FILE_NAME:quarnel>"
                           "${CMAKE_INSTALL_BINDIR}/$<TARGET_FILE_NAME:quarnel-hex>")
  string(CONFIGURE [[
    if(CMAKE_INSTALL_DO_STRIP)
      set(file "@installed@")
      if(NOT IS_ABSOLUTE "${file}")
        set(file "${CMAKE_INSTALL_PREFIX}/${file}")
      endif()
      execute_process(COMMAND "@CMAKE_STRIP@" --remove-section=.comment --remove-section=.note
                              "$ENV{DESTDIR}${file}" COMMAND_ERROR_IS_FATAL ANY)
    endif()]] strip_code @ONLY)
  install(CODE "${strip_code}")
endforeach()

install(FILES data/${QUARNEL_DESKTOP_ID}.desktop DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
install(FILES data/${QUARNEL_DESKTOP_ID}.metainfo.xml DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)
install(FILES data/icons/${QUARNEL_DESKTOP_ID}.svg DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/apps)
foreach(size IN LISTS QUARNEL_ICON_SIZES)
  install(FILES data/icons/${size}/${QUARNEL_DESKTOP_ID}.png
          DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/${size}x${size}/apps)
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
  install(FILES ${CMAKE_CURRENT_BINARY_DIR}/man/${page}.gz DESTINATION ${CMAKE_INSTALL_MANDIR}/man${section})
endforeach()
# The changelog in Debian's format, where a native package keeps it.
quarnel_gzip(${PROJECT_SOURCE_DIR}/data/changelog ${CMAKE_CURRENT_BINARY_DIR}/changelog.gz)
install(FILES ${CMAKE_CURRENT_BINARY_DIR}/changelog.gz DESTINATION ${QUARNEL_DOC_DIR})
add_custom_target(quarnel_compressed_docs ALL DEPENDS ${packed_files})

# The licence is the package's copyright file.
install(FILES LICENSE DESTINATION ${QUARNEL_DOC_DIR} RENAME copyright)
# What lintian is told to accept in this package, each with its reason.
install(FILES data/lintian-overrides DESTINATION ${CMAKE_INSTALL_DATAROOTDIR}/lintian/overrides RENAME quarnel)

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
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "three in a row against the computer or a friend")
set(CPACK_RESOURCE_FILE_LICENSE ${PROJECT_SOURCE_DIR}/LICENSE)
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_MAINTAINER "${QUARNEL_DEB_MAINTAINER}")
set(CPACK_DEBIAN_PACKAGE_SECTION games)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
# The libraries come from the binaries; the text's typeface is read at run time, so it is named here.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_DEPENDS "fonts-liberation")
# Qt's Wayland platform plugin: without it the game runs through XWayland, or not at all on a session
# without that.
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "qt6-wayland")
# The long description below the summary line; CPack indents it and marks the empty line.
set(CPACK_DEBIAN_PACKAGE_DESCRIPTION
    "Quarnel is the 3 x 3 three-in-a-row game between X and O. Either side is
played by a person, with the pointer or the number keys, or by the computer
at one of three strengths; the strongest never loses. A match is played once
or repeated without end, with running statistics.

It comes with a converter between any file and a plain text of hexadecimal
pairs, as a window and as the command-line tool quarnel-hex, and a window
that writes the program's own source code out as a zip archive.")
include(CPack)
