# tests of the information windows
