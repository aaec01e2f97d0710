#include "InputFile.h"

#include "FileIo.h"
#include "SystemError.h"

#include <cerrno>
#include <cstdlib>
#include <fcntl.h>
#ifdef _WIN32
#include <malloc.h>
#endif

namespace {

std::uint8_t* AllocatePages(std::size_t size) {
#ifdef _WIN32
    return static_cast<std::uint8_t*>(::_aligned_malloc(size, 4096));
#else
    return static_cast<std::uint8_t*>(std::aligned_alloc(4096, size));
#endif
}

} // namespace

void InputFile::FreeBuffer::operator()(std::uint8_t* p) const {
#ifdef _WIN32
    ::_aligned_free(p);
#else
    std::free(p);
#endif
}

InputFile::~InputFile() {
    Close();
}

bool InputFile::Open(const std::string& name, bool followLinks) {
    Close();
    failed_ = false;
    error_ = 0;
    // Non-blocking, so that opening a FIFO without a writer returns at once instead of hanging;
    // cleared again below, since a non-blocking read of an uncached file may fail with EAGAIN.
    const int flags = O_RDONLY | O_CLOEXEC | O_NONBLOCK | (followLinks ? 0 : O_NOFOLLOW);
    const int fd = FileIo::Current().Open(name.c_str(), flags, 0);
    if (fd < 0) {
        error_ = errno;
        return false;
    }
    const auto identity = FileIdentity::OfDescriptor(fd);
    if (!identity || !identity->regular || FileIo::Current().MakeBlocking(fd) != 0) {
        error_ = !identity || identity->regular ? errno : identity->folder ? EISDIR : kNotRegularFile;
        FileIo::Current().Close(fd);
        return false;
    }
    fd_ = fd;
    identity_ = *identity;
    // Page-aligned: the kernel copies into an unaligned buffer at less than half the speed.
    if (!buffer_)
        buffer_.reset(AllocatePages(kBufferSize));
    if (!buffer_) {
        error_ = ENOMEM;
        Close();
        return false;
    }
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
            error_ = errno;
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
