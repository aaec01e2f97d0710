# The installation and the Debian packages: desktop entry and AppStream metadata through their
# validators, the packages' file lists and dependencies, lintian, the programs' hardening. Each is
# skipped, saying why, where its tool is missing.
foreach(package IN ITEMS tumblet tumblet-cli)
    configure_file(${CMAKE_CURRENT_SOURCE_DIR}/package_files_${package}.txt
                   ${CMAKE_CURRENT_BINARY_DIR}/package_files_${package}.txt @ONLY)
endforeach()
add_test(NAME package_file_list
    COMMAND sh ${CMAKE_CURRENT_SOURCE_DIR}/package_test.sh ${PROJECT_BINARY_DIR} ${PROJECT_VERSION}
            ${CMAKE_CURRENT_BINARY_DIR}/package_files_tumblet.txt ${CMAKE_CURRENT_BINARY_DIR}/package_files_tumblet-cli.txt
            $<IF:$<BOOL:${TUMBLET_SANITIZE}>,sanitized,plain>)
add_test(NAME package_lintian
    COMMAND sh ${CMAKE_CURRENT_SOURCE_DIR}/lintian_test.sh ${PROJECT_BINARY_DIR} "${TUMBLET_MAINTAINER_ADDRESS}")
set_tests_properties(package_lintian PROPERTIES SKIP_RETURN_CODE 77 TIMEOUT 300)
if(TUMBLET_HARDENED)
    add_test(NAME programs_hardened
        COMMAND sh ${CMAKE_CURRENT_SOURCE_DIR}/hardening_test.sh $<IF:${TUMBLET_FORTIFIED},fortify,nofortify>
                $<TARGET_FILE:tumblet> $<TARGET_FILE:tumblet-cli>)
    set_tests_properties(programs_hardened PROPERTIES SKIP_RETURN_CODE 77)
endif()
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

# The icons: the scalable one drawn at the picture's own size, to be compared with the picture.
set(scalable_at_32 ${CMAKE_CURRENT_BINARY_DIR}/tumblet-svg-32.png)
add_custom_command(OUTPUT ${scalable_at_32}
    COMMAND ${TUMBLET_RSVG_CONVERT} --width=32 --height=32 --output=${scalable_at_32}
            ${PROJECT_SOURCE_DIR}/app/icons/tumblet.svg
    DEPENDS ${PROJECT_SOURCE_DIR}/app/icons/tumblet.svg)
tumblet_qt_test(app_icons app_icons_test.cpp ${scalable_at_32})
target_link_libraries(app_icons PRIVATE tumblet_forms)
target_compile_definitions(app_icons PRIVATE TUMBLET_ICON_FOLDER="${PROJECT_BINARY_DIR}/app/icons"
                                             TUMBLET_SCALABLE_AT_32="${scalable_at_32}")
add_dependencies(app_icons tumblet_datafiles)

# The command line's bash completion, installed and loaded as bash-completion does.
add_test(NAME cli_bash_completion
    COMMAND sh ${CMAKE_CURRENT_SOURCE_DIR}/completion_test.sh ${PROJECT_BINARY_DIR} $<TARGET_FILE:tumblet-cli>)
set_tests_properties(cli_bash_completion PROPERTIES SKIP_RETURN_CODE 77)
