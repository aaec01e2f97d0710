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

OutputFile::Opening OutputFile::OpenForWriting(const std::string& name, const std::optional<FileIdentity>& keep) {
    return OpenWith(name, 0, 0666, keep, false);
}

OutputFile::Opening OutputFile::CreatePrivate(const std::string& name, const std::optional<FileIdentity>& keep) {
    return OpenWith(name, O_NOFOLLOW, 0600, keep, true);
}

OutputFile::Opening OutputFile::OpenWith(const std::string& name, int flags, mode_t mode,
                                         const std::optional<FileIdentity>& keep, bool regularOnly) {
    Close();
    // No O_TRUNC: the file is emptied only once it is known not to be keep. Non-blocking so that
    // a FIFO without a reader fails at once instead of hanging the run.
    const int fd = FileIo::Current().Open(name.c_str(), O_WRONLY | O_CREAT | O_CLOEXEC | O_NONBLOCK | flags, mode);
    if (fd < 0)
        return Opening::Failed;
    const auto identity = FileIdentity::OfDescriptor(fd);
    Opening result = Opening::Opened;
    if (!identity || (regularOnly && !identity->regular))
        result = Opening::Failed;
    else if (keep && identity->SameFileAs(*keep))
        result = Opening::SameFile;
    else if ((identity->regular && !Empty(fd)) || !ClearNonBlocking(fd))
        result = Opening::Failed;
    if (result != Opening::Opened) {
        FileIo::Current().Close(fd);
        return result;
    }
    if (regularOnly)
        ::fchmod(fd, mode); // a file left by an earlier run may have had another mode; best effort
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
        if (count <= 0)
            return false;
        data += count;
        size -= static_cast<std::size_t>(count);
    }
    return true;
}

bool OutputFile::Sync() {
    return fd_ >= 0 && FileIo::Current().Sync(fd_) == 0;
}

bool OutputFile::Close() {
    if (fd_ < 0)
        return true;
    const int result = FileIo::Current().Close(fd_);
    fd_ = -1;
    return result == 0;
}
