# Programs cross-built for Windows run under Wine: tests through ctest (the
# cross-compiling emulator, BUILD/wine-test-run, which tries a start that
# Wine failed again), the rest through BUILD/wine-run.
find_program(OMBREL_WINE NAMES wine64 wine PATHS /usr/lib/wine REQUIRED)
find_program(OMBREL_WINESERVER NAMES wineserver64 wineserver PATHS /usr/lib/wine REQUIRED)
set(OMBREL_WINEPREFIX ${CMAKE_BINARY_DIR}/wine)
configure_file(${CMAKE_CURRENT_LIST_DIR}/wine-run.in ${CMAKE_BINARY_DIR}/wine-run
               FILE_PERMISSIONS OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE
                                WORLD_READ WORLD_EXECUTE
               @ONLY)
configure_file(${CMAKE_CURRENT_LIST_DIR}/wine-test-run.in ${CMAKE_BINARY_DIR}/wine-test-run
               FILE_PERMISSIONS OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE
                                WORLD_READ WORLD_EXECUTE
               @ONLY)
set(CMAKE_CROSSCOMPILING_EMULATOR ${CMAKE_BINARY_DIR}/wine-test-run)
# Wine makes its prefix on first use, which takes longer than listing a test
# program's cases may: make it now.
execute_process(COMMAND ${CMAKE_BINARY_DIR}/wine-run RESULT_VARIABLE wine_ready)
if(NOT wine_ready EQUAL 0)
  message(FATAL_ERROR "Wine could not make its prefix in ${OMBREL_WINEPREFIX}")
endif()
