#pragma once

#include "FileIdentity.h"

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>

// A file opened for writing. It takes the reader's blocks as they come: each Write hands a whole
// block to the system, so the data is copied no more than the system itself copies it.
class OutputFile {
public:
    enum class Opening { Opened, Failed, SameFile, Taken };

    OutputFile() = default;
    ~OutputFile();
    OutputFile(const OutputFile&) = delete;
    OutputFile& operator=(const OutputFile&) = delete;

    // Opens name for writing, creating it with the permission bits newFileMode (less the umask) if
    // needed, and empties it. An existing file keeps its mode. If the name turns out to reach the
    // file keep, that file is left untouched and closed again, and the answer is SameFile.
    Opening OpenForWriting(const std::string& name, const std::optional<FileIdentity>& keep = std::nullopt,
                           mode_t newFileMode = 0666);
    // Creates a new regular file that only its owner may read. Whatever already stands at name (a
    // file, a link, even one that leads nowhere, a folder) is left alone, and the answer is Taken.
    Opening CreateNew(const std::string& name);

    bool Write(const std::uint8_t* data, std::size_t size);
    // Puts what was written on the disk itself, so that it survives a crash or power loss.
    bool Sync();
    // False when the system reports that written data did not reach the file.
    bool Close();
    // The reason of the last failure, for ReasonText.
    int Error() const { return error_; }

    // The file that was opened; kept after Close.
    const FileIdentity& Identity() const { return identity_; }

private:
    int fd_ = -1;
    int error_ = 0;
    FileIdentity identity_;
};
