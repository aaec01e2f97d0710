#pragma once

#include "FileIdentity.h"
#include "Folder.h"
#include "InputFile.h"
#include "OutputFile.h"
#include "RunInterface.h"

#include <cstdint>
#include <optional>
#include <string>

// The file that the user selected, held open together with the folder that holds it, so that an
// overwrite run can later tell whether its name still reaches the file that was read. It stays
// open, and locked, until Close or the end of the run.
class SelectedFile {
public:
    // Opens the file for reading, and for an overwrite its folder too. A symbolic link at its name
    // is followed once, here: the folder held is the one that holds the file itself, and a link
    // that another user left in a shared folder is not followed for an overwrite. With
    // standardInput the process's standard input is read instead. False, with Input().Error() set,
    // when the file cannot be opened or has changed hands before its folder was reached.
    bool Open(const std::string& sourceFileName, TransformMode mode, bool standardInput);

    // Only runs of Tumblet take these locks: an overwrite holds its file exclusively, a copy holds
    // its source shared, so that no run reads or rewrites a file that another run is rewriting. A
    // file system without such locks runs without them. False when another run holds the file.
    bool Lock(bool exclusive);

    InputFile& Input() { return input_; }
    const FileIdentity& Identity() const { return input_.Identity(); }
    int Descriptor() const { return input_.Descriptor(); }
    void Close() { input_.Close(); }

    // Whether the file, as it stands now at its name in its folder, is still the file that was
    // read, with the size that was read and no change to its contents since.
    bool StillTheFileRead(std::uint64_t size) const;
    // Whether the name still reaches the file that was read.
    bool StillAtItsName() const;
    // Opens the file at its name for writing over its bytes in place: never created, never through
    // a link, nothing cut away.
    OutputFile::Opening OpenForWriteBack(OutputFile& target) const;
    // Opens the file at its name for reading once more, so that the reading goes to the file
    // system and not to pages that the first descriptor may have kept from before the write-back
    // (FUSE drivers can serve stale pages there). Only a descriptor of the very file that was
    // read is kept; otherwise check is left closed.
    bool OpenForCheck(InputFile& check) const;

private:
    std::optional<FileIdentity> AtItsName() const;

    InputFile input_;
    Folder folder_;
    std::int64_t timeSlack_ = 0; // of the file system that holds the file
    std::string name_;           // inside folder_
};
