# What `cmake --install` puts where, and the Debian package that `cpack` (the `package` target) makes of
# the same tree. Paths follow GNUInstallDirs, so a distribution's prefix and layout are honoured.

set(QUARNEL_DESKTOP_ID io.github.kvrsoftware.Quarnel)
set(QUARNEL_DOC_DIR ${CMAKE_INSTALL_DATAROOTDIR}/doc/quarnel)

install(TARGETS quarnel quarnel-hex RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})

install(FILES data/${QUARNEL_DESKTOP_ID}.desktop DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
install(FILES data/${QUARNEL_DESKTOP_ID}.metainfo.xml DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)
install(FILES data/icons/${QUARNEL_DESKTOP_ID}.svg DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/apps)
foreach(size IN LISTS QUARNEL_ICON_SIZES)
  install(FILES data/icons/${size}/${QUARNEL_DESKTOP_ID}.png
          DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/${size}x${size}/apps)
endforeach()

# Man pages go out compressed, as Debian's policy asks; man reads them either way.
find_program(QUARNEL_GZIP gzip REQUIRED)
set(man_pages)
foreach(page quarnel.6 quarnel-hex.1)
  set(packed ${CMAKE_CURRENT_BINARY_DIR}/man/${page}.gz)
  add_custom_command(
    OUTPUT ${packed}
    COMMAND ${CMAKE_COMMAND} -E make_directory ${CMAKE_CURRENT_BINARY_DIR}/man
    COMMAND ${QUARNEL_GZIP} -9 -n -c ${PROJECT_SOURCE_DIR}/man/${page} > ${packed}
    DEPENDS ${PROJECT_SOURCE_DIR}/man/${page}
    COMMENT "Compressing man page ${page}"
    VERBATIM)
  list(APPEND man_pages ${packed})
  string(REGEX MATCH "[0-9]$" section ${page})
  install(FILES ${packed} DESTINATION ${CMAKE_INSTALL_MANDIR}/man${section})
endforeach()
add_custom_target(quarnel_man_pages ALL DEPENDS ${man_pages})

# The licence is the package's copyright file.
install(FILES LICENSE DESTINATION ${QUARNEL_DOC_DIR} RENAME copyright)

set(QUARNEL_PACKAGE_MAINTAINER "KVR Software" CACHE STRING "Maintainer field of the Debian package")
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME quarnel)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_VENDOR "KVR Software")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "three in a row against the computer or a friend")
set(CPACK_RESOURCE_FILE_LICENSE ${PROJECT_SOURCE_DIR}/LICENSE)
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_MAINTAINER "${QUARNEL_PACKAGE_MAINTAINER}")
set(CPACK_DEBIAN_PACKAGE_SECTION games)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
# The libraries come from the binaries; the text's typeface is read at run time, so it is named here.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_DEPENDS "fonts-liberation")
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
