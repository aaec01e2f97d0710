// One run of the engine as a whole process, for side-by-side timings with the system's own tools:
//   tumblet_run_once copy SOURCE TARGET     a copy run (linked as is, or with the XOR or the progress
//   tumblet_run_once overwrite FILE         reports compiled out: see CMakeLists.txt)
// The key is fixed. The phases of the run go to standard error, one "phase seconds" line each: the
// passes as the run's progress reports mark them, the flushes, the comparison and the deletion as
// the file calls that make them, watched through the FileIo seam; then the process's processor
// time and peak resident memory.
#include "FileIo.h"
#include "TransformFile.h"

#include <chrono>
#include <cstdio>
#include <cstring>
#include <mutex>
#include <string>
#include <sys/resource.h>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

// The time spent in each phase, and which phase the run is in.
class PhaseClock {
public:
    // Ends the phase under way, if any, and begins what.
    void Enter(const std::string& what) {
        std::lock_guard<std::mutex> lock(mutex_);
        EnterLocked(what);
    }
    // Begins what unless it is under way already.
    void Stay(const std::string& what) {
        std::lock_guard<std::mutex> lock(mutex_);
        if (current_ != what)
            EnterLocked(what);
    }
    void Print() {
        Enter("");
        for (const auto& phase : phases_)
            std::fprintf(stderr, "%-14s %8.3f s\n", phase.first.c_str(), phase.second);
    }

private:
    void EnterLocked(const std::string& what) {
        const Clock::time_point now = Clock::now();
        if (!current_.empty()) {
            const double seconds = std::chrono::duration<double>(now - since_).count();
            bool found = false;
            for (auto& phase : phases_)
                if (phase.first == current_) {
                    phase.second += seconds;
                    found = true;
                }
            if (!found)
                phases_.emplace_back(current_, seconds);
        }
        current_ = what;
        since_ = now;
    }

    std::mutex mutex_;
    std::string current_;
    Clock::time_point since_;
    std::vector<std::pair<std::string, double>> phases_;
};

PhaseClock phases;

// The system calls as they are, marking the phases that they make.
class WatchedFileIo : public FileIo {
public:
    WatchedFileIo() : previous_(FileIo::Install(this)) {}
    ~WatchedFileIo() override { FileIo::Install(previous_); }

    // A flush after a pass is the flush of that pass's output (and its folder).
    int Sync(int fd) override {
        if (inPass_)
            phases.Enter(writingBack_ ? "final flush" : "flush");
        inPass_ = false;
        return FileIo::Sync(fd);
    }
    // Reads at an offset are the comparison of the file with what went into the scratch file.
    ssize_t ReadAt(int fd, void* buffer, std::size_t size, off_t offset) override {
        phases.Stay("comparison");
        return FileIo::ReadAt(fd, buffer, size, offset);
    }
    int RemoveAt(int folder, const char* name) override {
        phases.Enter("deletion");
        return FileIo::RemoveAt(folder, name);
    }
    int RenameAt(int folder, const char* from, const char* to, bool replace) override {
        phases.Enter("rename");
        return FileIo::RenameAt(folder, from, to, replace);
    }

    void PassBegins(bool writingBack) {
        inPass_ = true;
        writingBack_ = writingBack;
    }

private:
    FileIo* previous_;
    bool inPass_ = false;
    bool writingBack_ = false;
};

class TimingUi : public RunInterface {
public:
    TimingUi(std::string target, WatchedFileIo& io) : target_(std::move(target)), io_(io) {}

    std::optional<std::string> AskNewFileName() override { return target_; }
    DialogButton ShowErrorDialog(RunFailure, const std::string& message, DialogButtons,
                                 const std::string& reason) override {
        std::fprintf(stderr, "run failed: %s (%s)\n", message.c_str(), reason.c_str());
        failed = true;
        return DialogButton::Cancel;
    }
    void ShowDoneNotice() override { phases.Enter(""); }
    std::string OpenDialogFileName() const override { return target_; }
    bool ReportProgress(const RunProgress& p) override {
        if (p.done == 0) {
            phases.Enter(p.pass == RunPass::Transform ? "first pass" : "copy back");
            io_.PassBegins(p.pass == RunPass::WriteBack);
        }
        return true;
    }

    bool failed = false;

private:
    std::string target_;
    WatchedFileIo& io_;
};

double Seconds(const timeval& t) {
    return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_usec) / 1e6;
}

} // namespace

int main(int argc, char** argv) {
    const bool copy = argc == 4 && std::strcmp(argv[1], "copy") == 0;
    const bool overwrite = argc == 3 && std::strcmp(argv[1], "overwrite") == 0;
    if (!copy && !overwrite) {
        std::fprintf(stderr, "usage: %s copy SOURCE TARGET | overwrite FILE\n", argv[0]);
        return 2;
    }
    WatchedFileIo io;
    TimingUi ui(copy ? argv[3] : argv[2], io);
    phases.Enter("opening");
    TransformFile(argv[2], KeyTriple{123, 456, 789}, copy ? TransformMode::CopyToNewFile : TransformMode::OverwriteFile,
                  ui);
    phases.Print();
    rusage usage{};
    ::getrusage(RUSAGE_SELF, &usage);
    std::fprintf(stderr, "%-14s %8.3f s\n%-14s %8ld KiB\n", "cpu", Seconds(usage.ru_utime) + Seconds(usage.ru_stime),
                 "peak memory", usage.ru_maxrss);
    return ui.failed ? 1 : 0;
}
