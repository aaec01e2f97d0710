/*
 * Claims a free name in the current directory by trying to create each candidate in turn, and
 * later deletes that name only if it still leads to the created file.
 */
#include "ScratchFile.h"

#include "FileIo.h"
#include "PathNames.h"

#include <cerrno>

namespace {

std::string NameNumber(const std::string& baseName, int number) {
    return number == 1 ? baseName : baseName + " (" + std::to_string(number) + ")";
}

} // namespace

bool ScratchFile::Create(const std::string& baseName) {
    for (int number = 1; number <= kLastNumber; ++number) {
        const std::string name = NameNumber(baseName, number);
        const OutputFile::Opening opening = output_.CreateNew(name);
        // Creation itself is the test for a free name, so no other process can take it between a
        // check and the opening.
        if (opening == OutputFile::Opening::Taken)
            continue;
        if (opening != OutputFile::Opening::Opened) {
            error_ = output_.Error();
            return false;
        }
        name_ = name;
        const std::string folder = CurrentFolder();
        fullPath_ = folder.empty() ? name : PathInFolder(folder, name);
        return true;
    }
    error_ = EEXIST;
    return false;
}

bool ScratchFile::Remove() {
    if (name_.empty())
        return false;
    const auto atName = FileIdentity::OfLink(name_);
    // OfLink looks at the name itself, so a link put there since does not count as the file.
    if (!atName || !atName->SameFileAs(Identity()))
        return false;
    return FileIo::Current().Remove(name_.c_str()) == 0;
}
