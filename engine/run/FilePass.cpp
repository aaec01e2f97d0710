#include "FilePass.h"

#include "FileIo.h"
#include "PageCache.h"
#include "PageMemory.h"
#include "SystemError.h"

#include <algorithm>
#include <cerrno>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <system_error>
#include <thread>
#include <vector>

FilePass::Result FilePass::CopyBytes(InputFile& input, OutputFile& output, KeystreamCipher* cipher,
                                     ProgressMeter& meter, Fingerprint* written) {
    for (;;) {
        const InputFile::Block block = input.ReadSome();
        if (block.size == 0) {
            if (input.Failed())
                return Result::ReadFailed;
            meter.End();
            return Result::Complete;
        }
        if (cipher != nullptr)
            cipher->TransformBlock(block.data, block.data, block.size);
        if (written != nullptr)
            written->Add(block.data, block.size);
        if (!output.Write(block.data, block.size))
            return Result::WriteFailed;
        if (!meter.Advance(block.size))
            return Result::Stopped;
    }
}

FilePass::Result FilePass::CopyInSystem(InputFile& input, OutputFile& output, std::uint64_t size,
                                        ProgressMeter& meter) {
    constexpr std::uint64_t kStep = OutputFile::kWriteBackStep;
    std::uint64_t done = 0;
    while (done < size) {
        const std::uint64_t step = size - done < kStep ? size - done : kStep;
        const ssize_t count =
            FileIo::Current().CopyRange(input.Descriptor(), output.Descriptor(), static_cast<std::size_t>(step));
        if (count < 0 && errno == EINTR)
            continue;
        if (count < 0 && (errno == EXDEV || errno == EOPNOTSUPP || errno == ENOSYS || errno == EINVAL))
            break; // not between these two files: the ordinary loop goes on from here
        if (count <= 0) {
            // The input ended before its size: it changed under the run.
            output.SetError(count < 0 ? errno : EIO);
            return Result::WriteFailed;
        }
        done += static_cast<std::uint64_t>(count);
        output.Wrote(static_cast<std::uint64_t>(count));
        input.PassedOver(static_cast<std::uint64_t>(count));
        if (!meter.Advance(static_cast<std::uint64_t>(count)))
            return Result::Stopped;
    }
    if (done == size) {
        meter.End();
        return Result::Complete;
    }
    return CopyBytes(input, output, nullptr, meter);
}

namespace {

// Reads size bytes at offset into buffer, however many calls that takes. False, with the reason in
// error, on a failed read or an end before size bytes.
bool ReadFully(int fd, std::uint8_t* buffer, std::size_t size, std::uint64_t offset, int& error) {
    for (std::size_t got = 0; got < size;) {
        const ssize_t count = FileIo::Current().ReadAt(fd, buffer + got, size - got, static_cast<off_t>(offset + got));
        if (count < 0 && errno == EINTR)
            continue;
        if (count <= 0) {
            error = count < 0 ? errno : kChangedMeanwhile;
            return false;
        }
        got += static_cast<std::size_t>(count);
    }
    return true;
}

} // namespace

namespace {

// The blocks of a file's first bytes, read on a thread of its own a few blocks ahead of the caller,
// who takes them in order: the reading and the fingerprint of the blocks then take turns on two
// processors instead of one after the other, which halves the time of a check on a cached file.
class BlocksAhead {
public:
    static constexpr int kSlots = 4;
    static constexpr std::size_t kBlock = InputFile::kBufferSize;

    BlocksAhead(int fd, std::uint64_t size, bool giveBack) : fd_(fd), size_(size), giveBack_(giveBack) {}
    ~BlocksAhead() {
        if (!thread_.joinable())
            return;
        {
            std::lock_guard<std::mutex> lock(mutex_);
            stopping_ = true;
        }
        changed_.notify_all();
        thread_.join();
    }
    BlocksAhead(const BlocksAhead&) = delete;
    BlocksAhead& operator=(const BlocksAhead&) = delete;

    // False where no memory or thread can be had; the caller then reads the blocks itself.
    bool Start() {
        for (auto& buffer : buffers_) {
            buffer.reset(AllocatePages(kBlock));
            if (!buffer)
                return false;
        }
        try {
            thread_ = std::thread(&BlocksAhead::Read, this);
        } catch (const std::system_error&) {
            return false;
        }
        return true;
    }

    // The next block, to keep until the next call; size 0 at the end. False, with the reason in
    // error, where the reading failed or the file ended early.
    bool Next(const std::uint8_t*& data, std::size_t& size, int& error) {
        std::unique_lock<std::mutex> lock(mutex_);
        if (holding_) {
            holding_ = false;
            next_ = (next_ + 1) % kSlots;
            --filled_;
            changed_.notify_all();
        }
        changed_.wait(lock, [&] { return filled_ > 0 || ended_; });
        if (filled_ == 0) {
            error = error_;
            size = 0;
            return error_ == 0;
        }
        holding_ = true;
        data = buffers_[next_].get();
        size = sizes_[next_];
        return true;
    }

private:
    struct FreeBuffer {
        void operator()(std::uint8_t* p) const { FreePages(p); }
    };

    void Read() {
        std::uint64_t givenBack = 0;
        for (std::uint64_t done = 0; done < size_;) {
            std::unique_lock<std::mutex> lock(mutex_);
            changed_.wait(lock, [&] { return stopping_ || filled_ < kSlots; });
            if (stopping_)
                return;
            const int slot = (next_ + filled_) % kSlots;
            lock.unlock();
            const std::size_t want = size_ - done < kBlock ? static_cast<std::size_t>(size_ - done) : kBlock;
            int error = 0;
            const bool read = ReadFully(fd_, buffers_[slot].get(), want, done, error);
            if (read) {
                done += want;
                if (giveBack_)
                    InputFile::GiveBackBehind(fd_, done, givenBack);
            }
            lock.lock();
            if (!read) {
                error_ = error;
                ended_ = true;
                changed_.notify_all();
                return;
            }
            sizes_[slot] = want;
            ++filled_;
            changed_.notify_all();
        }
        if (giveBack_)
            FileIo::Current().DropCached(fd_, static_cast<off_t>(givenBack), 0);
        std::lock_guard<std::mutex> lock(mutex_);
        ended_ = true;
        changed_.notify_all();
    }

    const int fd_;
    const std::uint64_t size_;
    const bool giveBack_;
    std::unique_ptr<std::uint8_t, FreeBuffer> buffers_[kSlots];
    std::size_t sizes_[kSlots] = {};
    std::mutex mutex_;
    std::condition_variable changed_;
    int next_ = 0;         // the slot the caller takes next
    int filled_ = 0;       // slots read, from next_ on, the one the caller holds included
    bool holding_ = false; // the caller holds slot next_
    bool ended_ = false;
    bool stopping_ = false;
    int error_ = 0;
    std::thread thread_;
};

} // namespace

namespace {

// The fingerprint of the bytes of fd from from to to, read a block at a time into buffer; with
// giveBack their pages go back a step behind the reading, and the rest at the end.
bool FingerprintOfRange(int fd, std::uint64_t from, std::uint64_t to, std::uint8_t* buffer, Fingerprint& found,
                        int& error, bool giveBack) {
    constexpr std::size_t kBlock = InputFile::kBufferSize;
    std::uint64_t givenBack = from;
    for (std::uint64_t done = from; done < to;) {
        const std::size_t want = to - done < kBlock ? static_cast<std::size_t>(to - done) : kBlock;
        if (!ReadFully(fd, buffer, want, done, error))
            return false;
        found.Add(buffer, want);
        done += want;
        if (giveBack)
            InputFile::GiveBackBehind(fd, done, givenBack);
    }
    if (giveBack && to > givenBack)
        FileIo::Current().DropCached(fd, static_cast<off_t>(givenBack), static_cast<off_t>(to - givenBack));
    return true;
}

// A file in the page cache is fingerprinted in parts at once, each read by a thread of its own, and
// the parts joined: reading a cached file is copying memory, which several processors do faster
// than one (a file on the disk is read in one stream, which a disk serves best). Parts begin on
// whole blocks and lane boundaries, and are at least kLeastPart long. With done false the caller
// reads the file itself: where it is too small, or the threads or their buffers cannot be had.
bool FingerprintInParts(int fd, std::uint64_t size, Fingerprint& found, int& error, bool giveBack, bool& done) {
    constexpr int kMostParts = 4;
    constexpr std::uint64_t kUnit = 3 * InputFile::kBufferSize;
    static_assert(kUnit % Fingerprint::kPartAlignment == 0, "parts must begin on a lane boundary");
    constexpr std::uint64_t kLeastPart = std::uint64_t{8} << 20;
    done = false;
    const int parts = static_cast<int>(std::min<std::uint64_t>(kMostParts, size / kLeastPart));
    if (parts < 2)
        return false;
    const std::uint64_t partSize = size / static_cast<std::uint64_t>(parts) / kUnit * kUnit;
    struct Part {
        Fingerprint found = Fingerprint::OfLaterPart();
        int error = 0;
        bool read = false;
        std::unique_ptr<std::uint8_t, void (*)(std::uint8_t*)> buffer{nullptr, FreePages};
        std::thread thread;
    };
    std::vector<Part> later(static_cast<std::size_t>(parts - 1));
    std::unique_ptr<std::uint8_t, void (*)(std::uint8_t*)> buffer(AllocatePages(InputFile::kBufferSize), FreePages);
    if (!buffer)
        return false;
    for (Part& part : later) {
        part.buffer.reset(AllocatePages(InputFile::kBufferSize));
        if (!part.buffer)
            return false;
    }
    std::size_t started = 0;
    for (; started < later.size(); ++started) {
        Part& part = later[started];
        const std::uint64_t from = partSize * (started + 1);
        const std::uint64_t to = started + 2 == static_cast<std::size_t>(parts) ? size : from + partSize;
        try {
            part.thread = std::thread([fd, from, to, giveBack, &part] {
                part.read = FingerprintOfRange(fd, from, to, part.buffer.get(), part.found, part.error, giveBack);
            });
        } catch (const std::system_error&) {
            break;
        }
    }
    int firstError = 0;
    const bool first = FingerprintOfRange(fd, 0, partSize, buffer.get(), found, firstError, giveBack);
    for (std::size_t i = 0; i < started; ++i)
        later[i].thread.join();
    if (started < later.size()) {
        found = Fingerprint();
        return false; // the caller reads it all itself
    }
    done = true;
    if (!first) {
        error = firstError;
        return false;
    }
    for (Part& part : later) {
        if (!part.read) {
            error = part.error;
            return false;
        }
        found.Join(part.found);
    }
    return true;
}

} // namespace

bool FilePass::FingerprintOf(int fd, std::uint64_t size, Fingerprint& found, int& error, bool giveBack) {
    constexpr std::size_t kBlock = InputFile::kBufferSize;
    // Where the system cannot tell, pages that were not given back are those of a file just
    // written, which the cache holds; a file just cloned (XFS, btrfs) has none.
    const std::int64_t cached = FileIo::Current().CachedBytes(fd, 0, 0);
    const bool inCache = cached < 0 ? !giveBack : PageCache::HoldsAllOf(fd, 0, size);
    if (kReadsAtOnce && found.Length() == 0 && inCache) {
        bool done = false;
        const bool matched = FingerprintInParts(fd, size, found, error, giveBack, done);
        if (done)
            return matched;
    }
    if (size >= 2 * kBlock) {
        BlocksAhead ahead(fd, size, giveBack);
        if (ahead.Start()) {
            const std::uint8_t* data = nullptr;
            std::size_t got = 0;
            int failed = 0;
            while (ahead.Next(data, got, failed) && got > 0)
                found.Add(data, got);
            if (failed == 0)
                return true;
            error = failed;
            return false;
        }
    }
    std::vector<std::uint8_t> block(kBlock);
    std::uint64_t givenBack = 0;
    for (std::uint64_t done = 0; done < size;) {
        const std::size_t want = size - done < kBlock ? static_cast<std::size_t>(size - done) : kBlock;
        if (!ReadFully(fd, block.data(), want, done, error))
            return false;
        found.Add(block.data(), want);
        done += want;
        if (giveBack)
            InputFile::GiveBackBehind(fd, done, givenBack);
    }
    if (giveBack)
        FileIo::Current().DropCached(fd, static_cast<off_t>(givenBack), 0);
    return true;
}

bool FilePass::HasFingerprint(int fd, std::uint64_t size, const Fingerprint& expected, int& error, bool giveBack) {
    Fingerprint found;
    if (!FingerprintOf(fd, size, found, error, giveBack))
        return false;
    if (found != expected) {
        error = kChangedMeanwhile;
        return false;
    }
    return true;
}
