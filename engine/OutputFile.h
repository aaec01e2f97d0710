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
    enum class Opening { Opened, Failed, SameFile };

    OutputFile() = default;
    ~OutputFile();
    OutputFile(const OutputFile&) = delete;
    OutputFile& operator=(const OutputFile&) = delete;

    // Opens name for writing, creating it if needed, and empties it. If the name turns out to reach
    // the file keep, that file is left untouched and closed again, and the answer is SameFile.
    Opening OpenForWriting(const std::string& name, const std::optional<FileIdentity>& keep = std::nullopt);
    // The same for a file that only its owner may read: created with mode 0600 (an existing one is
    // set to it), never through a symbolic link at name, and only ever a regular file.
    Opening CreatePrivate(const std::string& name, const std::optional<FileIdentity>& keep = std::nullopt);

    bool Write(const std::uint8_t* data, std::size_t size);
    // Puts what was written on the disk itself, so that it survives a crash or power loss.
    bool Sync();
    // False when the system reports that written data did not reach the file.
    bool Close();

    // The file that was opened; kept after Close.
    const FileIdentity& Identity() const { return identity_; }

private:
    Opening OpenWith(const std::string& name, int flags, mode_t mode, const std::optional<FileIdentity>& keep,
                     bool regularOnly);

    int fd_ = -1;
    FileIdentity identity_;
};
