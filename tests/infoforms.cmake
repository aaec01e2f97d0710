# The information windows, their texts and the program's pictures.
tumblet_qt_test(infoforms_texts infoforms_texts_test.cpp)
target_link_libraries(infoforms_texts PRIVATE tumblet_forms)

tumblet_qt_test(infoforms_pictures infoforms_pictures_test.cpp)
target_link_libraries(infoforms_pictures PRIVATE tumblet_forms)

tumblet_qt_test(infoforms_windows infoforms_windows_test.cpp)
target_link_libraries(infoforms_windows PRIVATE tumblet_forms)
