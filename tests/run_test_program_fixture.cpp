// A stand-in test program for the test launcher's own test: it ends with or without its report's
// last line, fails, or hangs in a wait that nothing ends, as its first argument says.

#include <condition_variable>
#include <cstdio>
#include <cstring>
#include <mutex>
#include <thread>

namespace {

std::mutex mutex;
std::condition_variable wakeUp;

// Kept out of line, so that the launcher's backtraces can be seen to name it.
__attribute__((noinline)) void WaitForAWakeUpThatNeverComes() {
    std::unique_lock<std::mutex> lock(mutex);
    wakeUp.wait(lock, [] { return false; });
}

void Say(const char* line) {
    std::printf("%s\n", line);
    std::fflush(stdout);
}

} // namespace

int main(int argc, char** argv) {
    const char* mode = argc > 1 ? argv[1] : "";
    if (argc > 2) {
        // Each run leaves a mark in the named file, so that the runs can be counted.
        if (std::FILE* marks = std::fopen(argv[2], "a")) {
            std::fputs("run\n", marks);
            std::fclose(marks);
        }
    }
    Say("PASS   : before the end");
    if (std::strcmp(mode, "complete") == 0) {
        Say("Totals: 1 passed, 0 failed, 0 skipped, 0 blacklisted, 1ms");
        return 0;
    }
    if (std::strcmp(mode, "no-summary") == 0)
        return 0;
    if (std::strcmp(mode, "fail") == 0) {
        Say("Totals: 0 passed, 1 failed, 0 skipped, 0 blacklisted, 1ms");
        return 1;
    }
    if (std::strcmp(mode, "gtest-none-ran") == 0) {
        Say("[==========] 0 tests from 0 test suites ran. (0 ms total)");
        return 0;
    }
    if (std::strcmp(mode, "gtest-one-ran") == 0) {
        Say("[==========] 1 test from 1 test suite ran. (0 ms total)");
        Say("[  PASSED  ] 1 test.");
        return 0;
    }
    if (std::strcmp(mode, "hang") == 0) {
        std::thread waiter(WaitForAWakeUpThatNeverComes);
        waiter.join();
    }
    return 2;
}
