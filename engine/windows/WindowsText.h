#pragma once

#include <string>

// Names are UTF-8 inside the program and UTF-16 where it meets the Windows API.
std::wstring WideFromUtf8(const std::string& text);
std::string Utf8FromWide(const std::wstring& text);
