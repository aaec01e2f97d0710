#include "InputFile.h"

#include "FileIo.h"

#include <cerrno>
#include <fcntl.h>

InputFile::~InputFile() { Close(); }

bool InputFile::Open(const std::string& name, bool followLinks) {
    Close();
    failed_ = false;
    // Non-blocking, so that opening a FIFO without a writer returns at once instead of hanging;
    // it changes nothing for the regular file that is kept.
    const int flags = O_RDONLY | O_CLOEXEC | O_NONBLOCK | (followLinks ? 0 : O_NOFOLLOW);
    const int fd = FileIo::Current().Open(name.c_str(), flags, 0);
    if (fd < 0)
        return false;
    const auto identity = FileIdentity::OfDescriptor(fd);
    if (!identity || !identity->regular) {
        FileIo::Current().Close(fd);
        return false;
    }
    fd_ = fd;
    identity_ = *identity;
    if (!buffer_)
        buffer_.reset(new std::uint8_t[kBufferSize]);
    return true;
}

InputFile::Block InputFile::ReadSome() {
    if (fd_ < 0 || failed_)
        return {buffer_.get(), 0};
    for (;;) {
        const ssize_t count = FileIo::Current().Read(fd_, buffer_.get(), kBufferSize);
        if (count >= 0)
            return {buffer_.get(), static_cast<std::size_t>(count)};
        if (errno != EINTR) {
            failed_ = true;
            return {buffer_.get(), 0};
        }
    }
}

void InputFile::Close() {
    if (fd_ < 0)
        return;
    FileIo::Current().Close(fd_);
    fd_ = -1;
}
