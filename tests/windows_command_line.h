#pragma once

// How the tests put a Windows command line together; needs only the system, so that programs
// built on their own (packaging/windows/check.sh) can take it too.

#include <string>

// One argument as the C runtime splits a command line: quoted, with backslashes before quotes doubled.
inline std::wstring Quoted(const std::wstring& argument) {
    std::wstring quoted = L"\"";
    std::size_t backslashes = 0;
    for (const wchar_t c : argument) {
        if (c == L'\\') {
            ++backslashes;
            continue;
        }
        quoted.append(c == L'"' ? backslashes * 2 + 1 : backslashes, L'\\');
        backslashes = 0;
        quoted.push_back(c);
    }
    quoted.append(backslashes * 2, L'\\');
    return quoted + L"\"";
}
