#pragma once

#include "FileIdentity.h"
#include "OutputFile.h"

#include <string>

// The overwrite run's scratch file in the current directory. It is always a file that this run
// created: named TemporaryFileName while that name is free, else the first free one of
// "TemporaryFileName (2)" to "(99)". Whatever already stands at a name is never written, emptied
// or deleted: a file left there by a run that was cut short may be the only whole copy of a file.
class ScratchFile {
public:
    static constexpr int kLastNumber = 99;

    // False when no name is free or the file cannot be created; Error() tells why.
    bool Create(const std::string& baseName);

    OutputFile& Output() { return output_; }
    // The name relative to the current directory, and the full path for messages.
    const std::string& Name() const { return name_; }
    const std::string& FullPath() const { return fullPath_; }
    const FileIdentity& Identity() const { return output_.Identity(); }
    int Error() const { return error_; }

    // Deletes the name, but only while it still reaches the file that Create made.
    bool Remove();

private:
    OutputFile output_;
    std::string name_;
    std::string fullPath_;
    int error_ = 0;
};
