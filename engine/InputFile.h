#pragma once

#include "FileIdentity.h"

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

    InputFile() = default;
    ~InputFile();
    InputFile(const InputFile&) = delete;
    InputFile& operator=(const InputFile&) = delete;

    // Opens an existing regular file. A folder, FIFO or device is refused: a run needs a file with
    // an end (/dev/zero has none). With followLinks false a symbolic link at name is refused too.
    bool Open(const std::string& name, bool followLinks = true);
    // The next bytes of the file, at most one buffer of them. The caller may change them in place
    // until the next call. Empty at the end of the file and after a failed read; Failed() tells which.
    Block ReadSome();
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
    int fd_ = -1;
    bool failed_ = false;
    int error_ = 0;
    FileIdentity identity_;
    struct FreeBuffer {
        void operator()(std::uint8_t* p) const;
    };
    std::unique_ptr<std::uint8_t, FreeBuffer> buffer_;
};
