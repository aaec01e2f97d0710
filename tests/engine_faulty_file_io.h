#pragma once

#include "FileIo.h"

#include "engine_test_system.h"

#include <cerrno>
#include <fcntl.h>
#include <filesystem>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

// The system calls with failures on demand, for the faults that the system gives only on a bad
// disk. Each rule fails one kind of call on one file; every call is also logged, so that tests
// can check the order in which a run works on its files. Installed while it lives. Calls may come
// from the run's write-back thread too: they are logged one at a time, each with its thread, and
// the log is complete once the run has returned.
class FaultyFileIo : public FileIo {
public:
    enum class Call {
        OpenForReading,
        OpenForWriting,
        Read,
        Write,
        Sync,
        Close,
        Remove,
        Allocate,
        CopyRange,
        SyncRange,
        Truncate,
        Rename,
        ChangeMode,
        Lock,
        WaitForWriteBack,
        DropCached
    };

    struct Entry {
        Call call;
        std::string path;
        std::thread::id thread = std::this_thread::get_id();
    };

    FaultyFileIo() : previous_(FileIo::Install(this)) {}
    ~FaultyFileIo() override { FileIo::Install(previous_); }
    FaultyFileIo(const FaultyFileIo&) = delete;
    FaultyFileIo& operator=(const FaultyFileIo&) = delete;

    void Fail(Call call, const std::string& path, int error = EIO) { rules_.push_back({call, Canonical(path), error}); }

    std::vector<Entry> log;
    // Runs before each call, with the call as it will be logged: where a test changes the files
    // under a run at the moment that it needs.
    std::function<void(const Entry&)> before;

    // Position of the first logged call of this kind on this file; -1 when there was none.
    int IndexOf(Call call, const std::string& path) const {
        const std::string wanted = Canonical(path);
        for (std::size_t i = 0; i < log.size(); ++i)
            if (log[i].call == call && log[i].path == wanted)
                return static_cast<int>(i);
        return -1;
    }
    int Count(Call call) const {
        int count = 0;
        for (const Entry& entry : log)
            count += entry.call == call;
        return count;
    }

    int Open(const char* path, int flags, mode_t mode) override {
        const Call call = (flags & O_ACCMODE) == O_RDONLY ? Call::OpenForReading : Call::OpenForWriting;
        if (Fails(call, Canonical(path)))
            return -1;
        return FileIo::Open(path, flags, mode);
    }
    int OpenAt(int folder, const char* name, int flags, mode_t mode) override {
        const Call call = (flags & O_ACCMODE) == O_RDONLY ? Call::OpenForReading : Call::OpenForWriting;
        if (Fails(call, InFolder(folder, name)))
            return -1;
        return FileIo::OpenAt(folder, name, flags, mode);
    }
    int RemoveAt(int folder, const char* name) override {
        return Fails(Call::Remove, InFolder(folder, name)) ? -1 : FileIo::RemoveAt(folder, name);
    }
    // Logged and failed by the name that the file gets.
    int RenameAt(int folder, const char* from, const char* to, bool replace) override {
        return Fails(Call::Rename, InFolder(folder, to)) ? -1 : FileIo::RenameAt(folder, from, to, replace);
    }
    int Lock(int fd, bool exclusive) override {
        return Fails(Call::Lock, PathOf(fd)) ? -1 : FileIo::Lock(fd, exclusive);
    }
    int ChangeMode(int fd, mode_t mode) override {
        return Fails(Call::ChangeMode, PathOf(fd)) ? -1 : FileIo::ChangeMode(fd, mode);
    }
    // Logged and failed as a read.
    ssize_t ReadAt(int fd, void* buffer, std::size_t size, off_t offset) override {
        return Fails(Call::Read, PathOf(fd)) ? -1 : FileIo::ReadAt(fd, buffer, size, offset);
    }
    ssize_t Read(int fd, void* buffer, std::size_t size) override {
        return Fails(Call::Read, PathOf(fd)) ? -1 : FileIo::Read(fd, buffer, size);
    }
    ssize_t Write(int fd, const void* buffer, std::size_t size) override {
        return Fails(Call::Write, PathOf(fd)) ? -1 : FileIo::Write(fd, buffer, size);
    }
    int Sync(int fd) override { return Fails(Call::Sync, PathOf(fd)) ? -1 : FileIo::Sync(fd); }
    int Close(int fd) override {
        // The descriptor is closed even when the close reports an error, as the system does.
        const bool fails = Fails(Call::Close, PathOf(fd));
        const int result = FileIo::Close(fd);
        return fails ? -1 : result;
    }
    int Remove(const char* path) override { return Fails(Call::Remove, Canonical(path)) ? -1 : FileIo::Remove(path); }
    int Allocate(int fd, off_t length) override {
        return Fails(Call::Allocate, PathOf(fd)) ? -1 : FileIo::Allocate(fd, length);
    }
    // Logged and failed by the file written to.
    ssize_t CopyRange(int in, int out, std::size_t size) override {
        return Fails(Call::CopyRange, PathOf(out)) ? -1 : FileIo::CopyRange(in, out, size);
    }
    int SyncRange(int fd, off_t offset, off_t length) override {
        return Fails(Call::SyncRange, PathOf(fd)) ? -1 : FileIo::SyncRange(fd, offset, length);
    }
    int WaitForWriteBack(int fd, off_t offset, off_t length) override {
        return Fails(Call::WaitForWriteBack, PathOf(fd)) ? -1 : FileIo::WaitForWriteBack(fd, offset, length);
    }
    int DropCached(int fd, off_t offset, off_t length) override {
        return Fails(Call::DropCached, PathOf(fd)) ? -1 : FileIo::DropCached(fd, offset, length);
    }
    int Truncate(int fd, off_t length) override {
        return Fails(Call::Truncate, PathOf(fd)) ? -1 : FileIo::Truncate(fd, length);
    }
    // What the runs learn of the page cache and of free memory: by default nothing is known to be
    // cached and nothing fits, so that every run reads ahead on a thread and gives its pages back;
    // a test sets these to see the other way.
    std::uint64_t freeMemory = 0;
    bool tellsCache = false;
    std::int64_t CachedBytes(int fd, off_t offset, off_t length) override {
        return tellsCache ? FileIo::CachedBytes(fd, offset, length) : -1;
    }
    std::uint64_t FreeMemory() override { return freeMemory; }

private:
    struct Rule {
        Call call;
        std::string path;
        int error;
    };

    static std::string Canonical(const std::string& path) {
        std::error_code ignored;
        return std::filesystem::weakly_canonical(std::filesystem::absolute(std::filesystem::u8path(path)), ignored)
            .u8string();
    }
    static std::string PathOf(int fd) { return PathOfDescriptor(fd); }
    static std::string InFolder(int folder, const char* name) {
        if (folder == kCurrentFolder)
            return Canonical(name);
        return Canonical((std::filesystem::u8path(PathOf(folder)) / std::filesystem::u8path(name)).u8string());
    }
    bool Fails(Call call, const std::string& path) {
        const std::lock_guard<std::recursive_mutex> lock(mutex_);
        if (before)
            before({call, path});
        log.push_back({call, path});
        for (const Rule& rule : rules_)
            if (rule.call == call && rule.path == path) {
                errno = rule.error;
                return true;
            }
        return false;
    }

    FileIo* previous_;
    std::vector<Rule> rules_;
    std::recursive_mutex mutex_;
};
