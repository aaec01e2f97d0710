# Engine: cipher, key number reading and the file runs. GoogleTest, no display.
add_executable(engine_tests
    engine_key_number_test.cpp
    engine_keystream_cipher_test.cpp
    engine_fingerprint_test.cpp
    engine_copy_run_test.cpp
    engine_overwrite_run_test.cpp
    engine_large_file_test.cpp
    engine_durable_run_test.cpp
    engine_page_cache_test.cpp
    engine_run_progress_test.cpp
    engine_changing_world_test.cpp
    engine_scratch_file_test.cpp
    engine_shown_name_test.cpp
)
target_link_libraries(engine_tests PRIVATE tumblet_engine GTest::gtest_main)
tumblet_test_program(engine_tests gtest)
gtest_discover_tests(engine_tests DISCOVERY_TIMEOUT 60 PROPERTIES TIMEOUT ${TUMBLET_TEST_TIMEOUT})

if(WIN32)
    # The runs under every form of name that Windows takes.
    add_executable(engine_windows_names_tests engine_windows_names_test.cpp windows_names.h)
    target_link_libraries(engine_windows_names_tests PRIVATE tumblet_engine GTest::gtest_main)
    tumblet_test_program(engine_windows_names_tests gtest)
    gtest_discover_tests(engine_windows_names_tests DISCOVERY_TIMEOUT 60 PROPERTIES TIMEOUT ${TUMBLET_TEST_TIMEOUT})
endif()

if(NOT TARGET tumblet-cli)
    return()
endif()

if(WIN32)
    # On Windows: the parts that need no terminal, and the program run by CreateProcessW.
    add_executable(cli_tests cli_console_interface_test.cpp cli_progress_line_test.cpp cli_windows_test.cpp
        cli_windows_names_test.cpp cli_windows_console_test.cpp cli_windows_process.h windows_names.h)
    target_link_libraries(cli_tests PRIVATE tumblet_cli GTest::gtest_main)
    # A program on a console of its own, and what that console then shows.
    add_executable(cli_windows_console_screen cli_windows_console_screen.cpp ../engine/windows/WindowsText.cpp)
    target_include_directories(cli_windows_console_screen PRIVATE ../engine/windows)
    target_link_options(cli_windows_console_screen PRIVATE -municode)
    target_compile_definitions(cli_tests PRIVATE TUMBLET_CLI_PATH="$<TARGET_FILE:tumblet-cli>"
        TUMBLET_CONSOLE_SCREEN_PATH="$<TARGET_FILE:cli_windows_console_screen>")
    add_dependencies(cli_tests tumblet-cli cli_windows_console_screen)
    tumblet_test_program(cli_tests gtest)
    gtest_discover_tests(cli_tests DISCOVERY_TIMEOUT 60 PROPERTIES TIMEOUT ${TUMBLET_TEST_TIMEOUT})
    return()
endif()

# The command-line front: its parts one by one, then the program run end to end as a separate process.
add_executable(cli_tests cli_console_interface_test.cpp cli_progress_line_test.cpp cli_tumblet_cli_test.cpp
    cli_tumblet_cli_terminal_test.cpp cli_changing_world_test.cpp cli_streams_test.cpp)
target_link_libraries(cli_tests PRIVATE tumblet_cli GTest::gtest_main util)
# tumblet-cli that stops itself as its write-back begins, for the tests of that moment.
add_executable(tumblet-cli-stop-at-write-back ../cli/main.cpp ../cli/Entry.cpp cli_stop_at_write_back.cpp)
target_link_libraries(tumblet-cli-stop-at-write-back PRIVATE tumblet_cli)
target_compile_definitions(cli_tests PRIVATE TUMBLET_CLI_PATH="$<TARGET_FILE:tumblet-cli>"
    TUMBLET_CLI_STOP_AT_WRITE_BACK_PATH="$<TARGET_FILE:tumblet-cli-stop-at-write-back>")
add_dependencies(cli_tests tumblet-cli tumblet-cli-stop-at-write-back)
tumblet_test_program(cli_tests gtest)
gtest_discover_tests(cli_tests DISCOVERY_TIMEOUT 60 PROPERTIES TIMEOUT ${TUMBLET_TEST_TIMEOUT})

# Many tumblet-cli processes on one folder at once, as other users, and killed midway.
add_executable(cli_concurrent_tests cli_concurrent_runs_test.cpp)
target_link_libraries(cli_concurrent_tests PRIVATE tumblet_engine GTest::gtest_main)
target_compile_definitions(cli_concurrent_tests PRIVATE TUMBLET_CLI_PATH="$<TARGET_FILE:tumblet-cli>")
add_dependencies(cli_concurrent_tests tumblet-cli)
tumblet_test_program(cli_concurrent_tests gtest)
gtest_discover_tests(cli_concurrent_tests DISCOVERY_TIMEOUT 60 PROPERTIES TIMEOUT ${TUMBLET_TEST_TIMEOUT})

# tumblet-cli on image files of the USB sticks' file systems, exFAT, FAT and NTFS, mounted by their
# FUSE drivers (as root, where /dev/fuse and the drivers are there).
add_executable(cli_stick_filesystem_tests cli_stick_filesystems_test.cpp)
target_link_libraries(cli_stick_filesystem_tests PRIVATE tumblet_engine GTest::gtest_main util)
target_compile_definitions(cli_stick_filesystem_tests PRIVATE TUMBLET_CLI_PATH="$<TARGET_FILE:tumblet-cli>")
add_dependencies(cli_stick_filesystem_tests tumblet-cli)
tumblet_test_program(cli_stick_filesystem_tests gtest)
gtest_discover_tests(cli_stick_filesystem_tests DISCOVERY_TIMEOUT 60 PROPERTIES TIMEOUT ${TUMBLET_TEST_TIMEOUT})

# Runs in folders that other users share: their links and files at the chosen name, what a replaced
# file keeps, names at their limits, and what the messages say is left on the disk.
add_executable(cli_shared_folder_tests cli_shared_folder_test.cpp)
target_link_libraries(cli_shared_folder_tests PRIVATE tumblet_engine GTest::gtest_main)
# tumblet-cli that stops itself just before it renames or removes a name in a folder, for the tests
# of a last step that fails.
add_executable(tumblet-cli-stop-before-rename-or-removal ../cli/main.cpp ../cli/Entry.cpp
    cli_stop_before_rename_or_removal.cpp)
target_link_libraries(tumblet-cli-stop-before-rename-or-removal PRIVATE tumblet_cli)
target_compile_definitions(cli_shared_folder_tests PRIVATE TUMBLET_CLI_PATH="$<TARGET_FILE:tumblet-cli>"
    TUMBLET_CLI_STOP_BEFORE_RENAME_OR_REMOVAL_PATH="$<TARGET_FILE:tumblet-cli-stop-before-rename-or-removal>")
add_dependencies(cli_shared_folder_tests tumblet-cli tumblet-cli-stop-before-rename-or-removal)
tumblet_test_program(cli_shared_folder_tests gtest)
# Named after the program, so that ctest -R shared picks them all.
gtest_discover_tests(cli_shared_folder_tests TEST_PREFIX cli_shared_folder_tests. DISCOVERY_TIMEOUT 60
    PROPERTIES TIMEOUT ${TUMBLET_TEST_TIMEOUT})
