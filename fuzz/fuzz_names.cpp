// ShownName and the path helpers on names made of any bytes.

#include "FuzzCheck.h"
#include "PathNames.h"
#include "ShownName.h"

#include <optional>

namespace {

// The bytes that a shell reads back from a shown name: '...' taken as it is, $'...' with the
// escapes that ShownName writes, and a backslash outside quotes taking the next byte ("\'").
// Nothing for anything else.
std::optional<std::string> ReadBack(const std::string& shown) {
    std::string name;
    std::size_t at = 0;
    while (at < shown.size()) {
        if (shown[at] == '\'') {
            const std::size_t end = shown.find('\'', at + 1);
            if (end == std::string::npos)
                return std::nullopt;
            name.append(shown, at + 1, end - at - 1);
            at = end + 1;
        } else if (shown[at] == '\\' && at + 1 < shown.size()) {
            name += shown[at + 1];
            at += 2;
        } else if (shown.compare(at, 2, "$'") == 0) {
            at += 2;
            for (;;) {
                if (at >= shown.size())
                    return std::nullopt;
                const char c = shown[at++];
                if (c == '\'')
                    break;
                if (c != '\\' || at >= shown.size())
                    return std::nullopt;
                const char e = shown[at++];
                switch (e) {
                case 'n':
                    name += '\n';
                    break;
                case 't':
                    name += '\t';
                    break;
                case 'r':
                    name += '\r';
                    break;
                case 'a':
                    name += '\a';
                    break;
                case 'b':
                    name += '\b';
                    break;
                case 'f':
                    name += '\f';
                    break;
                case 'v':
                    name += '\v';
                    break;
                case 'e':
                    name += '\x1b';
                    break;
                case '\\':
                case '\'':
                    name += e;
                    break;
                case 'x': {
                    if (shown.size() - at < 2)
                        return std::nullopt;
                    const std::string digits = shown.substr(at, 2);
                    if (digits.find_first_not_of("0123456789abcdefABCDEF") != std::string::npos)
                        return std::nullopt;
                    name += static_cast<char>(std::stoi(digits, nullptr, 16));
                    at += 2;
                    break;
                }
                default:
                    return std::nullopt;
                }
            }
        } else {
            return std::nullopt;
        }
    }
    return name;
}

void CheckShownName(const std::string& name) {
    const std::string shown = ShownName(name);
    FUZZ_CHECK(HasNoControlBytes(shown));
    FUZZ_CHECK(IsUtf8WithoutC1(shown));
    const bool plain = HasNoControlBytes(name) && IsUtf8WithoutC1(name);
    if (plain) {
        FUZZ_CHECK(shown == name);
        return;
    }
    const std::optional<std::string> readBack = ReadBack(shown);
    FUZZ_CHECK(readBack.has_value());
    FUZZ_CHECK(*readBack == name);
    // Shown once more, it stays as it is: it is plain.
    FUZZ_CHECK(ShownName(shown) == shown);
}

void CheckPath(const std::string& path) {
    const std::string name = NameOfPath(path);
    const std::string folder = FolderOfPath(path);
    FUZZ_CHECK(name.find('/') == std::string::npos);
    FUZZ_CHECK(path.size() >= name.size() && path.compare(path.size() - name.size(), name.size(), name) == 0);
    const std::size_t slash = path.rfind('/');
    if (slash == std::string::npos)
        FUZZ_CHECK(folder == "." && name == path);
    else
        FUZZ_CHECK(folder == (slash == 0 ? "/" : path.substr(0, slash)));
    if (name.empty())
        return; // a path that ends in a slash, or none
    // Put back together, the path names the same place: byte for byte, but for "./" before a bare
    // name and for "//name", which comes back as "/name" (POSIX leaves a leading "//" to the
    // system; Linux takes it as "/").
    const std::string rebuilt = PathInFolder(folder, name);
    if (slash == std::string::npos)
        FUZZ_CHECK(rebuilt == "./" + path);
    else if (slash == 1 && path[0] == '/')
        FUZZ_CHECK(rebuilt == path.substr(1));
    else
        FUZZ_CHECK(rebuilt == path);
    FUZZ_CHECK(NameOfPath(rebuilt) == name);
    FUZZ_CHECK(FolderOfPath(rebuilt) == folder);
}

// A name put into a folder is found there again.
void CheckPathInFolder(const std::string& folder, const std::string& name) {
    if (folder.empty() || name.find('/') != std::string::npos)
        return;
    const std::string path = PathInFolder(folder, name);
    FUZZ_CHECK(NameOfPath(path) == name);
    FUZZ_CHECK(FolderOfPath(path) == folder);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string input(reinterpret_cast<const char*>(data), size);
    CheckShownName(input);
    CheckPath(input);
    // The input cut at its first NUL: a folder and a name.
    const std::size_t cut = input.find('\0');
    if (cut != std::string::npos)
        CheckPathInFolder(input.substr(0, cut), input.substr(cut + 1));
    return 0;
}
