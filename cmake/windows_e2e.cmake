# The end-to-end scenarios against the Windows build: a runner built for this machine starts ide-kvoren.exe under
# wine; the scenario table is split into shards that CTest runs side by side.
# The runner is the one of a Linux test build when IDE_E2E_RUNNER names it (tools/check names build/test's, built
# just before from the same sources with the same options), so that a check compiles it once; else it is built here.
set(IDE_E2E_RUNNER "" CACHE FILEPATH
  "The end-to-end runner (e2e_tests) of a Linux test build, used instead of one built here")
if(IDE_E2E_RUNNER)
  set(e2e_runner "${IDE_E2E_RUNNER}")
else()
  include(ExternalProject)
  ExternalProject_Add(native_e2e_runner
    SOURCE_DIR ${CMAKE_SOURCE_DIR}
    BINARY_DIR ${CMAKE_BINARY_DIR}/native-e2e
    CMAKE_ARGS
      -DCMAKE_BUILD_TYPE=RelWithDebInfo
      -DIDE_BUILD_TESTS=ON
      -DIDE_WERROR=${IDE_WERROR}
      -DSUPPORT_ADDRESS=${SUPPORT_ADDRESS}
    BUILD_COMMAND ${CMAKE_COMMAND} --build <BINARY_DIR> --target e2e_tests
    INSTALL_COMMAND ""
    BUILD_ALWAYS ON
    USES_TERMINAL_BUILD ON)
  set(e2e_runner ${CMAKE_BINARY_DIR}/native-e2e/e2e_tests)
endif()

# The first start of wine makes its prefix and says so; the build does it, and waits until wine has finished
# setting it up and its server has ended, so that no test sees it and the first test executable starts like
# any later one. The unit tests are listed by running unit_tests.exe, so they wait for the prefix too.
add_custom_command(OUTPUT ${IDE_WINE_PREFIX}/system.reg
  COMMAND ${CMAKE_CROSSCOMPILING_EMULATOR} wineboot --init
  COMMAND /usr/bin/env "WINEPREFIX=${IDE_WINE_PREFIX}" wineserver -w
  COMMENT "Creating the wine prefix")
add_custom_target(wine_prefix ALL DEPENDS ${IDE_WINE_PREFIX}/system.reg)
add_dependencies(unit_tests wine_prefix)

# One wine server for the whole test run. Left to itself it ends a few seconds after its last client, and a test's
# wine that connects just then is cut off ("Connection reset by peer"): it is started to stay before the first test
# and ended after the last. Beside a server that stays, wine's own background programs (services, devices, the
# desktop) stay too, holding the output channels of the wine that started them, and CTest waits for those to
# close: one program started here, with its channels on /dev/null, starts them before any test can.
list(JOIN CMAKE_CROSSCOMPILING_EMULATOR " " wine_command)
set(wine_server "WINEPREFIX='${IDE_WINE_PREFIX}' wineserver")
add_test(NAME WineServer.start COMMAND sh -c
  "${wine_server} -k 2>/dev/null; ${wine_server} -p < /dev/null > /dev/null 2>&1 && ${wine_command} cmd /c exit < /dev/null > /dev/null 2>&1")
add_test(NAME WineServer.stop COMMAND sh -c "${wine_server} -k 2>/dev/null || true")
set_tests_properties(WineServer.start PROPERTIES FIXTURES_SETUP wine_server)
set_tests_properties(WineServer.stop PROPERTIES FIXTURES_CLEANUP wine_server)

# The short name Windows gives a file, for the test that names a file by it.
add_executable(short_name tests/e2e/short_name.cpp)
target_link_options(short_name PRIVATE -municode)
add_dependencies(unit_tests short_name)

set(e2e_shards 4)
math(EXPR last_shard "${e2e_shards} - 1")
foreach(shard RANGE ${last_shard})
  add_test(NAME WindowsEndToEnd.shard${shard} COMMAND ${e2e_runner})
  set_tests_properties(WindowsEndToEnd.shard${shard} PROPERTIES FIXTURES_REQUIRED wine_server ENVIRONMENT
    "IDE_KVOREN_COMMAND=${wine_command} '$<TARGET_FILE:ide-kvoren>';IDE_KVOREN_WINE=${wine_command};IDE_KVOREN_WINDOWS=1;IDE_KVOREN_SHORT_NAME=${wine_command} '$<TARGET_FILE:short_name>';GTEST_TOTAL_SHARDS=${e2e_shards};GTEST_SHARD_INDEX=${shard}")
endforeach()
