#pragma once

// tumblet-cli on Windows as a separate process, started by CreateProcessW in the test's current
// folder, with its standard streams on files (or a pipe for standard input).

#include "WindowsText.h"

#include "engine_file_bytes.h"
#include "engine_temp_folder.h"
#include "windows_command_line.h"

#include <filesystem>
#include <string>
#include <vector>

#include <windows.h>

struct Outcome {
    DWORD exitCode = 0xFFFFFFFF;
    std::string out;
    std::string err;
};

inline HANDLE Inheritable(const std::string& name, DWORD access, DWORD disposition) {
    SECURITY_ATTRIBUTES inherit{sizeof inherit, nullptr, TRUE};
    return ::CreateFileW(WideFromUtf8(name).c_str(), access, FILE_SHARE_READ | FILE_SHARE_WRITE, &inherit, disposition,
                         FILE_ATTRIBUTE_NORMAL, nullptr);
}

// Runs tumblet-cli with the key lines in input. With throughPipe, standard input is an anonymous
// pipe rather than a file. Its output goes to files, which are read once it has ended.
inline Outcome RunCli(const TempFolder& folder, const std::vector<std::string>& arguments, const std::string& input,
                      bool throughPipe = false) {
    static int runs = 0;
    const std::string base = folder / (".run" + std::to_string(++runs));
    WriteBytes(base + ".in", Bytes(input.begin(), input.end()));
    HANDLE in = INVALID_HANDLE_VALUE;
    HANDLE pipeWriter = INVALID_HANDLE_VALUE;
    if (throughPipe) {
        SECURITY_ATTRIBUTES inherit{sizeof inherit, nullptr, TRUE};
        ::CreatePipe(&in, &pipeWriter, &inherit, 0);
        ::SetHandleInformation(pipeWriter, HANDLE_FLAG_INHERIT, 0);
    } else {
        in = Inheritable(base + ".in", GENERIC_READ, OPEN_EXISTING);
    }
    const HANDLE out = Inheritable(base + ".out", GENERIC_WRITE, CREATE_ALWAYS);
    const HANDLE err = Inheritable(base + ".err", GENERIC_WRITE, CREATE_ALWAYS);

    std::wstring commandLine = Quoted(WideFromUtf8(TUMBLET_CLI_PATH));
    for (const std::string& argument : arguments)
        commandLine += L" " + Quoted(WideFromUtf8(argument));
    STARTUPINFOW startup{};
    startup.cb = sizeof startup;
    startup.dwFlags = STARTF_USESTDHANDLES;
    startup.hStdInput = in;
    startup.hStdOutput = out;
    startup.hStdError = err;
    PROCESS_INFORMATION process{};
    Outcome outcome;
    const BOOL started =
        ::CreateProcessW(nullptr, commandLine.data(), nullptr, nullptr, TRUE, 0, nullptr, nullptr, &startup, &process);
    ::CloseHandle(in);
    ::CloseHandle(out);
    ::CloseHandle(err);
    if (throughPipe) {
        DWORD written = 0;
        ::WriteFile(pipeWriter, input.data(), static_cast<DWORD>(input.size()), &written, nullptr);
        ::CloseHandle(pipeWriter);
    }
    if (started) {
        ::WaitForSingleObject(process.hProcess, INFINITE);
        ::GetExitCodeProcess(process.hProcess, &outcome.exitCode);
        ::CloseHandle(process.hThread);
        ::CloseHandle(process.hProcess);
    }
    const Bytes outBytes = ReadBytes(base + ".out");
    const Bytes errBytes = ReadBytes(base + ".err");
    outcome.out.assign(outBytes.begin(), outBytes.end());
    outcome.err.assign(errBytes.begin(), errBytes.end());
    for (const char* suffix : {".in", ".out", ".err"})
        std::filesystem::remove(std::filesystem::u8path(base + suffix));
    return outcome;
}
