// Runs a program on a console of its own and writes down what that console then shows, as a user
// would read it off the screen:
//   cli_windows_console_screen SCREEN INPUT PROGRAM [ARGUMENT]...
// PROGRAM's standard input is the file INPUT, its standard output and error are the console, whose
// output code page is 437 (the one of the US, which has no UTF-8). SCREEN gets the console's lines
// up to its cursor in UTF-8, each as wide as the console (a line longer than that goes on in the
// next row, as the console wraps it) and ended by "\n"; the exit code is
// PROGRAM's. The console has no window (CREATE_NO_WINDOW), so that it is there without a display too.
// Needs only the system and the engine's text conversion: packaging/windows/check.sh builds it
// on its own.
#include "WindowsText.h"
#include "windows_command_line.h"

#include <string>
#include <vector>

#include <windows.h>

namespace {

const wchar_t* const kOnOwnConsole = L"--on-own-console";

// Starts the command and waits for it to end; its exit code, or 125 where it could not be started.
DWORD Run(std::wstring commandLine, DWORD flags, const STARTUPINFOW* startup) {
    STARTUPINFOW plain{};
    plain.cb = sizeof plain;
    PROCESS_INFORMATION process{};
    if (!::CreateProcessW(nullptr, commandLine.data(), nullptr, nullptr, startup != nullptr, flags, nullptr, nullptr,
                          const_cast<STARTUPINFOW*>(startup != nullptr ? startup : &plain), &process))
        return 125;
    ::WaitForSingleObject(process.hProcess, INFINITE);
    DWORD code = 125;
    ::GetExitCodeProcess(process.hProcess, &code);
    ::CloseHandle(process.hThread);
    ::CloseHandle(process.hProcess);
    return code;
}

// The console's lines from the top to the cursor's.
std::string Screen(HANDLE console) {
    CONSOLE_SCREEN_BUFFER_INFO info{};
    if (!::GetConsoleScreenBufferInfo(console, &info))
        return {};
    std::wstring screen;
    const SHORT last = info.dwCursorPosition.X == 0 ? info.dwCursorPosition.Y - 1 : info.dwCursorPosition.Y;
    for (SHORT row = 0; row <= last; ++row) {
        std::wstring cells(static_cast<std::size_t>(info.dwSize.X), L' ');
        DWORD read = 0;
        ::ReadConsoleOutputCharacterW(console, cells.data(), static_cast<DWORD>(cells.size()), COORD{0, row}, &read);
        cells.resize(read);
        screen += cells + L"\n";
    }
    return Utf8FromWide(screen);
}

} // namespace

int wmain(int argc, wchar_t** argv) {
    const bool onOwnConsole = argc > 1 && std::wstring(argv[1]) == kOnOwnConsole;
    const int first = onOwnConsole ? 2 : 1;
    if (argc - first < 3)
        return 125;
    if (!onOwnConsole) {
        // Once more, on a new console of its own, whatever this one was started on.
        std::wstring again = Quoted(argv[0]) + L" " + kOnOwnConsole;
        for (int i = 1; i < argc; ++i)
            again += L" " + Quoted(argv[i]);
        return static_cast<int>(Run(again, CREATE_NO_WINDOW, nullptr));
    }

    SECURITY_ATTRIBUTES inherit{sizeof inherit, nullptr, TRUE};
    const HANDLE console = ::CreateFileW(L"CONOUT$", GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE,
                                         &inherit, OPEN_EXISTING, 0, nullptr);
    const HANDLE input = ::CreateFileW(argv[first + 1], GENERIC_READ, FILE_SHARE_READ, &inherit, OPEN_EXISTING,
                                       FILE_ATTRIBUTE_NORMAL, nullptr);
    CONSOLE_SCREEN_BUFFER_INFO info{};
    if (!::GetConsoleScreenBufferInfo(console, &info) || input == INVALID_HANDLE_VALUE || !::SetConsoleOutputCP(437))
        return 125;
    std::wstring commandLine = Quoted(argv[first + 2]);
    for (int i = first + 3; i < argc; ++i)
        commandLine += L" " + Quoted(argv[i]);
    STARTUPINFOW startup{};
    startup.cb = sizeof startup;
    startup.dwFlags = STARTF_USESTDHANDLES;
    startup.hStdInput = input;
    startup.hStdOutput = console;
    startup.hStdError = console;
    const DWORD code = Run(commandLine, 0, &startup);

    const std::string screen = Screen(console);
    const HANDLE file =
        ::CreateFileW(argv[first], GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    DWORD written = 0;
    if (file == INVALID_HANDLE_VALUE ||
        !::WriteFile(file, screen.data(), static_cast<DWORD>(screen.size()), &written, nullptr) ||
        written != screen.size())
        return 125;
    ::CloseHandle(file);
    return static_cast<int>(code);
}
