#include "FilePass.h"

#include "FileIo.h"
#include "SystemError.h"

#include <cerrno>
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

bool FilePass::FingerprintOf(int fd, std::uint64_t size, Fingerprint& found, int& error) {
    constexpr std::size_t kBlock = InputFile::kBufferSize;
    std::vector<std::uint8_t> block(kBlock);
    std::uint64_t givenBack = 0;
    for (std::uint64_t done = 0; done < size;) {
        const std::size_t want = size - done < kBlock ? static_cast<std::size_t>(size - done) : kBlock;
        if (!ReadFully(fd, block.data(), want, done, error))
            return false;
        found.Add(block.data(), want);
        done += want;
        InputFile::GiveBackBehind(fd, done, givenBack);
    }
    FileIo::Current().DropCached(fd, static_cast<off_t>(givenBack), 0);
    return true;
}

bool FilePass::HasFingerprint(int fd, std::uint64_t size, const Fingerprint& expected, int& error) {
    Fingerprint found;
    if (!FingerprintOf(fd, size, found, error))
        return false;
    if (found != expected) {
        error = kChangedMeanwhile;
        return false;
    }
    return true;
}
