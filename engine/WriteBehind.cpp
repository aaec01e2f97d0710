#include "WriteBehind.h"

#include "FileIo.h"

#include <system_error>

WriteBehind::~WriteBehind() {
    if (!thread_.joinable())
        return;
    {
        std::lock_guard<std::mutex> lock(mutex_);
        stopping_ = true;
    }
    changed_.notify_all();
    thread_.join();
}

void WriteBehind::Submit(const Step& step) {
    if (!kWriteBackHintsWait)
        inline_ = true;
    if (!inline_ && !thread_.joinable()) {
        try {
            thread_ = std::thread(&WriteBehind::Work, this);
        } catch (const std::system_error&) {
            inline_ = true;
        }
    }
    if (inline_) {
        Do(step);
        return;
    }
    {
        std::unique_lock<std::mutex> lock(mutex_);
        changed_.wait(lock, [this] { return queue_.size() < kMostWaiting; });
        queue_.push_back(step);
    }
    changed_.notify_all();
}

void WriteBehind::Finish() {
    std::unique_lock<std::mutex> lock(mutex_);
    changed_.wait(lock, [this] { return queue_.empty() && !busy_; });
}

void WriteBehind::Do(const Step& step) {
    FileIo& io = FileIo::Current();
    if (step.written)
        io.SyncRange(step.fd, step.from, step.length);
    if (step.giveBackLength > 0) {
        // Pages that are not on the disk yet, or that another program has written meanwhile,
        // simply stay.
        if (step.written)
            io.WaitForWriteBack(step.fd, step.giveBackFrom, step.giveBackLength);
        io.DropCached(step.fd, step.giveBackFrom, step.giveBackLength);
    }
}

void WriteBehind::Work() {
    std::unique_lock<std::mutex> lock(mutex_);
    for (;;) {
        changed_.wait(lock, [this] { return !queue_.empty() || stopping_; });
        if (queue_.empty())
            return;
        const Step step = queue_.front();
        queue_.pop_front();
        busy_ = true;
        lock.unlock();
        Do(step);
        lock.lock();
        busy_ = false;
        changed_.notify_all();
    }
}
