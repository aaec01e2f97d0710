// A Win32 check of what the packages ship, run under Wine by check.sh:
//   windowcheck start PROGRAM CAPTION WIDTH HEIGHT GO_FILE
//       starts PROGRAM, waits for its top-level window with CAPTION, checks that its client area is
//       WIDTH x HEIGHT, says "shown" and waits for GO_FILE to exist (the screenshot is taken then),
//       closes the window as its close box would and checks that the program exits with 0.
//   windowcheck resources FILE FILE
//       checks that both files carry the same version record and the same icon.
//   windowcheck icon FILE FILE
//       checks that both files carry the same icon.
//   windowcheck session PROGRAM CAPTION SOURCE TARGET GO_FOLDER
//       starts PROGRAM and makes one run as a user would, with the keyboard and the mouse: Select
//       File, SOURCE typed into the open dialog, each key field stepped up once, OK, TARGET typed
//       into the save dialog, the done notice answered; then closes the window and checks the exit
//       code. At each dialog it says "pause N: TITLE" and waits for GO_FOLDER\go.N (a screenshot).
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

// One run through both file dialogs, driven by input as the user gives it.
class Session {
public:
    Session(const std::wstring& goFolder) : goFolder_(goFolder) {}

    int Run(const std::wstring& program, const std::wstring& caption, const std::wstring& source,
            const std::wstring& target) {
        std::wstring commandLine = L"\"" + program + L"\"";
        STARTUPINFOW startup{};
        startup.cb = sizeof startup;
        if (!::CreateProcessW(program.c_str(), commandLine.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr,
                              &startup, &process_)) {
            std::printf("FAIL cannot start the program (error %lu)\n", ::GetLastError());
            return 1;
        }
        const HWND main = WaitFor(caption);
        if (main == nullptr)
            return Fail("no main window");
        // At start the focus is on Select File.
        Focus(main);
        Key(VK_SPACE);
        if (!AnswerFileDialog(L"Select File", source))
            return Fail("no Select File dialog");
        // The focus is on the first key field; each step up makes the next control available.
        Focus(main);
        for (int field = 0; field < 3; ++field) {
            ::Sleep(300);
            Key(VK_UP);
            ::Sleep(300);
            if (field < 2)
                Key(VK_TAB);
        }
        // OK, by its place in the window (below Qt's own menu bar, inside the system's client area).
        ::Sleep(300);
        Click(main, 168 + 37, ::GetSystemMetrics(SM_CYMENU) + 64 + 12);
        if (!AnswerFileDialog(L"Save to New File", target))
            return Fail("no Save to New File dialog");
        const HWND notice = WaitFor(L"Tumblet");
        if (notice == nullptr)
            return Fail("no done notice");
        Pause(L"Tumblet");
        Focus(notice);
        Key(VK_RETURN);
        if (!WaitUntilGone(notice))
            return Fail("the done notice stayed");
        ::PostMessageW(main, WM_CLOSE, 0, 0);
        DWORD exitCode = 0xFFFFFFFF;
        if (::WaitForSingleObject(process_.hProcess, 30000) != WAIT_OBJECT_0)
            return Fail("the program did not end when its window was closed");
        ::GetExitCodeProcess(process_.hProcess, &exitCode);
        std::printf("exit code %lu\n", exitCode);
        return exitCode == 0 ? 0 : 1;
    }

private:
    int Fail(const char* what) {
        std::printf("FAIL %s\n", what);
        ::TerminateProcess(process_.hProcess, 99);
        return 1;
    }

    HWND WaitFor(const std::wstring& caption) {
        Search search{process_.dwProcessId, caption, nullptr};
        for (int wait = 0; wait < 300 && search.found == nullptr; ++wait) {
            if (::WaitForSingleObject(process_.hProcess, 100) == WAIT_OBJECT_0)
                return nullptr;
            ::EnumWindows(LookAt, reinterpret_cast<LPARAM>(&search));
        }
        return search.found;
    }

    static bool WaitUntilGone(HWND window) {
        for (int wait = 0; wait < 300 && ::IsWindow(window) && ::IsWindowVisible(window); ++wait)
            ::Sleep(100);
        return !::IsWindow(window) || !::IsWindowVisible(window);
    }

    // Says where it is and waits until check.sh has taken its screenshot.
    void Pause(const std::wstring& title) {
        ++pauses_;
        ::Sleep(1000);
        std::printf("pause %d: %ls\n", pauses_, title.c_str());
        std::fflush(stdout);
        const std::wstring go = goFolder_ + L"\\go." + std::to_wstring(pauses_);
        for (int wait = 0; wait < 300 && ::GetFileAttributesW(go.c_str()) == INVALID_FILE_ATTRIBUTES; ++wait)
            ::Sleep(100);
    }

    // The name typed into the dialog's name box (which has the focus when it opens), then Enter.
    bool AnswerFileDialog(const std::wstring& title, const std::wstring& name) {
        const HWND dialog = WaitFor(title);
        if (dialog == nullptr)
            return false;
        Pause(title);
        Focus(dialog);
        GUITHREADINFO thread{};
        thread.cbSize = sizeof thread;
        ::GetGUIThreadInfo(::GetWindowThreadProcessId(dialog, nullptr), &thread);
        if (thread.hwndFocus != nullptr)
            ::SendMessageW(thread.hwndFocus, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(L""));
        for (wchar_t c : name)
            Character(c);
        Key(VK_RETURN);
        return WaitUntilGone(dialog);
    }

    static void Focus(HWND window) {
        ::SetForegroundWindow(window);
        ::Sleep(300);
    }

    static void Send(INPUT input) {
        ::SendInput(1, &input, sizeof input);
        ::Sleep(20);
    }

    static void Key(WORD key) {
        INPUT input{};
        input.type = INPUT_KEYBOARD;
        input.ki.wVk = key;
        Send(input);
        input.ki.dwFlags = KEYEVENTF_KEYUP;
        Send(input);
    }

    static void Character(wchar_t c) {
        INPUT input{};
        input.type = INPUT_KEYBOARD;
        input.ki.wScan = c;
        input.ki.dwFlags = KEYEVENTF_UNICODE;
        Send(input);
        input.ki.dwFlags = KEYEVENTF_UNICODE | KEYEVENTF_KEYUP;
        Send(input);
    }

    static void Click(HWND window, long x, long y) {
        POINT point{x, y};
        ::ClientToScreen(window, &point);
        ::SetCursorPos(point.x, point.y);
        ::Sleep(100);
        INPUT input{};
        input.type = INPUT_MOUSE;
        input.mi.dwFlags = MOUSEEVENTF_LEFTDOWN;
        Send(input);
        input.mi.dwFlags = MOUSEEVENTF_LEFTUP;
        Send(input);
    }

    std::wstring goFolder_;
    PROCESS_INFORMATION process_{};
    int pauses_ = 0;
};

} // namespace

int wmain(int argc, wchar_t** argv) {
    const std::wstring command = argc > 1 ? argv[1] : L"";
    if (command == L"start" && argc == 7)
        return Start(argv[2], argv[3], std::wcstol(argv[4], nullptr, 10), std::wcstol(argv[5], nullptr, 10), argv[6]);
    if (command == L"icon" && argc == 4)
        return SameIcon(argv[2], argv[3]);
    if (command == L"resources" && argc == 4)
        return Resources(argv[2], argv[3]);
    if (command == L"session" && argc == 7)
        return Session(argv[6]).Run(argv[2], argv[3], argv[4], argv[5]);
    std::fprintf(
        stderr,
        "usage: windowcheck start PROGRAM CAPTION WIDTH HEIGHT GO_FILE | resources FILE FILE | icon FILE FILE | "
        "session PROGRAM CAPTION SOURCE TARGET GO_FOLDER\n");
    return 2;
}
