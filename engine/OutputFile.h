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
    // Opens the existing file name for writing over its bytes from the start, without emptying it
    // first (it is created if it has gone). Only a regular file.
    Opening OpenForRewriting(const std::string& name, mode_t newFileMode = 0666);
    // Creates a new regular file with the permission bits mode (less the umask); by default only its
    // owner may read it. Whatever already stands at name (a file, a link, even one that leads
    // nowhere, a folder) is left alone, and the answer is Taken.
    Opening CreateNew(const std::string& name, mode_t mode = 0600);

    // Bytes written since the file was opened start going to the disk every kWriteBackStep, so that
    // the flush at the end has little left to wait for.
    static constexpr std::uint64_t kWriteBackStep = std::uint64_t{8} << 20;

    // Reserves room for size bytes on the disk without changing the file's length, so that the
    // file system need not find it block by block. False only when the disk has no room: where
    // the file system cannot reserve, or the file is no regular file, nothing is reserved.
    bool Preallocate(std::uint64_t size);
    bool Write(const std::uint8_t* data, std::size_t size);
    // Counts bytes that the system wrote to the file directly, as Write counts its own.
    void Wrote(std::uint64_t size);
    // Cuts the file to length bytes; the rest of a reservation goes with them.
    bool Truncate(std::uint64_t length);
    // Puts what was written on the disk itself, so that it survives a crash or power loss.
    bool Sync();
    // False when the system reports that written data did not reach the file.
    bool Close();
    // The reason of the last failure, for ReasonText.
    int Error() const { return error_; }
    void SetError(int error) { error_ = error; }
    int Descriptor() const { return fd_; }
    std::uint64_t Written() const { return written_; }
    std::uint64_t Reserved() const { return reserved_; }

    // Puts the names in folder on the disk, so that a file created there survives a power loss. A
    // folder that cannot be opened, or a file system that cannot flush folders, is let be.
    // False, with the reason in error, when the flush fails.
    static bool SyncFolder(const std::string& folder, int& error);

    // The file that was opened; kept after Close.
    const FileIdentity& Identity() const { return identity_; }

private:
    // Opens name for writing without emptying it, creating it if needed; -1 on failure.
    int OpenName(const std::string& name, mode_t newFileMode);
    // Keeps fd if it is a file of the right kind; closes it otherwise.
    Opening Adopt(int fd, bool regularOnly);
    void Take(int fd, const FileIdentity& identity);
    void StartWriteBack();

    int fd_ = -1;
    int error_ = 0;
    std::uint64_t written_ = 0;
    std::uint64_t writtenBack_ = 0;
    std::uint64_t reserved_ = 0;
    FileIdentity identity_;
};
