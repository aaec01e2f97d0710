#pragma once

#include "FileIdentity.h"
#include "OutputFile.h"

#include <string>

// A file that the run creates for itself in a folder that it holds open: the overwrite run's
// scratch file, and the new file of a copy run until it is complete. It is always a file that
// this run created: named baseName while that name is free, else the first free one of
// "baseName (2)" to "(99)". Whatever already stands at a name is never written, emptied or
// deleted: a file left there by a run that was cut short may be the only whole copy of a file.
class ScratchFile {
public:
    static constexpr int kLastNumber = 99;

    // folder is a descriptor that outlives this object; folderPath its full path, for messages.
    // False when no name is free or the file cannot be created; Error() tells why.
    bool Create(int folder, const std::string& folderPath, const std::string& baseName, mode_t mode = 0600);

    OutputFile& Output() { return output_; }
    const OutputFile& Output() const { return output_; }
    int Folder() const { return folder_; }
    // The name inside the folder, and the full path for messages.
    const std::string& Name() const { return name_; }
    const std::string& FullPath() const { return fullPath_; }
    const FileIdentity& Identity() const { return output_.Identity(); }
    int Error() const { return error_; }
    // Whether the name still reaches the file that Create made.
    bool StillAtItsName() const;

    // Deletes the name, but only while it still reaches the file that Create made.
    bool Remove();
    // Gives the file its final name in the same folder: without replace only where that name is
    // free. Afterwards this object no longer removes it. False, with Error() set, when it cannot.
    bool RenameTo(const std::string& finalName, bool replace);

private:
    OutputFile output_;
    int folder_ = -1;
    std::string name_;
    std::string fullPath_;
    int error_ = 0;
};
