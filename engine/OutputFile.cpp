#include "OutputFile.h"

#include "FileIo.h"
#include "SystemError.h"

#include <cerrno>
#include <cstdio>
#include <fcntl.h>

#ifndef EDQUOT
#define EDQUOT ENOSPC // Windows: a full quota is reported as a full disk
#endif

namespace {

// Writes to a FIFO or device block as usual once it is open.
bool ClearNonBlocking(int fd) {
    return FileIo::Current().MakeBlocking(fd) == 0;
}

// Truncates only a file that has contents: on ext4 a truncation to zero makes the close start
// writing the whole new contents back at once, which would slow down every new file.
bool Empty(int fd) {
    const off_t size = FileIo::Current().Seek(fd, 0, SEEK_END);
    return size == 0 ||
           (size > 0 && FileIo::Current().Seek(fd, 0, SEEK_SET) == 0 && FileIo::Current().Truncate(fd, 0) == 0);
}

} // namespace

OutputFile::~OutputFile() {
    Close();
}

int OutputFile::OpenName(const std::string& name, mode_t newFileMode) {
    Close();
    error_ = 0;
    // Non-blocking so that a FIFO without a reader fails at once instead of hanging the run.
    const int fd = FileIo::Current().Open(name.c_str(), O_WRONLY | O_CREAT | O_CLOEXEC | O_NONBLOCK, newFileMode);
    if (fd < 0)
        error_ = errno;
    return fd;
}

OutputFile::Opening OutputFile::OpenForWriting(const std::string& name, const std::optional<FileIdentity>& keep,
                                               mode_t newFileMode) {
    // No O_TRUNC: the file is emptied only once it is known not to be keep.
    const int fd = OpenName(name, newFileMode);
    if (fd < 0)
        return Opening::Failed;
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
    Take(fd, *identity);
    return Opening::Opened;
}

OutputFile::Opening OutputFile::OpenForRewriting(const std::string& name, mode_t newFileMode) {
    const int fd = OpenName(name, newFileMode);
    if (fd < 0)
        return Opening::Failed;
    return Adopt(fd, true);
}

OutputFile::Opening OutputFile::CreateNew(const std::string& name, mode_t mode) {
    Close();
    error_ = 0;
    // O_EXCL fails on any name that exists, a symbolic link included, so nothing is ever followed.
    const int fd = FileIo::Current().Open(name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, mode);
    if (fd < 0) {
        error_ = errno;
        return errno == EEXIST ? Opening::Taken : Opening::Failed;
    }
    return Adopt(fd, true);
}

OutputFile::Opening OutputFile::Adopt(int fd, bool regularOnly) {
    const auto identity = FileIdentity::OfDescriptor(fd);
    if (!identity || (regularOnly && !identity->regular) || !ClearNonBlocking(fd)) {
        error_ = !identity || identity->regular ? errno : identity->folder ? EISDIR : kNotRegularFile;
        FileIo::Current().Close(fd);
        return Opening::Failed;
    }
    Take(fd, *identity);
    return Opening::Opened;
}

void OutputFile::Take(int fd, const FileIdentity& identity) {
    fd_ = fd;
    identity_ = identity;
    written_ = 0;
    writtenBack_ = 0;
    reserved_ = 0;
}

bool OutputFile::Preallocate(std::uint64_t size) {
    if (fd_ < 0 || !identity_.regular || size == 0)
        return true;
    if (FileIo::Current().Allocate(fd_, static_cast<off_t>(size)) == 0) {
        reserved_ = size;
        return true;
    }
    // Never zeros written in its place: a file system that cannot reserve simply does not.
    if (errno != ENOSPC && errno != EDQUOT)
        return true;
    error_ = errno;
    return false;
}

void OutputFile::Wrote(std::uint64_t size) {
    written_ += size;
    StartWriteBack();
}

void OutputFile::StartWriteBack() {
    if (!identity_.regular || written_ - writtenBack_ < kWriteBackStep)
        return;
    // A hint, not a barrier: the flush at the end still waits for all of it.
    FileIo::Current().SyncRange(fd_, static_cast<off_t>(writtenBack_), static_cast<off_t>(written_ - writtenBack_));
    writtenBack_ = written_;
}

bool OutputFile::Truncate(std::uint64_t length) {
    if (fd_ < 0)
        return false;
    if (FileIo::Current().Truncate(fd_, static_cast<off_t>(length)) == 0)
        return true;
    error_ = errno;
    return false;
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
        written_ += static_cast<std::uint64_t>(count);
    }
    StartWriteBack();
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

bool OutputFile::SyncFolder(const std::string& folder, int& error) {
    const int fd = FileIo::Current().Open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC, 0);
    if (fd < 0)
        return true;
    const bool synced = FileIo::Current().Sync(fd) == 0 || errno == EINVAL;
    if (!synced)
        error = errno;
    FileIo::Current().Close(fd);
    return synced;
}
