#include "NewFile.h"

#include "FileAttributes.h"
#include "FileIo.h"
#include "PathNames.h"
#include "SharedFolder.h"
#include "SystemError.h"

#include <cerrno>

NewFile::Opening NewFile::Open(const std::string& chosen, const FileIdentity& source, bool mustBeNew,
                               bool standardOutput) {
    chosen_ = chosen;
    if (standardOutput) {
        stream_ = true;
        if (direct_.OpenStandardOutput() != OutputFile::Opening::Opened)
            return Fail(direct_.Error());
        // Appending a file's lock to the file itself would never end.
        if (direct_.Identity().regular && source.regular && direct_.Identity().SameFileAs(source)) {
            direct_.Close();
            return Opening::SameFile;
        }
        return Opening::Opened;
    }
    // A link at the chosen name stays; the file that it leads to is the one replaced, unless
    // another user left it in a shared folder.
    int error = 0;
    const std::optional<PathPlace> place = PlaceToWrite(chosen, !mustBeNew, error);
    if (!place)
        return Fail(error);
    name_ = place->name;
    folderPath_ = place->folder;
    source_ = source;
    if (!folder_.Open(folderPath_))
        return Fail(folder_.Error());
    existing_ = FileIdentity::At(folder_.Descriptor(), name_, false);
    if (existing_ && existing_->SameFileAs(source))
        return Opening::SameFile;
    if (existing_ && mustBeNew)
        return Fail(EEXIST);
    if (existing_ && existing_->folder)
        return Fail(EISDIR);
    if (existing_ && !MayWriteExistingIn(folder_.Descriptor(), *existing_))
        return Fail(kFileOfAnotherUser);
    if (existing_ && !existing_->regular)
        return OpenDirectly(source);
    // A file that cannot be written is not replaced either: a read-only file stays as it is.
    if (existing_ && !Writable())
        return Fail(direct_.Error());
    // The result is never more readable than the source, whatever the file that it replaces allowed.
    mode_ = existing_ ? existing_->permissions & source.permissions & 0777
                      : FileIdentity::PermissionsOfNewFile(source.permissions & 0666);
    if (CreateIncomplete()) {
        viaIncomplete_ = true;
        inPlace_ = existing_ && existing_->links > 1;
        return Opening::Opened;
    }
    error = incomplete_.Error();
    if (existing_ && (error == EACCES || error == EPERM || error == EROFS))
        return OpenDirectly(source);
    return Fail(error);
}

// The file of its own is named after the chosen name; where the folder takes no name that long,
// after as much of it as fits, and at last after the program.
bool NewFile::CreateIncomplete() {
    constexpr std::size_t kRoomForNumber = 5; // " (99)"
    const std::size_t suffix = sizeof kIncompleteSuffix - 1;
    const std::size_t longest = 255 - suffix - kRoomForNumber;
    for (const std::size_t keep : {name_.size(), longest, longest / 2, std::size_t{0}}) {
        if (keep > name_.size())
            continue;
        std::size_t cut = keep;
        while (cut > 0 && cut < name_.size() && (static_cast<unsigned char>(name_[cut]) & 0xc0) == 0x80)
            --cut; // never inside a character
        const std::string base = cut == 0 ? std::string("Tumblet") : name_.substr(0, cut);
        if (incomplete_.Create(folder_.Descriptor(), folderPath_, base + kIncompleteSuffix))
            return true;
        if (incomplete_.Error() != ENAMETOOLONG)
            return false;
    }
    return false;
}

int NewFile::Error() const {
    return error_ != 0 ? error_ : viaIncomplete_ ? incomplete_.Output().Error() : direct_.Error();
}

bool NewFile::Finish() {
    OutputFile& output = Output();
    if (!output.CutToWritten())
        return false;
    if (!output.Identity().regular)
        return output.Close();
    if (!viaIncomplete_)
        return output.Sync() && output.Close();
    int error = 0;
    if (existing_ && !inPlace_ &&
        !CarryAttributes(folder_.Descriptor(), name_, *existing_, output.Descriptor(), source_, error))
        inPlace_ = true;
    if (!output.ChangeMode(mode_) || !output.Sync() || !output.Close())
        return false;
    complete_ = true;
    if (inPlace_)
        return true;
    // The user chose to replace an existing file; a new name must still be free.
    if (!incomplete_.RenameTo(name_, existing_.has_value()))
        return Fail(incomplete_.Error()) == Opening::Opened;
    renamed_ = true;
    if (!folder_.Sync())
        return Fail(folder_.Error()) == Opening::Opened;
    return true;
}

std::string NewFile::RemoveIncomplete() {
    Output().Close();
    if (stream_)
        return chosen_;
    if (renamed_)
        return {};
    if (viaIncomplete_)
        return incomplete_.Remove() ? std::string() : incomplete_.FullPath();
    if (!direct_.Identity().regular)
        return chosen_;
    const auto atName = FileIdentity::At(folder_.Descriptor(), name_, false);
    if (atName && atName->SameFileAs(direct_.Identity()) &&
        FileIo::Current().RemoveAt(folder_.Descriptor(), name_.c_str()) == 0)
        return {};
    return chosen_;
}

bool NewFile::Writable() {
    if (direct_.OpenExisting(folder_.Descriptor(), name_, true) != OutputFile::Opening::Opened)
        return false;
    direct_.Close();
    return true;
}

NewFile::Opening NewFile::Fail(int error) {
    error_ = error;
    return Opening::Failed;
}

NewFile::Opening NewFile::OpenDirectly(const FileIdentity& source) {
    if (direct_.OpenExisting(folder_.Descriptor(), name_, false) != OutputFile::Opening::Opened)
        return Fail(direct_.Error());
    // The name may have changed hands since it was looked at.
    if (direct_.Identity().SameFileAs(source)) {
        direct_.Close();
        return Opening::SameFile;
    }
    if (!existing_ || !direct_.Identity().SameFileAs(*existing_))
        return Fail(kChangedMeanwhile);
    return direct_.Empty() ? Opening::Opened : Fail(direct_.Error());
}
