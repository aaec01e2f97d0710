#include "SelectedFile.h"

#include "FileIo.h"
#include "PathNames.h"
#include "SharedFolder.h"
#include "SystemError.h"

#include <cerrno>

bool SelectedFile::Open(const std::string& sourceFileName, TransformMode mode, bool standardInput) {
    if (standardInput)
        return input_.OpenStandardInput();
    if (!input_.Open(sourceFileName))
        return false;
    if (mode == TransformMode::CopyToNewFile)
        return true;
    // The file rewritten is never one that another user's link in a shared folder leads to.
    int error = 0;
    const std::optional<PathPlace> place = PlaceToWrite(sourceFileName, true, error);
    if (!place) {
        input_.SetError(error);
        input_.Close();
        return false;
    }
    name_ = place->name;
    const auto atName = folder_.Open(place->folder) ? AtItsName() : std::nullopt;
    if (!atName || !atName->SameFileAs(input_.Identity())) {
        input_.SetError(folder_.Error() != 0 ? folder_.Error() : kChangedMeanwhile);
        input_.Close();
        return false;
    }
    timeSlack_ = FileIdentity::TimeSlackOf(input_.Descriptor());
    return true;
}

bool SelectedFile::Lock(bool exclusive) {
    return FileIo::Current().Lock(input_.Descriptor(), exclusive) == 0 || errno != EWOULDBLOCK;
}

bool SelectedFile::StillTheFileRead(std::uint64_t size) const {
    const FileIdentity& read = input_.Identity();
    const auto atName = AtItsName();
    return static_cast<std::uint64_t>(read.size) == size && atName && atName->SameFileAs(read) && atName->links > 0 &&
           static_cast<std::uint64_t>(atName->size) == size && atName->ModifiedAsWhen(read, timeSlack_);
}

bool SelectedFile::StillAtItsName() const {
    const auto atName = AtItsName();
    return atName && atName->SameFileAs(input_.Identity());
}

OutputFile::Opening SelectedFile::OpenForWriteBack(OutputFile& target) const {
    return target.OpenExisting(folder_.Descriptor(), name_, true);
}

bool SelectedFile::OpenForCheck(InputFile& check) const {
    if (check.OpenIn(folder_.Descriptor(), name_, false) && check.Identity().SameFileAs(input_.Identity()))
        return true;
    check.Close();
    return false;
}

std::optional<FileIdentity> SelectedFile::AtItsName() const {
    return FileIdentity::At(folder_.Descriptor(), name_, false);
}
