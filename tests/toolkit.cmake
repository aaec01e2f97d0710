# The toolkit layer over Qt: application object, forms, picture buttons, panels, dialogs.
foreach(unit application form bitbutton messagedialog filedialog)
    tumblet_qt_test(toolkit_${unit} toolkit_${unit}.cpp)
    target_link_libraries(toolkit_${unit} PRIVATE tumblet_toolkit)
endforeach()
