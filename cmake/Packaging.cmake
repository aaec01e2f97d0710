# The Debian package, made from the installation by CPack:  cpack -G DEB  in the build folder.
# lintian --pedantic finds nothing at the warning level. At the info level it names
# hardening-no-bindnow and hardening-no-fortify-functions (the build does not add Debian's
# hardening flags, -Wl,-z,now and -D_FORTIFY_SOURCE) and binary-has-unneeded-section for the
# .comment section that CPack's strip leaves.

set(CPACK_PACKAGE_NAME tumblet)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_VENDOR "The Tumblet developers")
set(CPACK_PACKAGE_CONTACT "The Tumblet developers <tumblet@example.org>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "lock and unlock a file with a key of three numbers")
set(CPACK_PACKAGE_DESCRIPTION
    "Tumblet locks and unlocks one file at a time with a key of three numbers,\n"
    "used like the numbers of a dial combination lock. One operation does both:\n"
    "running a file through Tumblet twice with the same three numbers gives back\n"
    "its former contents. The result has exactly the length of the file and\n"
    "carries no header.\n"
    "\n"
    "The package holds the window program tumblet and the command-line front\n"
    "tumblet-cli. The protection is light: it keeps casual readers out, not a\n"
    "determined attacker.")
string(REPLACE ";" "" CPACK_PACKAGE_DESCRIPTION "${CPACK_PACKAGE_DESCRIPTION}")
set(CPACK_STRIP_FILES ON)
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_GENERATOR DEB)

set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION utils)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_HOMEPAGE "")
# Directories 0755 and files 0644 or 0755, whatever the umask of the one who builds.
set(CPACK_INSTALL_DEFAULT_DIRECTORY_PERMISSIONS
    OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)

# Debian's documentation: the copyright file (the licence conditions with a heading) and the
# changelog, compressed without a time stamp.
if(TARGET tumblet_datafiles)
    set(copyright ${PROJECT_BINARY_DIR}/packaging/copyright)
    string(SUBSTRING "${TUMBLET_RELEASE_DATE}" 0 4 TUMBLET_RELEASE_YEAR)
    configure_file(packaging/copyright.in ${PROJECT_BINARY_DIR}/packaging/copyright-heading @ONLY)
    # The program carries the font of its windows: its licence follows the program's own.
    set(font_licence ${PROJECT_SOURCE_DIR}/toolkit/fonts/LICENSE)
    add_custom_command(OUTPUT ${copyright}
        COMMAND ${CMAKE_COMMAND} -DOUTPUT=${copyright}
                "-DINPUTS=${PROJECT_BINARY_DIR}/packaging/copyright-heading\\;${PROJECT_BINARY_DIR}/app/LICENSE-CONDITIONS\\;${PROJECT_SOURCE_DIR}/packaging/font-heading\\;${font_licence}"
                -P ${PROJECT_SOURCE_DIR}/packaging/Concatenate.cmake
        DEPENDS ${PROJECT_BINARY_DIR}/packaging/copyright-heading ${PROJECT_BINARY_DIR}/app/LICENSE-CONDITIONS
                ${PROJECT_SOURCE_DIR}/packaging/font-heading ${font_licence}
                ${PROJECT_SOURCE_DIR}/packaging/Concatenate.cmake)
    install(FILES ${copyright} DESTINATION ${CMAKE_INSTALL_DOCDIR})
else()
    set(copyright "")
endif()

# The release's own date, not the build's.
execute_process(COMMAND date -u -R -d "${TUMBLET_RELEASE_DATE}" OUTPUT_VARIABLE TUMBLET_CHANGELOG_DATE
                OUTPUT_STRIP_TRAILING_WHITESPACE)
configure_file(packaging/changelog.in ${PROJECT_BINARY_DIR}/packaging/changelog @ONLY)
add_custom_command(OUTPUT ${PROJECT_BINARY_DIR}/packaging/changelog.gz
    COMMAND gzip -9nf -k ${PROJECT_BINARY_DIR}/packaging/changelog
    DEPENDS ${PROJECT_BINARY_DIR}/packaging/changelog)
add_custom_target(tumblet_package_documents ALL DEPENDS ${copyright} ${PROJECT_BINARY_DIR}/packaging/changelog.gz)
if(TARGET tumblet_datafiles)
    add_dependencies(tumblet_package_documents tumblet_datafiles)
endif()
install(FILES ${PROJECT_BINARY_DIR}/packaging/changelog.gz DESTINATION ${CMAKE_INSTALL_DOCDIR})

include(CPack)
