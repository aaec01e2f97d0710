# The PE headers of the programs that ship (tumblet.exe, tumblet-cli.exe): they need Windows 10
# (Qt 6 runs on nothing older), and the headers say so, instead of the linker's default of
# Windows XP (5.2, 64-bit) or NT 4 (4.0, 32-bit). The 32-bit programs may use the whole 4 GiB
# that 64-bit Windows gives a 32-bit process (large address aware); the 64-bit linker sets that
# itself and refuses the option. The test programs keep the linker's defaults.
function(tumblet_windows_program target)
    target_link_options(${target} PRIVATE
        -Wl,--major-subsystem-version,10,--minor-subsystem-version,0,--major-os-version,10,--minor-os-version,0)
    if(CMAKE_SIZEOF_VOID_P EQUAL 4)
        target_link_options(${target} PRIVATE -Wl,--large-address-aware)
    endif()
endfunction()

foreach(program IN ITEMS tumblet tumblet-cli)
    if(TARGET ${program})
        tumblet_windows_program(${program})
    endif()
endforeach()
