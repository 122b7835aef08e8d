# The Windows build's tests, run under wine (the toolchain's CMAKE_CROSSCOMPILING_EMULATOR):
# the unit tests that are not about a Linux facility, the Windows platform layer's own
# tests, and the launcher end to end. Included from tests/CMakeLists.txt.

# The harness's temporary folders and loopback HTTP server; the process runner and the X
# display fixtures are the Linux build's.
add_library(velka_test_harness STATIC
  harness/temp_dir.cpp
  harness/http_server.cpp
  harness/system_values.cpp
  harness/windows/accepted_connections.cpp
  harness/windows/environment_variables.cpp
  harness/windows/file_times.cpp
  harness/windows/links.cpp
  harness/windows/loopback_listener.cpp
  harness/windows/refusing_port.cpp
  harness/windows/system_values.cpp)
target_include_directories(velka_test_harness PUBLIC ${CMAKE_CURRENT_SOURCE_DIR})
target_compile_definitions(velka_test_harness PUBLIC VELKA_SOURCE_DIR="${PROJECT_SOURCE_DIR}")
target_link_libraries(velka_test_harness
  PUBLIC velka_main velka_launch velka_logs velka_perf ZLIB::ZLIB GTest::gtest PkgConfig::HTTPLIB
  PRIVATE velka_warnings)

add_library(velka_install_fixture STATIC tools/make_install_fixture.cpp)
target_link_libraries(velka_install_fixture PUBLIC velka_test_harness PRIVATE velka_warnings)

# A Windows program the platform tests start: it records its arguments and handles and
# plays the game's side of the hand-off.
add_executable(velka_windows_probe tools/windows/windows_probe.cpp)
target_link_libraries(velka_windows_probe PRIVATE velka_warnings)

# Java's stand-in for the runtime tests, copied where a runtime keeps java.exe and javaw.exe.
add_executable(velka_fake_java tools/windows/fake_java.cpp)
target_link_libraries(velka_fake_java PRIVATE velka_warnings)

# Tests about a Linux facility, which the Windows build has not got.
set(linux_facility_tests
  # the harness's POSIX process runner
  unit/harness/run_process_test.cpp
  # the stand-in game is a POSIX program; the Windows hand-off, process start and exit codes
  # are tested with the Windows probe below unit/platform/windows/
  unit/app/features/launch_feature_test.cpp
  unit/launch/game_process_test.cpp
  unit/launch/game_waiter_test.cpp
  unit/launch/handoff_test.cpp
  unit/launch/prestart_decision_test.cpp
  # a forked child with a file-size limit (a full disk) or another user: POSIX only; the
  # Windows atomic replace is tested below unit/platform/windows/
  unit/accounts/stored_sign_in_test.cpp
  unit/install/install_check_test.cpp
  unit/install/options_file_test.cpp
  unit/settings/config_test.cpp
  # POSIX modes and inode numbers of the files written: the Windows layer's tests check
  # that secrets are for the owner alone and that a replace keeps the old file
  unit/install/installer_test.cpp
  unit/main/sign_in_navigation_test.cpp
  unit/main/sign_in_result_file_test.cpp
  # the hostile-log harness measures peak memory with getrusage
  unit/logs/game_logs_test.cpp
  unit/logs/log_tracker_test.cpp
  # SDL's own audio through its disk driver: Windows plays the click with PlaySoundW
  unit/ui/click_sound_test.cpp
  # xdg-open found in PATH
  unit/app/features/folder_opener_test.cpp
  # /proc, /sys, fork, flock, POSIX modes and the key file: the Windows layer's own tests
  # below unit/platform/windows/ stand for these
  unit/platform/file_replace_test.cpp
  unit/platform/graphics_adapters_test.cpp
  unit/platform/instance_lock_test.cpp
  unit/platform/process_test.cpp
  unit/platform/process_usage_test.cpp
  unit/platform/system_facts_test.cpp
  unit/platform/user_seal_test.cpp
  unit/platform/volumes_test.cpp
  unit/platform/window_system_test.cpp)
file(GLOB_RECURSE unit_sources CONFIGURE_DEPENDS RELATIVE ${CMAKE_CURRENT_SOURCE_DIR}
     ${CMAKE_CURRENT_SOURCE_DIR}/unit/*_test.cpp)
list(REMOVE_ITEM unit_sources ${linux_facility_tests})
add_executable(velka_unit_tests ${unit_sources})
target_link_libraries(velka_unit_tests PRIVATE velka_install_fixture GTest::gtest_main
                                               velka_warnings)
add_dependencies(velka_unit_tests velka_windows_probe velka_fake_java velka_child_stand_in)
target_compile_definitions(velka_unit_tests PRIVATE
  VELKA_WINDOWS_PROBE="$<TARGET_FILE:velka_windows_probe>"
  VELKA_FAKE_JAVA="$<TARGET_FILE:velka_fake_java>"
  VELKA_CHILD_STAND_IN="$<TARGET_FILE:velka_child_stand_in>")
# Listed when ctest runs, under wine, rather than at every build.
# A unit test takes at most about ten seconds under wine. One that hangs all the same is
# ended after 90 seconds and run again (the preset repeats a test that timed out, up to three
# runs); a program whose wine server crashed under it, wine-run.sh runs again at once.
gtest_discover_tests(velka_unit_tests DISCOVERY_MODE PRE_TEST DISCOVERY_TIMEOUT 120
                     PROPERTIES TIMEOUT 90)

# The launcher end to end under wine, driven from the shell.
foreach(check IN ITEMS usage status dry_run handoff login)
  add_test(NAME windows_cli.${check}
           COMMAND bash ${CMAKE_CURRENT_SOURCE_DIR}/windows/cli_under_wine.sh ${check}
                   $<TARGET_FILE:VelkaClient> $<TARGET_FILE:velka_windows_probe>)
endforeach()

# The window under wine on a private X display: drawn and closed politely, and the
# screenshot walk.
foreach(check IN ITEMS close screenshots)
  add_test(NAME windows_window.${check}
           COMMAND bash ${CMAKE_CURRENT_SOURCE_DIR}/windows/window_under_wine.sh ${check}
                   $<TARGET_FILE:VelkaClient>)
  set_tests_properties(windows_window.${check} PROPERTIES TIMEOUT 1200)
endforeach()
