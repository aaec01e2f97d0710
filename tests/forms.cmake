# The main window and the program's start-up.
tumblet_qt_test(forms_mainwindow forms_mainwindow_test.cpp forms_fixture.h ModalAnswers.h)
target_link_libraries(forms_mainwindow PRIVATE tumblet_forms)

add_executable(app_startup app_startup_test.cpp)
target_link_libraries(app_startup PRIVATE tumblet_startup Qt6::Test)
# It ends with "ROUTE: passed" or "ROUTE: FAILED".
tumblet_test_program(app_startup "line=^[a-z-]+: passed$")
foreach(route close-box exit-menu close-button alt-c c-on-a-button)
    add_test(NAME app_startup_${route} COMMAND app_startup ${route})
    set_tests_properties(app_startup_${route} PROPERTIES ENVIRONMENT "${TUMBLET_QT_TEST_ENVIRONMENT}"
                         TIMEOUT ${TUMBLET_TEST_TIMEOUT})
endforeach()

tumblet_qt_test(forms_mainwindow_desktop forms_mainwindow_desktop_test.cpp forms_fixture.h ModalAnswers.h)
target_link_libraries(forms_mainwindow_desktop PRIVATE tumblet_forms)

# The built-in font, with no font of the system to fall back on.
file(WRITE ${CMAKE_CURRENT_BINARY_DIR}/no-system-fonts.conf
    "<?xml version=\"1.0\"?>\n<!DOCTYPE fontconfig SYSTEM \"fonts.dtd\">\n"
    "<fontconfig><cachedir>${CMAKE_CURRENT_BINARY_DIR}/fontconfig-cache</cachedir></fontconfig>\n")
tumblet_qt_test(forms_font forms_font_test.cpp)
target_link_libraries(forms_font PRIVATE tumblet_forms)
set_property(TEST forms_font APPEND PROPERTY ENVIRONMENT "FONTCONFIG_FILE=${CMAKE_CURRENT_BINARY_DIR}/no-system-fonts.conf")

tumblet_qt_test(forms_errors forms_errors_test.cpp forms_fixture.h ModalAnswers.h)
target_link_libraries(forms_errors PRIVATE tumblet_forms)

tumblet_qt_test(forms_desktop_font forms_desktop_font_test.cpp forms_fixture.h ModalAnswers.h)
target_link_libraries(forms_desktop_font PRIVATE tumblet_forms)

tumblet_qt_test(forms_key_question forms_key_question_test.cpp forms_fixture.h ModalAnswers.h engine_file_bytes.h)
target_link_libraries(forms_key_question PRIVATE tumblet_forms)

tumblet_qt_test(forms_progress forms_progress_test.cpp forms_fixture.h ModalAnswers.h)
target_link_libraries(forms_progress PRIVATE tumblet_forms)

# tumblet on a slow disk, for the progress window in tests/desktop_check.sh (by hand, not a test).
add_executable(desktop_slow_tumblet desktop_slow_tumblet.cpp)
target_link_libraries(desktop_slow_tumblet PRIVATE tumblet_startup)

# The window program through a real assistive-technology client (pyatspi), on an X server, window
# manager, session bus and accessibility bus of its own; skipped, with the reason, where one of them
# is missing or does not start.
if(NOT WIN32)
    add_test(NAME atspi_window
             COMMAND sh ${CMAKE_CURRENT_SOURCE_DIR}/atspi_session.sh /usr/bin/python3
                     ${CMAKE_CURRENT_SOURCE_DIR}/atspi_window_test.py $<TARGET_FILE:tumblet>
                     $<TARGET_FILE:desktop_slow_tumblet>)
    # Alone: keystrokes sent through the X server while other tests load the machine arrive late.
    set_tests_properties(atspi_window PROPERTIES SKIP_RETURN_CODE 77 TIMEOUT 300 RUN_SERIAL TRUE)
endif()

if(WIN32)
    # The executable's icon in every size that Windows shows.
    add_test(NAME app_windows_icon COMMAND ${CMAKE_COMMAND} -DICON=${PROJECT_BINARY_DIR}/app/tumblet.ico
             -P ${CMAKE_CURRENT_SOURCE_DIR}/windows_icon_check.cmake)
endif()
