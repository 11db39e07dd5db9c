# quarnel_add_gtest(<program> LABELS <label>... TIMEOUT <seconds> [ENVIRONMENT <VAR=value>...] [RUN_SERIAL])
#
# Registers a GoogleTest program as one CTest test of the same name: one process runs all its cases,
# instead of one process per case, each paying the start-up of a sanitized binary and of Qt. A
# failing case is still named in the output (`ctest --output-on-failure` shows GoogleTest's
# "[  FAILED  ] Suite.Case" lines), `ctest -L <label>` runs a subsystem, and
# `<program> --gtest_filter=Suite.*` runs a few cases by hand.
#
# TIMEOUT is a few times the program's usual run in the sanitizer build, so that a case that hangs
# fails the run in seconds rather than at CTest's default of 1500 s; the output then ends at the
# "[ RUN      ]" line of the case that hung.
function(quarnel_add_gtest program)
  cmake_parse_arguments(PARSE_ARGV 1 arg "RUN_SERIAL" "TIMEOUT" "LABELS;ENVIRONMENT")
  if(NOT arg_LABELS OR NOT arg_TIMEOUT)
    message(FATAL_ERROR "quarnel_add_gtest(${program}): LABELS and TIMEOUT are required")
  endif()
  add_test(NAME ${program} COMMAND ${program})
  set_tests_properties(${program} PROPERTIES LABELS "${arg_LABELS}" TIMEOUT ${arg_TIMEOUT})
  # The order a fresh `ctest -j` starts it in, from its timings (tests/TestCosts.cmake).
  quarnel_test_cost(${program})
  if(arg_ENVIRONMENT)
    set_tests_properties(${program} PROPERTIES ENVIRONMENT "${arg_ENVIRONMENT}")
  endif()
  if(arg_RUN_SERIAL)
    set_tests_properties(${program} PROPERTIES RUN_SERIAL TRUE)
  endif()
endfunction()

# quarnel_add_gtest_halves(<program> <first> <filter> <second> LABELS <label>... TIMEOUT <seconds>)
#
# Registers one GoogleTest program as two CTest tests, <program>_<first> running the cases <filter>
# matches and <program>_<second> the rest, so that `ctest -j` runs the two halves of a long program side
# by side instead of waiting for it on one core. Both halves keep the program's labels and timeout.
function(quarnel_add_gtest_halves program first filter second)
  cmake_parse_arguments(PARSE_ARGV 4 arg "" "TIMEOUT" "LABELS")
  if(NOT arg_LABELS OR NOT arg_TIMEOUT)
    message(FATAL_ERROR "quarnel_add_gtest_halves(${program}): LABELS and TIMEOUT are required")
  endif()
  add_test(NAME ${program}_${first} COMMAND ${program} --gtest_filter=${filter})
  add_test(NAME ${program}_${second} COMMAND ${program} --gtest_filter=-${filter})
  set_tests_properties(${program}_${first} ${program}_${second} PROPERTIES LABELS "${arg_LABELS}"
                       TIMEOUT ${arg_TIMEOUT})
  quarnel_test_cost(${program}_${first} ${program}_${second})
endfunction()
