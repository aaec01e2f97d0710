#pragma once

#include <sys/types.h>

#include <condition_variable>
#include <cstddef>
#include <deque>
#include <mutex>
#include <thread>

// Starts the write-back of a file's freshly written bytes, and gives back the pages of bytes
// written long ago or read and done with, on a thread of its own: the system call that starts a write-back waits while
// the disk's queue is full, and that wait is then no longer the writing's. These are hints only:
// nothing is on the disk before the flush says so, and the file's owner waits for every hint
// given (Finish) before it flushes, cuts or closes the file, so that none reaches a descriptor
// after it was closed.
class WriteBehind {
public:
    struct Step {
        int fd;
        // Bytes to start writing back.
        off_t from;
        off_t length;
        // Bytes written back long ago whose pages to give back once they are on the disk; none
        // when giveBackLength is 0.
        off_t giveBackFrom;
        off_t giveBackLength;
        // False for pages that hold nothing unwritten (bytes that were only read): they go at
        // once, without a write-back to wait for; and no write-back is started (from and length
        // are not used).
        bool written = true;
    };

    WriteBehind() = default;
    ~WriteBehind();
    WriteBehind(const WriteBehind&) = delete;
    WriteBehind& operator=(const WriteBehind&) = delete;

    // Steps that may wait for the thread before Submit waits itself: the writing stays at most
    // this many steps ahead of the write-back it has asked for, as when it asked itself.
    static constexpr std::size_t kMostWaiting = 1;

    // Queues a step; the thread starts with the first one. Where no thread can be started, and on
    // Windows, whose hints cost nothing, the step is done at once.
    void Submit(const Step& step);
    // Returns when every step submitted so far is done.
    void Finish();

private:
    static void Do(const Step& step);
    void Work();

    std::mutex mutex_;
    std::condition_variable changed_;
    std::deque<Step> queue_;
    bool busy_ = false;
    bool stopping_ = false;
    bool inline_ = false;
    std::thread thread_;
};
