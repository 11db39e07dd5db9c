# The flags of the builds that ship: every build but the sanitizer one. Included from the top
# CMakeLists.txt only when QUARNEL_SANITIZE is off, so the sanitizer build's flags are its own.
#
# Hardening: the distribution's flags, as dpkg-buildflags gives them with every hardening feature on
# (stack protector, _FORTIFY_SOURCE, format checks, full RELRO with -z now). Its -g and -O2 are taken
# out, so the build type still decides optimisation and debug information; its own build-path mapping
# is off, since it maps the folder cmake runs in and the mapping below maps the tree. Without dpkg-dev
# the same flags are used as written down here (what Debian 12's dpkg-buildflags gives on amd64).
#
# Reproducible: the source and build folders are mapped to fixed names in everything the compiler
# writes (debug information, __FILE__, assertion texts), so the folder a tree is built in leaves no
# trace in the binaries. Times come from SOURCE_DATE_EPOCH, which `make package` sets to the last
# commit's time; Qt's resource compiler and CPack read it from the environment.

option(QUARNEL_HARDEN "Build with the distribution's hardening flags (not with the sanitizers)" ON)

set(QUARNEL_HARDEN_FALLBACK_CPPFLAGS -Wdate-time -D_FORTIFY_SOURCE=2)
set(QUARNEL_HARDEN_FALLBACK_CXXFLAGS -fstack-protector-strong -Wformat -Werror=format-security)
set(QUARNEL_HARDEN_FALLBACK_LDFLAGS -Wl,-z,relro -Wl,-z,now)

# Sets out_var to dpkg-buildflags' value of flag_name (CPPFLAGS, CXXFLAGS, LDFLAGS) as a list, or to
# the fallback when dpkg-buildflags is not there or fails.
function(quarnel_dpkg_buildflags out_var flag_name)
  if(QUARNEL_DPKG_BUILDFLAGS)
    execute_process(
      COMMAND ${CMAKE_COMMAND} -E env
              "DEB_BUILD_MAINT_OPTIONS=hardening=+all reproducible=-fixfilepath,-fixdebugpath"
              "DEB_CXXFLAGS_MAINT_STRIP=-g -O2" "DEB_LDFLAGS_MAINT_STRIP=-O1"
              ${QUARNEL_DPKG_BUILDFLAGS} --get ${flag_name}
      OUTPUT_VARIABLE flags
      OUTPUT_STRIP_TRAILING_WHITESPACE
      RESULT_VARIABLE result)
    if(result EQUAL 0)
      separate_arguments(flags UNIX_COMMAND "${flags}")
      set(${out_var} ${flags} PARENT_SCOPE)
      return()
    endif()
  endif()
  message(STATUS "No dpkg-buildflags to ask for ${flag_name}: using Debian 12's, as written down")
  set(${out_var} ${QUARNEL_HARDEN_FALLBACK_${flag_name}} PARENT_SCOPE)
endfunction()

if(QUARNEL_HARDEN)
  find_program(QUARNEL_DPKG_BUILDFLAGS dpkg-buildflags)
  quarnel_dpkg_buildflags(harden_cppflags CPPFLAGS)
  quarnel_dpkg_buildflags(harden_cxxflags CXXFLAGS)
  quarnel_dpkg_buildflags(harden_ldflags LDFLAGS)
  list(JOIN harden_cppflags " " shown_cppflags)
  list(JOIN harden_cxxflags " " shown_cxxflags)
  list(JOIN harden_ldflags " " shown_ldflags)
  message(STATUS "Hardening: ${shown_cppflags} ${shown_cxxflags}; linking with ${shown_ldflags}")
  # _FORTIFY_SOURCE needs an optimised build, and glibc warns about it in any other.
  set(optimised $<NOT:$<CONFIG:Debug>>)
  add_compile_options("$<${optimised}:${harden_cppflags};${harden_cxxflags}>")
  add_link_options("$<${optimised}:${harden_ldflags}>")
  # Position-independent executables, which the distribution's compiler makes anyway; said here so that
  # any compiler does.
  set(CMAKE_POSITION_INDEPENDENT_CODE ON)
  include(CheckPIESupported)
  check_pie_supported()
endif()

# A build folder inside the tree is covered by the tree's mapping; one outside gets its own name.
set(quarnel_prefix_maps "-ffile-prefix-map=${PROJECT_SOURCE_DIR}=.")
file(RELATIVE_PATH binary_inside "${PROJECT_SOURCE_DIR}" "${PROJECT_BINARY_DIR}")
if(binary_inside MATCHES "^\\.\\./" OR IS_ABSOLUTE "${binary_inside}")
  list(APPEND quarnel_prefix_maps "-ffile-prefix-map=${PROJECT_BINARY_DIR}=./build")
endif()
add_compile_options(${quarnel_prefix_maps})
