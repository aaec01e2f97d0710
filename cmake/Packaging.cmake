# The Debian packages, made from the installation by CPack:  cpack -G DEB  in the build folder.
#   tumblet      the window program, its desktop entry, AppStream metadata, icons, manual page
#   tumblet-cli  the command line, its manual page and bash completion
# Each install() rule names its package through CMAKE_INSTALL_DEFAULT_COMPONENT_NAME (see the
# top-level CMakeLists.txt) or COMPONENT. The window program does not run tumblet-cli, so neither
# package depends on the other. lintian --pedantic finds nothing above the info level.

# Debian's Maintainer field must hold an address; the project has none of its own to give, so the
# one who builds the packages gives theirs (the variables that Debian's own tools read, DEBEMAIL
# and then EMAIL, are the default).
if(DEFINED ENV{DEBEMAIL})
    set(default_address "$ENV{DEBEMAIL}")
elseif(DEFINED ENV{EMAIL})
    set(default_address "$ENV{EMAIL}")
else()
    set(default_address "")
endif()
set(TUMBLET_MAINTAINER_ADDRESS "${default_address}" CACHE STRING
    "The mail address in the Debian packages' Maintainer field and changelog (the packager's)")
set(TUMBLET_MAINTAINER "The Tumblet developers")
if(TUMBLET_MAINTAINER_ADDRESS)
    string(APPEND TUMBLET_MAINTAINER " <${TUMBLET_MAINTAINER_ADDRESS}>")
elseif(NOT WIN32)
    message(STATUS "TUMBLET_MAINTAINER_ADDRESS is not set: the Debian packages' Maintainer field "
                   "has no address, which Debian requires (lintian: malformed-contact)")
endif()

set(CPACK_PACKAGE_NAME tumblet)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_VENDOR "The Tumblet developers")
set(CPACK_PACKAGE_CONTACT "${TUMBLET_MAINTAINER}")
set(CPACK_STRIP_FILES ON)
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_GENERATOR DEB)
set(CPACK_COMPONENTS_ALL tumblet tumblet-cli)

set(CPACK_DEB_COMPONENT_INSTALL ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SOURCE tumblet)
set(CPACK_DEBIAN_PACKAGE_SECTION utils)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_TUMBLET_PACKAGE_NAME tumblet)
set(CPACK_DEBIAN_TUMBLET-CLI_PACKAGE_NAME tumblet-cli)
set(CPACK_DEBIAN_TUMBLET_PACKAGE_SUGGESTS tumblet-cli)
# Each description's first line is its package's summary: CPACK_PACKAGE_DESCRIPTION_SUMMARY stays
# unset, since CPack would put it in front of both.
set(about
    "Tumblet locks and unlocks one file at a time with a key of three numbers,\n"
    "used like the numbers of a dial combination lock. One operation does both:\n"
    "running a file through Tumblet twice with the same three numbers gives back\n"
    "its former contents. The result has exactly the length of the file and\n"
    "carries no header. The protection is light: it keeps casual readers out,\n"
    "not a determined attacker.\n")
set(CPACK_DEBIAN_TUMBLET_DESCRIPTION
    "lock and unlock a file with a key of three numbers\n" ${about}
    "\n"
    "This package holds the window program tumblet. The command line tumblet-cli,\n"
    "for scripts and machines without a desktop, is in the package tumblet-cli.")
set(CPACK_DEBIAN_TUMBLET-CLI_DESCRIPTION
    "lock and unlock a file with a key of three numbers, from the command line\n" ${about}
    "\n"
    "This package holds the command line tumblet-cli, for scripts and machines\n"
    "without a desktop. It needs nothing but the C and C++ libraries. The window\n"
    "program tumblet is in the package tumblet.")
string(REPLACE ";" "" CPACK_DEBIAN_TUMBLET_DESCRIPTION "${CPACK_DEBIAN_TUMBLET_DESCRIPTION}")
string(REPLACE ";" "" CPACK_DEBIAN_TUMBLET-CLI_DESCRIPTION "${CPACK_DEBIAN_TUMBLET-CLI_DESCRIPTION}")
# Directories 0755 and files 0644 or 0755, whatever the umask of the one who builds.
set(CPACK_INSTALL_DEFAULT_DIRECTORY_PERMISSIONS
    OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)

# A stripped program keeps the compiler's .comment section, which a package does not need.
if(TUMBLET_HARDENED AND CMAKE_OBJCOPY)
    foreach(program IN ITEMS tumblet tumblet-cli)
        if(TARGET ${program})
            install(CODE "if(CMAKE_INSTALL_DO_STRIP)
                execute_process(COMMAND \"${CMAKE_OBJCOPY}\" --remove-section=.comment
                    \"\$ENV{DESTDIR}\${CMAKE_INSTALL_PREFIX}/${CMAKE_INSTALL_BINDIR}/$<TARGET_FILE_NAME:${program}>\"
                    COMMAND_ERROR_IS_FATAL ANY)
            endif()" COMPONENT ${program})
        endif()
    endforeach()
endif()

# Each package's documentation folder: the copyright file (the licence conditions with a heading),
# the changelog, compressed without a time stamp, and the README.
set(TUMBLET_CLI_DOCDIR ${CMAKE_INSTALL_DATAROOTDIR}/doc/tumblet-cli)
install(FILES README.md DESTINATION ${CMAKE_INSTALL_DOCDIR} COMPONENT tumblet)
install(FILES README.md DESTINATION ${TUMBLET_CLI_DOCDIR} COMPONENT tumblet-cli)
if(TARGET tumblet_datafiles)
    configure_file(packaging/copyright.in ${PROJECT_BINARY_DIR}/packaging/copyright-heading @ONLY)
    set(licence ${PROJECT_BINARY_DIR}/app/LICENSE-CONDITIONS)
    set(heading ${PROJECT_BINARY_DIR}/packaging/copyright-heading)
    # The window program carries the font of its windows: its licence follows the program's own.
    set(font_heading ${PROJECT_SOURCE_DIR}/packaging/font-heading)
    set(font_licence ${PROJECT_SOURCE_DIR}/toolkit/fonts/LICENSE)
    set(copyright ${PROJECT_BINARY_DIR}/packaging/tumblet/copyright)
    set(cli_copyright ${PROJECT_BINARY_DIR}/packaging/tumblet-cli/copyright)
    add_custom_command(OUTPUT ${copyright}
        COMMAND ${CMAKE_COMMAND} -DOUTPUT=${copyright} "-DINPUTS=${heading}\\;${licence}\\;${font_heading}\\;${font_licence}"
                -P ${PROJECT_SOURCE_DIR}/packaging/Concatenate.cmake
        DEPENDS ${heading} ${licence} ${font_heading} ${font_licence} ${PROJECT_SOURCE_DIR}/packaging/Concatenate.cmake)
    add_custom_command(OUTPUT ${cli_copyright}
        COMMAND ${CMAKE_COMMAND} -DOUTPUT=${cli_copyright} "-DINPUTS=${heading}\\;${licence}"
                -P ${PROJECT_SOURCE_DIR}/packaging/Concatenate.cmake
        DEPENDS ${heading} ${licence} ${PROJECT_SOURCE_DIR}/packaging/Concatenate.cmake)
    install(FILES ${copyright} DESTINATION ${CMAKE_INSTALL_DOCDIR} COMPONENT tumblet)
    install(FILES ${cli_copyright} DESTINATION ${TUMBLET_CLI_DOCDIR} COMPONENT tumblet-cli)
else()
    set(copyright "")
    set(cli_copyright "")
endif()

# The release's own date, not the build's.
execute_process(COMMAND date -u -R -d "${TUMBLET_RELEASE_DATE}" OUTPUT_VARIABLE TUMBLET_CHANGELOG_DATE
                OUTPUT_STRIP_TRAILING_WHITESPACE)
configure_file(packaging/changelog.in ${PROJECT_BINARY_DIR}/packaging/changelog @ONLY)
add_custom_command(OUTPUT ${PROJECT_BINARY_DIR}/packaging/changelog.gz
    COMMAND gzip -9nf -k ${PROJECT_BINARY_DIR}/packaging/changelog
    DEPENDS ${PROJECT_BINARY_DIR}/packaging/changelog)
add_custom_target(tumblet_package_documents ALL
    DEPENDS ${copyright} ${cli_copyright} ${PROJECT_BINARY_DIR}/packaging/changelog.gz)
if(TARGET tumblet_datafiles)
    add_dependencies(tumblet_package_documents tumblet_datafiles)
endif()
install(FILES ${PROJECT_BINARY_DIR}/packaging/changelog.gz DESTINATION ${CMAKE_INSTALL_DOCDIR} COMPONENT tumblet)
install(FILES ${PROJECT_BINARY_DIR}/packaging/changelog.gz DESTINATION ${TUMBLET_CLI_DOCDIR} COMPONENT tumblet-cli)

include(CPack)
