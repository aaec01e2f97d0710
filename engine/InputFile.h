#pragma once

#include "FileIdentity.h"
#include "WriteBehind.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

// A file opened for reading through a large buffer, so that a run moves the data in big blocks
// and never holds more than one block of it in memory.
class InputFile {
public:
    // Large enough that system calls cost nothing. Larger buffers were erratic, not faster: the
    // first touch of large page-cache folios costs more than the fewer calls save.
    static constexpr std::size_t kBufferSize = 256 << 10;

    struct Block {
        std::uint8_t* data;
        std::size_t size;
    };

    InputFile();
    ~InputFile();
    InputFile(const InputFile&) = delete;
    InputFile& operator=(const InputFile&) = delete;

    // Opens an existing regular file. A folder, FIFO or device is refused: a run needs a file with
    // an end (/dev/zero has none). With followLinks false a symbolic link at name is refused too.
    bool Open(const std::string& name, bool followLinks = true);
    // The same for name inside the folder that the descriptor folder has open.
    bool OpenIn(int folder, const std::string& name, bool followLinks);
    // Reads the process's standard input, whatever it is but a folder: a pipe, a FIFO, a terminal,
    // a file (from where it stands), even a device that never ends; the user chose it.
    bool OpenStandardInput();
    // The next bytes of the file, at most one buffer of them. The caller may change them in place
    // until the next call. Empty at the end of the file and after a failed read; Failed() tells which.
    Block ReadSome();
    // For a regular file read from where it stands to its end with ReadSome: the next few blocks
    // are read on a thread of their own while the caller works on the last one. Until Close,
    // nothing else may move the file position. Where no thread can be started, or the rest of the
    // file is all in the page cache already, ReadSome reads as before.
    void ReadAhead();
    // For a file read from its start that the run will not read again through this descriptor:
    // its pages are given back to the system a step behind the reading (by ReadSome, and by
    // copies inside the system that the caller reports with PassedOver), so that the pages it no
    // longer needs are the ones that the files it writes take next. The system frees them on a
    // thread of the file's own, while the reading goes on.
    void GiveBackReadPages() { givesBack_ = true; }
    // Returns once every page given back so far is free.
    void FinishGivingBack() { pagesBack_.Finish(); }
    // The file position moved on by bytes outside ReadSome.
    void PassedOver(std::uint64_t bytes) { Consumed(bytes); }
    // Gives back the pages of fd, read from its start up to readTo, that lie a whole step or more
    // behind it, from givenBackTo on, which it moves on. Pages go in whole steps and a step behind
    // the reading: pages read a moment ago may still wait in the system's per-processor lists,
    // which it would have to drain first.
    static void GiveBackBehind(int fd, std::uint64_t readTo, std::uint64_t& givenBackTo);
    bool Failed() const { return failed_; }
    // The reason of the last failure of Open or ReadSome, for ReasonText.
    int Error() const { return error_; }
    void SetError(int error) {
        failed_ = true;
        error_ = error;
    }
    int Descriptor() const { return fd_; }
    void Close();

    // The file that was opened; kept after Close.
    const FileIdentity& Identity() const { return identity_; }

private:
    struct Ahead;

    static constexpr std::uint64_t kGiveBackStep = std::uint64_t{8} << 20;

    bool Adopt(int fd, bool anyKind = false);
    void Consumed(std::uint64_t bytes);
    Block TakeAhead();
    void ReadAheadLoop();
    void StopReadingAhead();

    int fd_ = -1;
    bool failed_ = false;
    int error_ = 0;
    FileIdentity identity_;
    bool givesBack_ = false;
    std::uint64_t readTo_ = 0; // bytes read from the start, by ReadSome or its thread
    std::uint64_t givenBackTo_ = 0;
    struct FreeBuffer {
        void operator()(std::uint8_t* p) const;
    };
    std::unique_ptr<std::uint8_t, FreeBuffer> buffer_;
    std::unique_ptr<Ahead> ahead_;
    // Last of the members: its thread ends before the rest goes.
    WriteBehind pagesBack_;
};
