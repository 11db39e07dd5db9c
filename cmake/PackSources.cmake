# cmake -DSOURCE_DIR=... -DLIST_FILE=... -DOUTPUT=... -P PackSources.cmake, run in an empty folder.
# Packs the files named in LIST_FILE (one path relative to SOURCE_DIR a line, sorted) into the zip
# OUTPUT, every one under the top folder "Quarnel/", all with one fixed modification time so that the
# same sources always give the same bytes.

foreach(var SOURCE_DIR LIST_FILE OUTPUT)
  if(NOT DEFINED ${var})
    message(FATAL_ERROR "PackSources.cmake needs -D${var}=...")
  endif()
endforeach()

# The archive's top folder is a link to the tree, so paths inside the zip start with "Quarnel/"
# without copying anything.
set(top Quarnel)
file(REMOVE "${top}")
file(CREATE_LINK "${SOURCE_DIR}" "${top}" SYMBOLIC)

file(STRINGS "${LIST_FILE}" files)
list(TRANSFORM files PREPEND "${top}/")
file(REMOVE "${OUTPUT}")
file(ARCHIVE_CREATE
  OUTPUT "${OUTPUT}"
  PATHS ${files}
  FORMAT zip
  MTIME "2000-01-01 00:00:00 UTC")
file(REMOVE "${top}")
