#pragma once

#include <QString>

#include <string>

// The engine takes names as the system has them: bytes on POSIX, UTF-8 on Windows, whatever the
// code page there. These two turn them into the text that the windows show, and back.
std::string ToFileSystem(const QString& path);
QString FromFileSystem(const std::string& path);
