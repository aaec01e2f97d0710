// A Win32 check of what the packages ship, run under Wine by check.sh:
//   windowcheck start PROGRAM CAPTION WIDTH HEIGHT GO_FILE
//       starts PROGRAM, waits for its top-level window with CAPTION, checks that its client area is
//       WIDTH x HEIGHT, says "shown" and waits for GO_FILE to exist (the screenshot is taken then),
//       closes the window as its close box would and checks that the program exits with 0.
//   windowcheck resources FILE FILE
//       checks that both files carry the same version record and the same icon.
//   windowcheck icon FILE FILE
//       checks that both files carry the same icon.
#include <windows.h>

#include <cstdio>
#include <string>
#include <vector>

namespace {

struct Search {
    DWORD process;
    std::wstring caption;
    HWND found;
};

BOOL CALLBACK LookAt(HWND window, LPARAM data) {
    Search& search = *reinterpret_cast<Search*>(data);
    DWORD process = 0;
    ::GetWindowThreadProcessId(window, &process);
    wchar_t caption[256] = {};
    ::GetWindowTextW(window, caption, 256);
    if (process == search.process && ::IsWindowVisible(window) && search.caption == caption) {
        search.found = window;
        return FALSE;
    }
    return TRUE;
}

int Start(const std::wstring& program, const std::wstring& caption, long width, long height,
          const std::wstring& goFile) {
    std::wstring commandLine = L"\"" + program + L"\"";
    STARTUPINFOW startup{};
    startup.cb = sizeof startup;
    PROCESS_INFORMATION process{};
    if (!::CreateProcessW(program.c_str(), commandLine.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &startup,
                          &process)) {
        std::printf("FAIL cannot start the program (error %lu)\n", ::GetLastError());
        return 1;
    }
    Search search{process.dwProcessId, caption, nullptr};
    for (int wait = 0; wait < 600 && search.found == nullptr; ++wait) {
        if (::WaitForSingleObject(process.hProcess, 100) == WAIT_OBJECT_0)
            break;
        ::EnumWindows(LookAt, reinterpret_cast<LPARAM>(&search));
    }
    if (search.found == nullptr) {
        std::printf("FAIL no window with the caption appeared\n");
        ::TerminateProcess(process.hProcess, 99);
        return 1;
    }
    RECT client{};
    ::GetClientRect(search.found, &client);
    // Qt draws the menu bar itself, inside the system's client area: the form's client area is
    // what lies below it, and the menu bar has the system's menu height.
    const long menu = ::GetSystemMetrics(SM_CYMENU);
    const long shownWidth = client.right - client.left;
    const long shownHeight = client.bottom - client.top - menu;
    std::printf("shown: client area %ld x %ld below a menu bar of %ld\n", shownWidth, shownHeight, menu);
    std::fflush(stdout);
    int failures = 0;
    if (shownWidth != width || shownHeight != height) {
        std::printf("FAIL the client area should be %ld x %ld\n", width, height);
        ++failures;
    }
    for (int wait = 0; wait < 300 && ::GetFileAttributesW(goFile.c_str()) == INVALID_FILE_ATTRIBUTES; ++wait)
        ::Sleep(100);
    ::PostMessageW(search.found, WM_CLOSE, 0, 0);
    DWORD exitCode = 0xFFFFFFFF;
    if (::WaitForSingleObject(process.hProcess, 30000) != WAIT_OBJECT_0) {
        std::printf("FAIL the program did not end when its window was closed\n");
        ::TerminateProcess(process.hProcess, 99);
        return 1;
    }
    ::GetExitCodeProcess(process.hProcess, &exitCode);
    std::printf("exit code %lu\n", exitCode);
    if (exitCode != 0)
        ++failures;
    return failures == 0 ? 0 : 1;
}

std::vector<BYTE> VersionRecord(const std::wstring& file) {
    DWORD ignored = 0;
    const DWORD size = ::GetFileVersionInfoSizeW(file.c_str(), &ignored);
    std::vector<BYTE> record(size);
    if (size == 0 || !::GetFileVersionInfoW(file.c_str(), 0, size, record.data()))
        return {};
    return record;
}

std::wstring VersionText(const std::vector<BYTE>& record, const wchar_t* key) {
    struct Translation {
        WORD language, codePage;
    }* translation = nullptr;
    UINT length = 0;
    if (!::VerQueryValueW(record.data(), L"\\VarFileInfo\\Translation", reinterpret_cast<void**>(&translation),
                          &length) ||
        length < sizeof *translation)
        return {};
    wchar_t path[128];
    std::swprintf(path, 128, L"\\StringFileInfo\\%04x%04x\\%ls", translation->language, translation->codePage, key);
    wchar_t* value = nullptr;
    if (!::VerQueryValueW(record.data(), path, reinterpret_cast<void**>(&value), &length))
        return {};
    return value;
}

// A group's name is a number or a text that lives only during the callback.
struct GroupName {
    bool found = false;
    ULONG_PTR number = 0;
    std::wstring text;
};

BOOL CALLBACK TakeFirstName(HMODULE, LPCWSTR, LPWSTR name, LONG_PTR data) {
    GroupName& first = *reinterpret_cast<GroupName*>(data);
    first.found = true;
    if (IS_INTRESOURCE(name))
        first.number = reinterpret_cast<ULONG_PTR>(name);
    else
        first.text = name;
    return FALSE;
}

// The bytes of every image of the file's first icon group.
std::vector<BYTE> IconBytes(const std::wstring& file) {
    const HMODULE module = ::LoadLibraryExW(file.c_str(), nullptr, LOAD_LIBRARY_AS_DATAFILE);
    if (module == nullptr)
        return {};
    std::vector<BYTE> bytes;
    GroupName first;
    ::EnumResourceNamesW(module, RT_GROUP_ICON, TakeFirstName, reinterpret_cast<LONG_PTR>(&first));
    const LPCWSTR groupName = first.text.empty() ? MAKEINTRESOURCEW(first.number) : first.text.c_str();
    const HRSRC group = first.found ? ::FindResourceW(module, groupName, RT_GROUP_ICON) : nullptr;
    if (group != nullptr) {
        const BYTE* directory = static_cast<const BYTE*>(::LockResource(::LoadResource(module, group)));
        const WORD count = *reinterpret_cast<const WORD*>(directory + 4);
        for (WORD i = 0; i < count; ++i) {
            // Each entry: 12 bytes of sizes and colours, then the 2-byte number of the image.
            const BYTE* entry = directory + 6 + i * 14;
            const WORD id = *reinterpret_cast<const WORD*>(entry + 12);
            const HRSRC image = ::FindResourceW(module, MAKEINTRESOURCEW(id), RT_ICON);
            if (image == nullptr)
                continue;
            const BYTE* data = static_cast<const BYTE*>(::LockResource(::LoadResource(module, image)));
            bytes.insert(bytes.end(), entry, entry + 12);
            bytes.insert(bytes.end(), data, data + ::SizeofResource(module, image));
        }
    }
    ::FreeLibrary(module);
    return bytes;
}

int SameIcon(const std::wstring& first, const std::wstring& second) {
    const std::vector<BYTE> firstIcon = IconBytes(first);
    const std::vector<BYTE> secondIcon = IconBytes(second);
    std::printf("icon: %zu / %zu bytes\n", firstIcon.size(), secondIcon.size());
    return !firstIcon.empty() && firstIcon == secondIcon ? 0 : 1;
}

int Resources(const std::wstring& first, const std::wstring& second) {
    int failures = SameIcon(first, second);
    const std::vector<BYTE> firstRecord = VersionRecord(first);
    const std::vector<BYTE> secondRecord = VersionRecord(second);
    for (const wchar_t* key : {L"ProductName", L"ProductVersion", L"FileVersion", L"CompanyName", L"LegalCopyright"}) {
        const std::wstring a = VersionText(firstRecord, key);
        const std::wstring b = VersionText(secondRecord, key);
        std::printf("%ls: \"%ls\" / \"%ls\"\n", key, a.c_str(), b.c_str());
        if (a.empty() || a != b)
            ++failures;
    }
    return failures == 0 ? 0 : 1;
}

} // namespace

int wmain(int argc, wchar_t** argv) {
    const std::wstring command = argc > 1 ? argv[1] : L"";
    if (command == L"start" && argc == 7)
        return Start(argv[2], argv[3], std::wcstol(argv[4], nullptr, 10), std::wcstol(argv[5], nullptr, 10), argv[6]);
    if (command == L"icon" && argc == 4)
        return SameIcon(argv[2], argv[3]);
    if (command == L"resources" && argc == 4)
        return Resources(argv[2], argv[3]);
    std::fprintf(
        stderr,
        "usage: windowcheck start PROGRAM CAPTION WIDTH HEIGHT GO_FILE | resources FILE FILE | icon FILE FILE\n");
    return 2;
}
