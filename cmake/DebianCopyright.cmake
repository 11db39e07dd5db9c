# A licence file turned into Debian's machine-readable copyright file (copyright format 1.0): a header,
# one paragraph saying that every file is under the licence, and the licence's text as a stand-alone
# paragraph. The licence file is the MIT text as LICENSE holds it: a title line, the copyright line, then
# the permission notice and the disclaimer. The MIT text is what Debian calls "Expat".

function(quarnel_debian_copyright licence output)
  file(STRINGS ${licence} lines)
  set(holder "")
  set(text "")
  set(seen_copyright FALSE)
  foreach(line IN LISTS lines)
    if(NOT seen_copyright)
      if(line MATCHES "^Copyright \\(c\\) (.+)$")
        set(holder "${CMAKE_MATCH_1}")
        set(seen_copyright TRUE)
      endif()
      continue()
    endif()
    # A field's continuation lines start with a blank; an empty line within it is a lone dot.
    if(line STREQUAL "")
      if(NOT text STREQUAL "")
        string(APPEND text " .\n")
      endif()
    else()
      string(APPEND text " ${line}\n")
    endif()
  endforeach()
  if(holder STREQUAL "" OR text STREQUAL "")
    message(FATAL_ERROR "${licence}: no 'Copyright (c) ...' line followed by the licence's text")
  endif()
  set(copyright "Format: https://www.debian.org/doc/packaging-manuals/copyright-format/1.0/
Upstream-Name: Quarnel

Files: *
Copyright: ${holder}
License: Expat

License: Expat
${text}")
  file(CONFIGURE OUTPUT ${output} CONTENT "${copyright}" @ONLY)
  set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${licence})
endfunction()
