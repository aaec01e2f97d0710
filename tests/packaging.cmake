# The installation and the Debian package: desktop entry and AppStream metadata through their
# validators, and the package's file list. Each is skipped, saying why, where its tool is missing.
configure_file(${CMAKE_CURRENT_SOURCE_DIR}/package_files.txt ${CMAKE_CURRENT_BINARY_DIR}/package_files.txt @ONLY)
add_test(NAME package_file_list
    COMMAND sh ${CMAKE_CURRENT_SOURCE_DIR}/package_test.sh ${PROJECT_BINARY_DIR}
            ${CMAKE_CURRENT_BINARY_DIR}/package_files.txt ${PROJECT_VERSION})
add_test(NAME desktop_entry_valid
    COMMAND sh ${CMAKE_CURRENT_SOURCE_DIR}/validate_test.sh desktop-file-validate
            ${PROJECT_SOURCE_DIR}/app/tumblet.desktop)
add_test(NAME appstream_metadata_valid
    COMMAND sh ${CMAKE_CURRENT_SOURCE_DIR}/validate_test.sh appstreamcli validate --no-net --explain
            ${PROJECT_BINARY_DIR}/app/${TUMBLET_APP_ID}.metainfo.xml)
set_tests_properties(package_file_list desktop_entry_valid appstream_metadata_valid PROPERTIES SKIP_RETURN_CODE 77)
set_tests_properties(package_file_list PROPERTIES TIMEOUT 300)
add_test(NAME manual_pages_render
    COMMAND sh ${CMAKE_CURRENT_SOURCE_DIR}/manual_test.sh ${PROJECT_BINARY_DIR}/app/tumblet.1.gz
            ${PROJECT_BINARY_DIR}/cli/tumblet-cli.1.gz)
set_tests_properties(manual_pages_render PROPERTIES SKIP_RETURN_CODE 77)
