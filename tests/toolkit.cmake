# The toolkit layer over Qt: application object, forms, picture buttons, panels, dialogs.
foreach(unit application form bitbutton messagedialog filedialog)
    tumblet_qt_test(toolkit_${unit} toolkit_${unit}_test.cpp)
    target_link_libraries(toolkit_${unit} PRIVATE tumblet_toolkit)
endforeach()
# The tests that answer modal windows share one helper with the forms' tests.
foreach(unit application form messagedialog filedialog)
    target_sources(toolkit_${unit} PRIVATE ModalAnswers.h)
endforeach()

# Bevel lines on device pixels, at three display scales.
add_executable(toolkit_panel toolkit_panel_test.cpp)
target_link_libraries(toolkit_panel PRIVATE tumblet_toolkit Qt6::Test Qt6::Widgets)
tumblet_test_program(toolkit_panel qt)
foreach(scale 1 1.25 2)
    add_test(NAME toolkit_panel_scale_${scale} COMMAND toolkit_panel)
    set_tests_properties(toolkit_panel_scale_${scale} PROPERTIES
        ENVIRONMENT "${TUMBLET_QT_TEST_ENVIRONMENT};QT_SCALE_FACTOR=${scale}" TIMEOUT ${TUMBLET_TEST_TIMEOUT})
endforeach()
