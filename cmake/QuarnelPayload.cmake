# The embedded source archive: the program's own source tree, packed into a zip at build time and
# compiled in as payload lines (extract/Payload.h).
#
# The file list comes from the tree itself, not from git: an unpacked archive has no .git and must be
# able to build its own payload. Everything is taken except what a build or a person's editor leaves
# behind or, in a repository, what git ignores; the globs are checked again at every build, so adding or
# removing a file repacks.

# Top-level entries never packed: build output, version control, personal and tool state.
set(QUARNEL_PAYLOAD_EXCLUDED_TOP
  build .git .cache .vscode .idea Testing settings.cfg compile_commands.json CMakeUserPresets.json)

# Names never packed, wherever they stand: editor backups, swap and lock files, patch leftovers.
set(QUARNEL_PAYLOAD_EXCLUDED_NAME
  "(^|/)(#[^/]*#|\\.#[^/]*|[^/]*~|[^/]*\\.sw[a-p]|\\.DS_Store|[^/]*\\.orig|[^/]*\\.rej|[^/]*\\.pyc|__pycache__/.*)$")

# Takes out of the list in files_var (paths relative to source_dir) what git ignores there, read by git
# itself: every .gitignore of the tree with git's full rules, and the person's own excludes. A tracked
# file stays, as git keeps it. Without git or outside a repository (an unpacked archive) the fixed
# lists above stand alone; they name everything this project's own .gitignore does.
function(quarnel_drop_git_ignored files_var source_dir scratch_dir)
  find_package(Git QUIET)
  if(NOT Git_FOUND OR "${${files_var}}" STREQUAL "")
    return()
  endif()
  set(asked "${scratch_dir}/payload-candidates.txt")
  list(JOIN ${files_var} "\n" text)
  file(WRITE "${asked}" "${text}\n")
  # Status 0: some are ignored; 1: none; anything else (128: not a repository): nothing to drop.
  execute_process(COMMAND "${GIT_EXECUTABLE}" check-ignore --stdin
                  WORKING_DIRECTORY "${source_dir}" INPUT_FILE "${asked}"
                  OUTPUT_VARIABLE ignored RESULT_VARIABLE status ERROR_QUIET)
  file(REMOVE "${asked}")
  if(NOT status EQUAL 0)
    return()
  endif()
  string(REPLACE "\n" ";" ignored "${ignored}")
  set(kept ${${files_var}})
  list(REMOVE_ITEM kept ${ignored})
  set(${files_var} ${kept} PARENT_SCOPE)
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
  quarnel_drop_git_ignored(files "${source_dir}" "${binary_dir}")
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
  if(EXISTS "${listFile}")  # the first configure of a build folder has none yet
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
  # The archive is one string literal, far past the 65536 characters the standard asks a compiler to
  # take; GCC and clang both take it, and clang would say so at -Wpedantic.
  set_source_files_properties("${source}" PROPERTIES COMPILE_OPTIONS -Wno-overlength-strings)
  target_include_directories(${target_name} PUBLIC "${PROJECT_SOURCE_DIR}")
  set(QUARNEL_PAYLOAD_ZIP "${zip}" PARENT_SCOPE)
endfunction()
