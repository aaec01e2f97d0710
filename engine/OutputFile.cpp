#include "OutputFile.h"

#include "FileIo.h"

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// Writes to a FIFO or device block as usual once it is open.
bool ClearNonBlocking(int fd) {
    const int flags = ::fcntl(fd, F_GETFL);
    return flags >= 0 && ::fcntl(fd, F_SETFL, flags & ~O_NONBLOCK) == 0;
}

// Truncates only a file that has contents: on ext4 a truncation to zero makes the close start
// writing the whole new contents back at once, which would slow down every new file.
bool Empty(int fd) {
    const off_t size = ::lseek(fd, 0, SEEK_END);
    return size == 0 || (size > 0 && ::lseek(fd, 0, SEEK_SET) == 0 && ::ftruncate(fd, 0) == 0);
}

} // namespace

OutputFile::~OutputFile() {
    Close();
}

OutputFile::Opening OutputFile::OpenForWriting(const std::string& name, const std::optional<FileIdentity>& keep,
                                               mode_t newFileMode) {
    Close();
    error_ = 0;
    // No O_TRUNC: the file is emptied only once it is known not to be keep. Non-blocking so that
    // a FIFO without a reader fails at once instead of hanging the run.
    const int fd = FileIo::Current().Open(name.c_str(), O_WRONLY | O_CREAT | O_CLOEXEC | O_NONBLOCK, newFileMode);
    if (fd < 0) {
        error_ = errno;
        return Opening::Failed;
    }
    const auto identity = FileIdentity::OfDescriptor(fd);
    Opening result = Opening::Opened;
    if (!identity)
        result = Opening::Failed;
    else if (keep && identity->SameFileAs(*keep))
        result = Opening::SameFile;
    else if ((identity->regular && !Empty(fd)) || !ClearNonBlocking(fd))
        result = Opening::Failed;
    if (result != Opening::Opened) {
        error_ = errno;
        FileIo::Current().Close(fd);
        return result;
    }
    fd_ = fd;
    identity_ = *identity;
    return Opening::Opened;
}

OutputFile::Opening OutputFile::CreateNew(const std::string& name) {
    Close();
    error_ = 0;
    // O_EXCL fails on any name that exists, a symbolic link included, so nothing is ever followed.
    const int fd = FileIo::Current().Open(name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (fd < 0) {
        error_ = errno;
        return errno == EEXIST ? Opening::Taken : Opening::Failed;
    }
    const auto identity = FileIdentity::OfDescriptor(fd);
    if (!identity) {
        error_ = errno;
        FileIo::Current().Close(fd);
        return Opening::Failed;
    }
    fd_ = fd;
    identity_ = *identity;
    return Opening::Opened;
}

bool OutputFile::Write(const std::uint8_t* data, std::size_t size) {
    if (fd_ < 0)
        return false;
    while (size > 0) {
        const ssize_t count = FileIo::Current().Write(fd_, data, size);
        if (count < 0 && errno == EINTR)
            continue;
        if (count <= 0) {
            error_ = count < 0 ? errno : ENOSPC;
            return false;
        }
        data += count;
        size -= static_cast<std::size_t>(count);
    }
    return true;
}

bool OutputFile::Sync() {
    if (fd_ < 0)
        return false;
    if (FileIo::Current().Sync(fd_) == 0)
        return true;
    error_ = errno;
    return false;
}

bool OutputFile::Close() {
    if (fd_ < 0)
        return true;
    const int result = FileIo::Current().Close(fd_);
    fd_ = -1;
    if (result != 0)
        error_ = errno;
    return result == 0;
}
