#pragma once

#include "FileIdentity.h"
#include "Folder.h"
#include "OutputFile.h"
#include "ScratchFile.h"

#include <optional>
#include <string>

// Where a copy run writes: normally a file of its own beside the chosen name (the name plus
// kIncompleteSuffix), renamed to it once complete, so that the chosen name holds either what
// it held before or the whole result. A FIFO or device at the chosen name, a file whose folder
// refuses new names, and standard output are written directly.
class NewFile {
public:
    // The suffix of the file of its own, added to the chosen name (then a number, if that is taken).
    static constexpr char kIncompleteSuffix[] = ".incomplete";

    enum class Opening { Opened, Failed, SameFile };

    // SameFile when the chosen name reaches the source. mustBeNew: a name that is taken is a failure.
    Opening Open(const std::string& chosen, const FileIdentity& source, bool mustBeNew, bool standardOutput);

    OutputFile& Output() { return viaIncomplete_ ? incomplete_.Output() : direct_; }
    bool IsStream() const { return stream_; }
    // The reason of the last failure, for ReasonText.
    int Error() const;

    // Puts the complete file on the disk under the chosen name. False, with Error() set, when it
    // cannot; the file then still has to be removed. Where the file replaced cannot keep what it
    // had through a rename (it has other names, or an owner that this user cannot give), the
    // complete file is only flushed and closed, and RewritesInPlace() tells the caller to rewrite
    // the replaced file from it.
    bool Finish();
    bool RewritesInPlace() const { return inPlace_; }
    // Whether the file of its own holds the whole result, flushed: from Finish on.
    bool Complete() const { return complete_; }

    // For the rewrite in place: the file of its own, the folder and the name of the file replaced,
    // what it was when the name was looked at, and the permission bits that the result gets.
    ScratchFile& Incomplete() { return incomplete_; }
    int FolderDescriptor() const { return folder_.Descriptor(); }
    const std::string& Name() const { return name_; }
    const FileIdentity& Replaced() const { return *existing_; }
    mode_t Mode() const { return mode_; }

    // Removes what the run wrote: the file of its own, or a regular file written directly (nothing
    // in a locked file tells a truncated one from a whole one). A device or FIFO stays, and so does
    // a file that has taken the name since. What could not be removed, else empty: the file of
    // its own by its full path, the chosen name where the run wrote to it directly. After the
    // rename the file is at the chosen name, and nothing is removed.
    std::string RemoveIncomplete();
    bool Renamed() const { return renamed_; }

private:
    bool Writable();
    Opening Fail(int error);
    Opening OpenDirectly(const FileIdentity& source);
    bool CreateIncomplete();

    Folder folder_;
    std::string chosen_;
    std::string folderPath_;
    std::string name_;
    std::optional<FileIdentity> existing_;
    mode_t mode_ = 0600;
    bool viaIncomplete_ = false;
    bool stream_ = false; // standard output
    bool inPlace_ = false;
    bool complete_ = false;
    bool renamed_ = false;
    FileIdentity source_;
    ScratchFile incomplete_;
    OutputFile direct_;
    int error_ = 0;
};
