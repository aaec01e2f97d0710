# tests of toolkit
