#pragma once

// Names of every form that Windows takes, for the tests of the runs under them: the long form,
// folders past MAX_PATH, and a network share, which Wine lends from a folder of its prefix.

#include "PathNames.h"
#include "WindowsText.h"

#include "engine_file_bytes.h"
#include "engine_temp_folder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <string>

#include <windows.h>

// "\\?\" before a full name of a drive; the test's own file helpers reach long names through it.
inline std::string LongForm(const std::string& fullName) {
    return "\\\\?\\" + fullName;
}

inline bool MakeFolder(const std::string& fullName) {
    return ::CreateDirectoryW(WideFromUtf8(LongForm(fullName)).c_str(), nullptr) != 0;
}

// Removes a folder with everything in it, also past MAX_PATH, which the C++ library cannot reach.
inline void RemoveTreeOfLongName(const std::wstring& longName) {
    WIN32_FIND_DATAW entry{};
    const HANDLE search = ::FindFirstFileW((longName + L"\\*").c_str(), &entry);
    if (search != INVALID_HANDLE_VALUE) {
        do {
            const std::wstring name = entry.cFileName;
            if (name == L"." || name == L"..")
                continue;
            if ((entry.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0)
                RemoveTreeOfLongName(longName + L"\\" + name);
            else
                ::DeleteFileW((longName + L"\\" + name).c_str());
        } while (::FindNextFileW(search, &entry));
        ::FindClose(search);
    }
    ::RemoveDirectoryW(longName.c_str());
}

inline void RemoveTree(const std::string& fullName) {
    RemoveTreeOfLongName(WideFromUtf8(LongForm(fullName)));
}

// A chain of folders inside base, of names of up to 60 characters, whose full name has exactly
// length characters; made on the disk. Empty when a folder cannot be made.
inline std::string DeepFolder(const std::string& base, std::size_t length) {
    std::string folder = base;
    for (int level = 1; folder.size() + 1 < length; ++level) {
        std::string name = "level-" + std::to_string(level) + "-";
        name.resize(std::min<std::size_t>(60, length - folder.size() - 1), 'n');
        folder += "\\" + name;
        if (!MakeFolder(folder))
            return {};
    }
    return folder;
}

// Removes the chain that DeepFolder made inside base, from its first folder down.
inline void RemoveDeepFolder(const std::string& base, const std::string& deep) {
    if (deep.size() > base.size() + 1)
        RemoveTree(deep.substr(0, deep.find('\\', base.size() + 1)));
}

// A share \\HOST\SHARE that reaches a folder, for as long as it lives. Wine takes
// "\\HOST\SHARE\..." from the folder dosdevices\unc\HOST\SHARE of its prefix; a real Windows
// has no such folder, and there the tests that need one are skipped.
class TestShare {
public:
    // One share to each test process, so that tests that run at once do not meet.
    explicit TestShare(const std::string& share)
        : host_("tumblet-test-host"), share_(share + "-" + std::to_string(::GetCurrentProcessId())) {
        const char* prefix = std::getenv("WINEPREFIX");
        if (prefix == nullptr || *prefix != '/')
            return;
        std::string folder = std::string("Z:") + prefix;
        for (char& c : folder)
            if (c == '/')
                c = '\\';
        for (const std::string& part :
             {std::string("\\dosdevices"), std::string("\\unc"), "\\" + host_, "\\" + share_}) {
            folder += part;
            ::CreateDirectoryW(WideFromUtf8(folder).c_str(), nullptr);
        }
        if (::GetFileAttributesW(WideFromUtf8(folder).c_str()) != INVALID_FILE_ATTRIBUTES)
            folder_ = folder;
    }
    ~TestShare() {
        if (!folder_.empty())
            RemoveTree(folder_);
    }
    TestShare(const TestShare&) = delete;
    TestShare& operator=(const TestShare&) = delete;

    bool Available() const { return !folder_.empty(); }
    // The folder that the share reaches, by its local name.
    const std::string& Folder() const { return folder_; }
    const std::string& Host() const { return host_; }
    const std::string& Share() const { return share_; }
    // "\\HOST\SHARE"
    std::string Name() const { return "\\\\" + host_ + "\\" + share_; }

private:
    std::string host_;
    std::string share_;
    std::string folder_;
};

constexpr const char* kNoTestShare = "no network share to test with: Wine lends one from its prefix, a real "
                                     "Windows needs a real share";

// Makes folder the current directory, also past MAX_PATH where the system allows it; false where
// it does not (Windows without long paths enabled).
inline bool EnterFolder(const std::string& folder) {
    return ::SetCurrentDirectoryW(WideFromUtf8(folder).c_str()) != 0;
}

// A fresh folder, known by the full name that the system makes of it, holding plain.txt with data.
// Fixture is the GoogleTest fixture class that the tests take.
template <class Fixture> class PlainFileUnderFullName : public Fixture {
protected:
    explicit PlainFileUnderFullName(std::size_t size) : data(RandomBytes(size)) {}
    void SetUp() override {
        base = FullName(folder.Path().u8string());
        file = base + "\\plain.txt";
        WriteBytes(file, data);
    }
    TempFolder folder;
    std::string base;
    std::string file;
    const Bytes data;
};
