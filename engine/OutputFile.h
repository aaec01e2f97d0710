#pragma once

#include "FileIdentity.h"
#include "WriteBehind.h"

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

    // Opens the file that stands at name in folder (a descriptor, or kCurrentFolder) for writing
    // over its bytes from the start, without emptying it: nothing is created, and a symbolic link
    // at name is not followed. With regularOnly, a FIFO, device or folder is refused; otherwise a
    // FIFO without a reader is refused at once instead of waiting for one.
    Opening OpenExisting(int folder, const std::string& name, bool regularOnly);
    // Creates a new regular file in folder with the permission bits mode (less the umask); by
    // default only its owner may read it. Whatever already stands at name (a file, a link, even one
    // that leads nowhere, a folder) is left alone, and the answer is Taken.
    Opening CreateNew(int folder, const std::string& name, mode_t mode = 0600);
    // Writes to the process's standard output, whatever it is: a pipe, a terminal, a file (from
    // where it stands, as the shell left it), a device.
    Opening OpenStandardOutput();
    // Empties a regular file that was opened with OpenExisting.
    bool Empty();
    // Sets the file's permission bits.
    bool ChangeMode(mode_t mode);

    // Bytes written since the file was opened start going to the disk every kWriteBackStep, so that
    // the flush at the end has little left to wait for; the writing goes on meanwhile.
    static constexpr std::uint64_t kWriteBackStep = std::uint64_t{8} << 20;
    // How far behind the writing a file that gives back its pages gives them back: by then the
    // system has long written them, so that waiting for them costs next to nothing.
    static constexpr std::uint64_t kGiveBackLag = 4 * kWriteBackStep;

    // For a file that the run will not read again, opened at its start: the pages of written bytes
    // are given back to the system kGiveBackLag behind the writing, and the rest once the file is
    // on the disk. A long run then neither fills the memory with the file nor pays for fresh
    // pages: the system hands the freed ones out again for the next bytes. Nothing of the file
    // changes; the flush still waits for all of it.
    void GiveBackWrittenPages() { givesBack_ = identity_.regular; }

    // Reserves room for size bytes on the disk without changing the file's length, so that the
    // file system need not find it block by block. False only when the disk has no room: where
    // the file system cannot reserve, or the file is no regular file, nothing is reserved.
    bool Preallocate(std::uint64_t size);
    bool Write(const std::uint8_t* data, std::size_t size);
    // Counts bytes that the system wrote to the file directly, as Write counts its own.
    void Wrote(std::uint64_t size);
    // Cuts the file to length bytes; the rest of a reservation goes with them.
    bool Truncate(std::uint64_t length);
    // A reservation at the source's size for a file then written shorter (the source shrank while
    // it was read) is given back.
    bool CutToWritten() { return written_ >= reserved_ || Truncate(written_); }
    // Puts what was written on the disk itself, so that it survives a crash or power loss.
    // A file that gives back its pages gives back the rest then.
    bool Sync();
    // False when the system reports that written data did not reach the file.
    bool Close();
    // The reason of the last failure, for ReasonText.
    int Error() const { return error_; }
    void SetError(int error) { error_ = error; }
    int Descriptor() const { return fd_; }
    std::uint64_t Written() const { return written_; }
    std::uint64_t Reserved() const { return reserved_; }

    // The file that was opened; kept after Close.
    const FileIdentity& Identity() const { return identity_; }

private:
    // Keeps fd if it is a file of the right kind; closes it otherwise.
    Opening Adopt(int fd, bool regularOnly);
    void Take(int fd, const FileIdentity& identity);
    void StartWriteBack();

    int fd_ = -1;
    int error_ = 0;
    std::uint64_t written_ = 0;
    std::uint64_t writtenBack_ = 0;
    std::uint64_t givenBack_ = 0;
    bool givesBack_ = false;
    std::uint64_t reserved_ = 0;
    FileIdentity identity_;
    // Last of the members: its thread ends before the rest goes.
    WriteBehind writeBehind_;
};
