# The hardening that Debian's dpkg-buildflags gives a package, for every build on Linux: stack
# protector, stack clash protection, control-flow protection (where the target has it), PIE, and
# a read-only relocation table bound at start-up. _FORTIFY_SOURCE only where the code is
# optimised (it needs that, and warns without it), and not with the sanitizers, whose checks of
# the same calls it would take over. Windows builds keep their own toolchain's defaults.
option(TUMBLET_HARDENING "Build with the hardening flags of a Debian package (Linux)" ON)
set(TUMBLET_HARDENED OFF)
if(TUMBLET_HARDENING AND CMAKE_SYSTEM_NAME STREQUAL "Linux" AND CMAKE_CXX_COMPILER_ID MATCHES "GNU|Clang")
    include(CheckCXXCompilerFlag)
    include(CheckPIESupported)
    set(TUMBLET_HARDENED ON)
    add_compile_options(-fstack-protector-strong)
    foreach(flag IN ITEMS -fstack-clash-protection -fcf-protection)
        string(MAKE_C_IDENTIFIER "TUMBLET_HAS${flag}" has_flag)
        check_cxx_compiler_flag(${flag} ${has_flag})
        if(${has_flag})
            add_compile_options(${flag})
        endif()
    endforeach()
    check_pie_supported(LANGUAGES CXX)
    set(CMAKE_POSITION_INDEPENDENT_CODE ON)
    add_link_options(-Wl,-z,relro,-z,now)
    if(NOT TUMBLET_SANITIZE)
        # The generator expression rather than CMAKE_BUILD_TYPE, so that multi-configuration
        # generators get it right too.
        set(TUMBLET_FORTIFIED $<OR:$<CONFIG:Release>,$<CONFIG:RelWithDebInfo>,$<CONFIG:MinSizeRel>>)
        # Undefined first: some compilers define it themselves, and a second definition warns.
        add_compile_options($<${TUMBLET_FORTIFIED}:-U_FORTIFY_SOURCE> $<${TUMBLET_FORTIFIED}:-D_FORTIFY_SOURCE=2>)
    else()
        set(TUMBLET_FORTIFIED 0)
    endif()
endif()
