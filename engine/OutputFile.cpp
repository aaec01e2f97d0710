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

} // namespace

OutputFile::~OutputFile() {
    Close();
}

OutputFile::Opening OutputFile::OpenExisting(int folder, const std::string& name, bool regularOnly) {
    Close();
    error_ = 0;
    // Non-blocking so that a FIFO without a reader fails at once instead of hanging the run.
    const int fd = FileIo::Current().OpenAt(folder, name.c_str(), O_WRONLY | O_NOFOLLOW | O_CLOEXEC | O_NONBLOCK, 0);
    if (fd < 0) {
        error_ = errno;
        return Opening::Failed;
    }
    return Adopt(fd, regularOnly);
}

OutputFile::Opening OutputFile::CreateNew(int folder, const std::string& name, mode_t mode) {
    Close();
    error_ = 0;
    // O_EXCL fails on any name that exists, a symbolic link included, so nothing is ever followed.
    const int fd =
        FileIo::Current().OpenAt(folder, name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, mode);
    if (fd < 0) {
        error_ = errno;
        return errno == EEXIST ? Opening::Taken : Opening::Failed;
    }
    return Adopt(fd, true);
}

OutputFile::Opening OutputFile::OpenStandardOutput() {
    Close();
    error_ = 0;
    const int fd = FileIo::Current().OpenStandard(1);
    if (fd < 0) {
        error_ = errno;
        return Opening::Failed;
    }
    return Adopt(fd, false);
}

// Truncates only a file that has contents: on ext4 a truncation to zero makes the close start
// writing the whole new contents back at once, which would slow down every new file.
bool OutputFile::Empty() {
    if (fd_ < 0 || !identity_.regular)
        return fd_ >= 0;
    const off_t size = FileIo::Current().Seek(fd_, 0, SEEK_END);
    if (size == 0 ||
        (size > 0 && FileIo::Current().Seek(fd_, 0, SEEK_SET) == 0 && FileIo::Current().Truncate(fd_, 0) == 0))
        return true;
    error_ = errno;
    return false;
}

bool OutputFile::ChangeMode(mode_t mode) {
    if (fd_ >= 0 && FileIo::Current().ChangeMode(fd_, mode) == 0)
        return true;
    // A file system without permission bits (FAT, exFAT, some FUSE ones): its files have the
    // mount's mode, and the run's own file is as readable as any other there.
    if (fd_ >= 0 && (errno == EPERM || errno == ENOSYS || errno == EOPNOTSUPP))
        return true;
    error_ = fd_ < 0 ? EBADF : errno;
    return false;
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
    givenBack_ = 0;
    givesBack_ = false;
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
    WriteBehind::Step step{fd_, static_cast<off_t>(writtenBack_), static_cast<off_t>(written_ - writtenBack_), 0, 0};
    writtenBack_ = written_;
    if (givesBack_ && writtenBack_ - givenBack_ >= kGiveBackLag + kWriteBackStep) {
        const std::uint64_t upTo = writtenBack_ - kGiveBackLag;
        step.giveBackFrom = static_cast<off_t>(givenBack_);
        step.giveBackLength = static_cast<off_t>(upTo - givenBack_);
        givenBack_ = upTo;
    }
    writeBehind_.Submit(step);
}

bool OutputFile::Truncate(std::uint64_t length) {
    if (fd_ < 0)
        return false;
    writeBehind_.Finish();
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
    writeBehind_.Finish();
    if (FileIo::Current().Sync(fd_) == 0) {
        if (givesBack_)
            FileIo::Current().DropCached(fd_, static_cast<off_t>(givenBack_), 0);
        return true;
    }
    error_ = errno;
    return false;
}

bool OutputFile::Close() {
    if (fd_ < 0)
        return true;
    writeBehind_.Finish();
    const int result = FileIo::Current().Close(fd_);
    fd_ = -1;
    if (result != 0)
        error_ = errno;
    return result == 0;
}
