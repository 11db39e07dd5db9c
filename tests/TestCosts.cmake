# What the longer test programs take in the sanitizer build on an idle two-core machine, in seconds.
# A fresh `ctest -j` has no timings of its own yet and starts the tests in the order of their COST, the
# costliest first, so that the two cores end together rather than one waiting for a long program
# started last. After a run CTest orders by its own timings (Testing/Temporary/CTestCostData.txt).
# Every test not named here takes about a second or less and fills the gaps at the end.
set(quarnel_test_costs
    e2e_tests 23
    fault_tests_command_line 19
    e2e_pipe_tests 16
    hexconv_tests_rest 14
    fault_tests_windows 13
    app_no_display_tests 13
    tools_tests 12
    hexconv_tests_differential 8
    release_flags 6
    main_window_tests 4.5
    settings_tests 3.3
    configure_without_tests 2.6
    app_signalled_exit_tests 1.8
    platform_ui_tests 1.7
    install_tree 1.6
    game_tests 1.5)
# quarnel_test_cost(<test>...): gives each test named its cost from the table, if it has one there.
# Called where the test is made: a directory cannot set the properties of another's tests.
function(quarnel_test_cost)
  foreach(test IN LISTS ARGN)
    list(FIND quarnel_test_costs ${test} at)
    if(QUARNEL_SANITIZE AND at GREATER_EQUAL 0)
      math(EXPR at "${at} + 1")
      list(GET quarnel_test_costs ${at} cost)
      set_tests_properties(${test} PROPERTIES COST ${cost})
    endif()
  endforeach()
endfunction()
