#include "ScratchFile.h"

#include "FileIo.h"
#include "PathNames.h"
#include "SystemError.h"

#include <cerrno>

namespace {

std::string NameNumber(const std::string& baseName, int number) {
    return number == 1 ? baseName : baseName + " (" + std::to_string(number) + ")";
}

} // namespace

bool ScratchFile::Create(int folder, const std::string& folderPath, const std::string& baseName, mode_t mode) {
    folder_ = folder;
    for (int number = 1; number <= kLastNumber; ++number) {
        const std::string name = NameNumber(baseName, number);
        const OutputFile::Opening opening = output_.CreateNew(folder, name, mode);
        if (opening == OutputFile::Opening::Taken)
            continue;
        if (opening != OutputFile::Opening::Opened) {
            error_ = output_.Error();
            return false;
        }
        name_ = name;
        fullPath_ = folderPath.empty() ? name : PathInFolder(folderPath, name);
        return true;
    }
    error_ = kNoFreeName;
    return false;
}

bool ScratchFile::StillAtItsName() const {
    if (name_.empty())
        return false;
    const auto atName = FileIdentity::At(folder_, name_, false);
    return atName && atName->SameFileAs(Identity());
}

bool ScratchFile::Remove() {
    if (!StillAtItsName()) {
        error_ = kChangedMeanwhile;
        return false;
    }
    if (FileIo::Current().RemoveAt(folder_, name_.c_str()) != 0) {
        error_ = errno;
        return false;
    }
    name_.clear();
    return true;
}

bool ScratchFile::RenameTo(const std::string& finalName, bool replace) {
    if (!StillAtItsName()) {
        error_ = ENOENT;
        return false;
    }
    if (FileIo::Current().RenameAt(folder_, name_.c_str(), finalName.c_str(), replace) != 0) {
        error_ = errno;
        return false;
    }
    name_.clear();
    return true;
}
