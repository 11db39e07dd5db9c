# The embedded source archive: the program's own source tree, packed into a zip at build time and
# compiled in as payload lines (extract/Payload.h).
#
# The file list comes from the tree itself, not from git: an unpacked archive has no .git and must be
# able to build its own payload. Everything is taken except what a build or a person's editor leaves
# behind, and the globs are checked again at every build, so adding or removing a file repacks.

# Top-level entries never packed: build output, version control, personal and tool state.
set(QUARNEL_PAYLOAD_EXCLUDED_TOP
  build .git .cache .vscode .idea Testing settings.cfg compile_commands.json CMakeUserPresets.json)

# Names never packed, wherever they stand: editor backups, swap and lock files, patch leftovers.
set(QUARNEL_PAYLOAD_EXCLUDED_NAME
  "(^|/)(#[^/]*#|\\.#[^/]*|[^/]*~|[^/]*\\.sw[a-p]|\\.DS_Store|[^/]*\\.orig|[^/]*\\.rej|[^/]*\\.pyc|__pycache__/.*)$")

# Sets out_var to regular expressions, matched against paths relative to source_dir, for the patterns
# of source_dir/.gitignore, so that whatever the project itself calls generated stays out. Understood:
# "*", "?", "**/", a leading "/" (anchored at the top) and a trailing "/" (a folder); negations ("!")
# and character classes are not, and such lines are skipped.
function(quarnel_gitignore_regexes out_var source_dir)
  set(regexes)
  if(EXISTS "${source_dir}/.gitignore")
    file(STRINGS "${source_dir}/.gitignore" lines)
    foreach(line IN LISTS lines)
      string(STRIP "${line}" pattern)
      if(pattern STREQUAL "" OR pattern MATCHES "^[#!]" OR pattern MATCHES "[][\\]")
        continue()
      endif()
      set(folder FALSE)
      if(pattern MATCHES "/$")
        set(folder TRUE)
        string(REGEX REPLACE "/+$" "" pattern "${pattern}")
      endif()
      set(anchored FALSE)
      if(pattern MATCHES "/")
        set(anchored TRUE)
        string(REGEX REPLACE "^/" "" pattern "${pattern}")
      endif()
      string(REGEX REPLACE "([.+^$|(){}])" "\\\\\\1" pattern "${pattern}")
      string(REPLACE "**/" "@ANY_FOLDERS@" pattern "${pattern}")
      string(REPLACE "*" "[^/]*" pattern "${pattern}")
      string(REPLACE "?" "[^/]" pattern "${pattern}")
      string(REPLACE "@ANY_FOLDERS@" "(.*/)?" pattern "${pattern}")
      if(anchored)
        set(regex "^${pattern}")
      else()
        set(regex "(^|/)${pattern}")
      endif()
      if(folder)
        string(APPEND regex "/")
      else()
        string(APPEND regex "(/|$)")
      endif()
      list(APPEND regexes "${regex}")
    endforeach()
  endif()
  set(${out_var} "${regexes}" PARENT_SCOPE)
endfunction()

# Sets out_var to the payload's files, relative to source_dir, sorted.
function(quarnel_payload_files out_var source_dir binary_dir)
  set(excluded ${QUARNEL_PAYLOAD_EXCLUDED_TOP})
  # A build folder inside the tree under another name than build/ stays out too.
  file(RELATIVE_PATH inside "${source_dir}" "${binary_dir}")
  if(inside AND NOT inside MATCHES "^\\.\\.")
    string(REGEX REPLACE "/.*" "" insideTop "${inside}")
    list(APPEND excluded "${insideTop}")
  endif()

  file(GLOB top CONFIGURE_DEPENDS LIST_DIRECTORIES true RELATIVE "${source_dir}" "${source_dir}/*")
  set(files)
  foreach(entry IN LISTS top)
    if(entry IN_LIST excluded)
      continue()
    endif()
    if(IS_DIRECTORY "${source_dir}/${entry}" AND NOT IS_SYMLINK "${source_dir}/${entry}")
      file(GLOB_RECURSE below CONFIGURE_DEPENDS RELATIVE "${source_dir}" "${source_dir}/${entry}/*")
      list(APPEND files ${below})
    else()
      list(APPEND files "${entry}")
    endif()
  endforeach()
  list(FILTER files EXCLUDE REGEX "${QUARNEL_PAYLOAD_EXCLUDED_NAME}")
  quarnel_gitignore_regexes(ignored "${source_dir}")
  foreach(regex IN LISTS ignored)
    list(FILTER files EXCLUDE REGEX "${regex}")
  endforeach()
  list(SORT files)
  set(${out_var} ${files} PARENT_SCOPE)
endfunction()

# Adds the static library target_name whose EmbeddedPayload() returns the packed tree. Also leaves
# the zip the build made at QUARNEL_PAYLOAD_ZIP (a cache-free variable in the caller's scope), for tests.
function(quarnel_add_source_payload target_name tool_target)
  quarnel_payload_files(files "${PROJECT_SOURCE_DIR}" "${PROJECT_BINARY_DIR}")
  list(LENGTH files count)
  if(count EQUAL 0)
    message(FATAL_ERROR "No files found to pack into the source archive")
  endif()

  set(stage "${CMAKE_CURRENT_BINARY_DIR}/payload")
  set(listFile "${stage}/files.txt")
  set(rawZip "${stage}/QuarnelSrc-raw.zip")
  set(zip "${stage}/QuarnelSrc.zip")
  set(source "${stage}/PayloadData.cpp")
  file(MAKE_DIRECTORY "${stage}")

  # Rewritten only when the list changes, so that an unchanged tree does not repack.
  list(JOIN files "\n" listText)
  set(listText "${listText}\n")
  set(oldText "")
  if(EXISTS "${listFile}")
    file(READ "${listFile}" oldText)
  endif()
  if(NOT oldText STREQUAL listText)
    file(WRITE "${listFile}" "${listText}")
  endif()

  list(TRANSFORM files PREPEND "${PROJECT_SOURCE_DIR}/" OUTPUT_VARIABLE inputs)
  add_custom_command(
    OUTPUT "${zip}" "${source}"
    # TZ=UTC: the zip's DOS date and time are computed in local time.
    COMMAND "${CMAKE_COMMAND}" -E env TZ=UTC
            "${CMAKE_COMMAND}" "-DSOURCE_DIR=${PROJECT_SOURCE_DIR}" "-DLIST_FILE=${listFile}"
            "-DOUTPUT=${rawZip}" -P "${PROJECT_SOURCE_DIR}/cmake/PackSources.cmake"
    COMMAND ${tool_target} "${rawZip}" "${zip}" "${source}"
    DEPENDS ${inputs} "${listFile}" "${PROJECT_SOURCE_DIR}/cmake/PackSources.cmake" ${tool_target}
    WORKING_DIRECTORY "${stage}"
    COMMENT "Packing the source tree (${count} files) into the embedded archive"
    VERBATIM)

  add_library(${target_name} STATIC "${source}")
  target_include_directories(${target_name} PUBLIC "${PROJECT_SOURCE_DIR}")
  set(QUARNEL_PAYLOAD_ZIP "${zip}" PARENT_SCOPE)
endfunction()
