# The toolkit layer over Qt: application object, forms, picture buttons, panels, dialogs.
foreach(unit application form bitbutton messagedialog filedialog)
    tumblet_qt_test(toolkit_${unit} toolkit_${unit}.cpp)
    target_link_libraries(toolkit_${unit} PRIVATE tumblet_toolkit)
endforeach()
# The tests that answer modal windows share one helper with the forms' tests.
foreach(unit application form messagedialog filedialog)
    target_sources(toolkit_${unit} PRIVATE ModalAnswers.h)
endforeach()
