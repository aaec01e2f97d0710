#include "InputFile.h"

#include "FileIo.h"
#include "PageCache.h"
#include "PageMemory.h"
#include "SystemError.h"

#include <cerrno>
#include <condition_variable>
#include <cstdlib>
#include <fcntl.h>
#include <mutex>
#include <system_error>
#include <thread>

void InputFile::FreeBuffer::operator()(std::uint8_t* p) const {
    FreePages(p);
}

// The blocks read ahead: a ring of buffers that the reading thread fills in order and the caller
// takes in order. The block the caller was given last stays its own until it asks for the next.
struct InputFile::Ahead {
    static constexpr int kSlots = 4;

    std::unique_ptr<std::uint8_t, FreeBuffer> buffers[kSlots];
    std::size_t sizes[kSlots] = {};
    std::mutex mutex;
    std::condition_variable changed;
    int next = 0;         // the slot the caller takes next
    int filled = 0;       // slots read and not yet taken, from next on
    bool holding = false; // the caller holds the slot before next
    bool ended = false;   // the reading met the end of the file, or failed with error
    int error = 0;
    bool stopping = false;
    std::thread thread;
};

InputFile::InputFile() = default;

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
    return Adopt(FileIo::Current().Open(name.c_str(), flags, 0));
}

bool InputFile::OpenIn(int folder, const std::string& name, bool followLinks) {
    Close();
    failed_ = false;
    error_ = 0;
    const int flags = O_RDONLY | O_CLOEXEC | O_NONBLOCK | (followLinks ? 0 : O_NOFOLLOW);
    return Adopt(FileIo::Current().OpenAt(folder, name.c_str(), flags, 0));
}

bool InputFile::OpenStandardInput() {
    Close();
    failed_ = false;
    error_ = 0;
    return Adopt(FileIo::Current().OpenStandard(0), true);
}

bool InputFile::Adopt(int fd, bool anyKind) {
    if (fd < 0) {
        error_ = errno;
        return false;
    }
    const auto identity = FileIdentity::OfDescriptor(fd);
    if (!identity || (!identity->regular && !(anyKind && !identity->folder)) ||
        FileIo::Current().MakeBlocking(fd) != 0) {
        error_ = !identity || identity->regular ? errno : identity->folder ? EISDIR : kNotRegularFile;
        FileIo::Current().Close(fd);
        return false;
    }
    fd_ = fd;
    identity_ = *identity;
    givesBack_ = false;
    readTo_ = 0;
    givenBackTo_ = 0;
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

void InputFile::ReadAhead() {
    if (fd_ < 0 || failed_ || ahead_ || !identity_.regular)
        return;
    // A file in the cache is read as fast as it is copied: a thread would cost more than it saves.
    const off_t at = FileIo::Current().Seek(fd_, 0, SEEK_CUR);
    if (at >= 0 && identity_.size >= 0 &&
        PageCache::HoldsAllOf(fd_, static_cast<std::uint64_t>(at), static_cast<std::uint64_t>(identity_.size)))
        return;
    auto ahead = std::make_unique<Ahead>();
    for (auto& buffer : ahead->buffers) {
        buffer.reset(AllocatePages(kBufferSize));
        if (!buffer)
            return;
    }
    ahead_ = std::move(ahead);
    try {
        ahead_->thread = std::thread(&InputFile::ReadAheadLoop, this);
    } catch (const std::system_error&) {
        ahead_.reset();
    }
}

void InputFile::ReadAheadLoop() {
    Ahead& ahead = *ahead_;
    std::unique_lock<std::mutex> lock(ahead.mutex);
    for (;;) {
        ahead.changed.wait(lock, [&] { return ahead.stopping || ahead.filled + int(ahead.holding) < Ahead::kSlots; });
        if (ahead.stopping)
            return;
        const int slot = (ahead.next + ahead.filled) % Ahead::kSlots;
        lock.unlock();
        ssize_t count;
        do
            count = FileIo::Current().Read(fd_, ahead.buffers[slot].get(), kBufferSize);
        while (count < 0 && errno == EINTR);
        const int error = count < 0 ? errno : 0;
        lock.lock();
        if (count <= 0) {
            ahead.ended = true;
            ahead.error = error;
            ahead.changed.notify_all();
            return;
        }
        if (givesBack_) {
            lock.unlock();
            Consumed(static_cast<std::uint64_t>(count));
            lock.lock();
        }
        ahead.sizes[slot] = static_cast<std::size_t>(count);
        ++ahead.filled;
        ahead.changed.notify_all();
    }
}

InputFile::Block InputFile::TakeAhead() {
    Ahead& ahead = *ahead_;
    std::unique_lock<std::mutex> lock(ahead.mutex);
    if (ahead.holding) {
        ahead.holding = false;
        ahead.changed.notify_all();
    }
    ahead.changed.wait(lock, [&] { return ahead.filled > 0 || ahead.ended; });
    if (ahead.filled == 0) {
        if (ahead.error != 0) {
            failed_ = true;
            error_ = ahead.error;
        }
        return {buffer_.get(), 0};
    }
    const int slot = ahead.next;
    ahead.next = (slot + 1) % Ahead::kSlots;
    --ahead.filled;
    ahead.holding = true;
    return {ahead.buffers[slot].get(), ahead.sizes[slot]};
}

void InputFile::StopReadingAhead() {
    if (!ahead_)
        return;
    {
        std::lock_guard<std::mutex> lock(ahead_->mutex);
        ahead_->stopping = true;
    }
    ahead_->changed.notify_all();
    ahead_->thread.join();
    ahead_.reset();
}

InputFile::Block InputFile::ReadSome() {
    if (fd_ < 0 || failed_)
        return {buffer_.get(), 0};
    if (ahead_)
        return TakeAhead();
    for (;;) {
        const ssize_t count = FileIo::Current().Read(fd_, buffer_.get(), kBufferSize);
        if (count >= 0) {
            Consumed(static_cast<std::uint64_t>(count));
            return {buffer_.get(), static_cast<std::size_t>(count)};
        }
        if (errno != EINTR) {
            failed_ = true;
            error_ = errno;
            return {buffer_.get(), 0};
        }
    }
}

// Called by the thread that reads, the reading-ahead one when there is one.
void InputFile::Consumed(std::uint64_t bytes) {
    readTo_ += bytes;
    // The blocks already read are copies: what the caller holds does not need these pages.
    if (!givesBack_)
        return;
    while (readTo_ - givenBackTo_ >= 2 * kGiveBackStep) {
        pagesBack_.Submit({fd_, 0, 0, static_cast<off_t>(givenBackTo_), static_cast<off_t>(kGiveBackStep), false});
        givenBackTo_ += kGiveBackStep;
    }
}

void InputFile::GiveBackBehind(int fd, std::uint64_t readTo, std::uint64_t& givenBackTo) {
    while (readTo - givenBackTo >= 2 * kGiveBackStep) {
        FileIo::Current().DropCached(fd, static_cast<off_t>(givenBackTo), static_cast<off_t>(kGiveBackStep));
        givenBackTo += kGiveBackStep;
    }
}

void InputFile::Close() {
    if (fd_ < 0)
        return;
    StopReadingAhead();
    pagesBack_.Finish();
    FileIo::Current().Close(fd_);
    fd_ = -1;
}
