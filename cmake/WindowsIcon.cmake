# The executable's icon for Windows (TUMBLET_ICON), as Explorer, the taskbar and the installers
# show it: 16, 24 and 32 pixels made from the window's picture by tumblet-datafiles, which runs
# under Wine here, as on Linux, 48, 64, 128 and 256 drawn from the scalable icon, which follows
# the same picture. ImageMagick stores all but the 256 as bitmaps, and tumblet-iconfile adds the 256
# as the PNG file that it is. tumblet-datafiles also writes the licence conditions
# (TUMBLET_LICENCE) for the zip and the installer.
find_program(TUMBLET_CONVERT convert REQUIRED DOC "ImageMagick's convert, for the executable's icon")
find_program(TUMBLET_RSVG_CONVERT rsvg-convert REQUIRED DOC "librsvg's rsvg-convert, for the larger icons")
set(TUMBLET_ICON ${CMAKE_CURRENT_BINARY_DIR}/tumblet.ico)
set(TUMBLET_LICENCE ${CMAKE_CURRENT_BINARY_DIR}/LICENSE-CONDITIONS)
set(icon_folder ${CMAKE_CURRENT_BINARY_DIR}/icons)
set(small_icons "")
foreach(size IN ITEMS 16 24 32)
    list(APPEND small_icons ${icon_folder}/${size}x${size}/apps/tumblet.png)
endforeach()
add_custom_command(OUTPUT ${small_icons} ${TUMBLET_LICENCE}
    COMMAND ${CMAKE_COMMAND} -E env "WINEPATH=Z:$<TARGET_FILE_DIR:Qt6::Core>" ${CMAKE_CROSSCOMPILING_EMULATOR}
            $<TARGET_FILE:tumblet-datafiles> ${icon_folder} ${TUMBLET_LICENCE}
    DEPENDS tumblet-datafiles
    COMMENT "Writing the small padlock icons and the licence conditions (under Wine)")
set(large_icons "")
foreach(size IN ITEMS 48 64 128 256)
    set(icon ${icon_folder}/${size}x${size}/apps/tumblet.png)
    add_custom_command(OUTPUT ${icon}
        COMMAND ${CMAKE_COMMAND} -E make_directory ${icon_folder}/${size}x${size}/apps
        COMMAND ${TUMBLET_RSVG_CONVERT} --width=${size} --height=${size} --output=${icon}
                ${PROJECT_SOURCE_DIR}/app/icons/tumblet.svg
        DEPENDS ${PROJECT_SOURCE_DIR}/app/icons/tumblet.svg
        COMMENT "Drawing the ${size}-pixel icon from tumblet.svg")
    if(size EQUAL 256)
        set(png_icon ${icon})
    else()
        list(APPEND large_icons ${icon})
    endif()
endforeach()
add_executable(tumblet-iconfile ${PROJECT_SOURCE_DIR}/packaging/windows/IconFile.cpp)
set(bitmap_icons ${CMAKE_CURRENT_BINARY_DIR}/tumblet-bitmaps.ico)
add_custom_command(OUTPUT ${bitmap_icons}
    COMMAND ${TUMBLET_CONVERT} ${small_icons} ${large_icons} ${bitmap_icons}
    DEPENDS ${small_icons} ${large_icons}
    COMMENT "Making the bitmap sizes of tumblet.ico")
add_custom_command(OUTPUT ${TUMBLET_ICON}
    COMMAND ${CMAKE_CROSSCOMPILING_EMULATOR} $<TARGET_FILE:tumblet-iconfile> ${TUMBLET_ICON} ${bitmap_icons} ${png_icon}
    DEPENDS tumblet-iconfile ${bitmap_icons} ${png_icon}
    COMMENT "Making tumblet.ico")
add_custom_target(tumblet_windows_datafiles ALL DEPENDS ${TUMBLET_ICON} ${TUMBLET_LICENCE})
