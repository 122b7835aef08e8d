# The Windows build's tests, run under wine (the toolchain's CMAKE_CROSSCOMPILING_EMULATOR):
# the unit tests that are not about a Linux facility, the Windows platform layer's own
# tests, and the launcher end to end. Included from tests/CMakeLists.txt.

# The harness's temporary folders and loopback HTTP server; the process runner and the X
# display fixtures are the Linux build's.
add_library(velka_test_harness STATIC
  harness/temp_dir.cpp
  harness/hostile_logs.cpp
  harness/http_server.cpp
  harness/system_values.cpp
  harness/windows/accepted_connections.cpp
  harness/windows/contained_run.cpp
  harness/windows/environment_variables.cpp
  harness/windows/file_facts.cpp
  harness/windows/file_times.cpp
  harness/windows/links.cpp
  harness/windows/loopback_listener.cpp
  harness/windows/processor_affinity.cpp
  harness/windows/process_counts.cpp
  harness/windows/processes.cpp
  harness/windows/refusing_port.cpp
  harness/windows/special_files.cpp
  harness/windows/system_values.cpp)
target_include_directories(velka_test_harness PUBLIC ${CMAKE_CURRENT_SOURCE_DIR})
target_compile_definitions(velka_test_harness PUBLIC VELKA_SOURCE_DIR="${PROJECT_SOURCE_DIR}")
target_link_libraries(velka_test_harness
  PUBLIC velka_main velka_launch velka_logs velka_perf ZLIB::ZLIB GTest::gtest PkgConfig::HTTPLIB
         velka_test_notes
  PRIVATE velka_warnings)

add_library(velka_install_fixture STATIC tools/make_install_fixture.cpp)
target_link_libraries(velka_install_fixture PUBLIC velka_test_harness PRIVATE velka_warnings)

# A Windows program the platform tests start: it records its arguments and handles and
# plays the game's side of the hand-off.
add_executable(velka_windows_probe tools/windows/windows_probe.cpp)
target_link_libraries(velka_windows_probe PRIVATE velka_warnings)

# The game's side of the hand-off, standing in for Java and the game in launch tests.
add_executable(velka_stand_in_game tools/stand_in_game.cpp tools/windows/stand_in_system.cpp)
target_include_directories(velka_stand_in_game PRIVATE ${CMAKE_CURRENT_SOURCE_DIR})
target_link_libraries(velka_stand_in_game PRIVATE velka_warnings)

# Java's stand-in for the runtime tests, copied where a runtime keeps java.exe and javaw.exe.
add_executable(velka_fake_java tools/windows/fake_java.cpp)
target_link_libraries(velka_fake_java PRIVATE velka_warnings)

# Tests about a Linux facility, which the Windows build has not got.
set(linux_facility_tests
  # the harness's POSIX process runner
  unit/harness/run_process_test.cpp
  # a save in a folder whose POSIX modes refuse new files, run as another user
  unit/accounts/stored_sign_in_closed_folder_test.cpp
  # the hostile-file table is of Linux's special files (a FIFO, a link to /dev/zero); the
  # Windows reader's own test below unit/platform/windows/ stands for it with a pipe and NUL
  unit/app/unreadable_files_test.cpp
  # SDL's own audio through its disk driver: Windows plays the click with PlaySoundW
  unit/ui/click_sound_test.cpp
  # xdg-open found in PATH
  unit/platform/program_search_test.cpp
  # /proc, /sys, fork, flock, POSIX modes and the key file: the Windows layer's own tests
  # below unit/platform/windows/ stand for these
  unit/platform/file_replace_test.cpp
  unit/platform/graphics_adapters_test.cpp
  unit/platform/instance_lock_test.cpp
  unit/platform/process_test.cpp
  unit/platform/process_usage_test.cpp
  unit/platform/regular_file_test.cpp
  unit/platform/system_facts_test.cpp
  unit/platform/user_seal_test.cpp
  unit/platform/volumes_test.cpp
  unit/platform/window_system_test.cpp)
file(GLOB_RECURSE unit_sources CONFIGURE_DEPENDS RELATIVE ${CMAKE_CURRENT_SOURCE_DIR}
     ${CMAKE_CURRENT_SOURCE_DIR}/unit/*_test.cpp)
list(REMOVE_ITEM unit_sources ${linux_facility_tests})
add_executable(velka_unit_tests ${unit_sources})
target_link_libraries(velka_unit_tests PRIVATE velka_install_fixture velka_test_main
                                               velka_warnings)
add_dependencies(velka_unit_tests velka_windows_probe velka_fake_java velka_child_stand_in
                 velka_stand_in_game)
target_compile_definitions(velka_unit_tests PRIVATE
  VELKA_WINDOWS_PROBE="$<TARGET_FILE:velka_windows_probe>"
  VELKA_STAND_IN_GAME="$<TARGET_FILE:velka_stand_in_game>"
  VELKA_FAKE_JAVA="$<TARGET_FILE:velka_fake_java>"
  VELKA_CHILD_STAND_IN="$<TARGET_FILE:velka_child_stand_in>")
# Listed when ctest runs, under wine, rather than at every build.
# A unit test takes at most about ten seconds under wine: one still running after 90 seconds
# hangs, and fails. A program whose wine server crashed under it, wine-run.sh runs again.
velka_discover_cases(velka_unit_tests DISCOVERY_MODE PRE_TEST DISCOVERY_TIMEOUT 120
                     PROPERTIES TIMEOUT 90)

# The launcher end to end under wine, driven from the shell.
foreach(check IN ITEMS usage status dry_run handoff login fifo unopenable)
  add_test(NAME windows_cli.${check}
           COMMAND bash ${CMAKE_CURRENT_SOURCE_DIR}/windows/cli_under_wine.sh ${check}
                   $<TARGET_FILE:VelkaClient> $<TARGET_FILE:velka_windows_probe>)
endforeach()

# Compares the screenshot walk's pictures with the Linux build's.
add_executable(velka_picture_compare tools/picture_compare.cpp)
target_link_libraries(velka_picture_compare PRIVATE velka_util velka_warnings)

# The window under wine on a private X display: drawn and closed politely, the screenshot
# walk compared with the Linux build's, the home screen drawn at 144 DPI, and a settings file
# held while the window starts never written over.
foreach(check IN ITEMS close screenshots dpi unopenable_settings)
  add_test(NAME windows_window.${check}
           COMMAND bash ${CMAKE_CURRENT_SOURCE_DIR}/windows/window_under_wine.sh ${check}
                   $<TARGET_FILE:VelkaClient> $<TARGET_FILE:velka_picture_compare>
                   $<TARGET_FILE:velka_windows_probe>)
  set_tests_properties(windows_window.${check} PROPERTIES TIMEOUT 1200)
endforeach()
# Without the Linux build's pictures the comparison is skipped.
set_tests_properties(windows_window.screenshots PROPERTIES SKIP_RETURN_CODE 77)
