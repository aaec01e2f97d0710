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
    // cannot; the file then still has to be removed.
    bool Finish();

    // Removes what the run wrote: the file of its own, or a regular file written directly (nothing
    // in a locked file tells a truncated one from a whole one). A device or FIFO stays, and so does
    // a file that has taken the name since. What could not be removed, else empty: the file of
    // its own by its full path, the chosen name where the run wrote to it directly.
    std::string RemoveIncomplete();

private:
    bool Writable();
    Opening Fail(int error);
    Opening OpenDirectly(const FileIdentity& source);

    Folder folder_;
    std::string chosen_;
    std::string folderPath_;
    std::string name_;
    std::optional<FileIdentity> existing_;
    mode_t mode_ = 0600;
    bool viaIncomplete_ = false;
    bool stream_ = false; // standard output
    ScratchFile incomplete_;
    OutputFile direct_;
    int error_ = 0;
};
