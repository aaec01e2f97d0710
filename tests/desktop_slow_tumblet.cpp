// tumblet on a slow disk, for looking at the progress window on a real desktop by hand
// (tests/desktop_check.sh): every read and in-system copy takes 20 ms and moves at most 64 KiB,
// so a file of a few MiB takes a second or more per pass.

#include "Application.h"
#include "FileIo.h"
#include "Startup.h"

#include <algorithm>
#include <chrono>
#include <thread>

namespace {

class SlowDisk : public FileIo {
public:
    static constexpr std::size_t kChunk = 64 * 1024;

    ssize_t Read(int fd, void* buffer, std::size_t size) override {
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
        return FileIo::Read(fd, buffer, std::min(size, kChunk));
    }
    ssize_t CopyRange(int in, int out, std::size_t size) override {
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
        return FileIo::CopyRange(in, out, std::min(size, kChunk));
    }
};

} // namespace

int main(int, char** argv) {
    static int argumentCount = 1;
    static char* arguments[] = {argv[0], nullptr};
    SlowDisk disk;
    FileIo::Install(&disk);
    Application application(argumentCount, arguments);
    const int code = RunTumblet(application);
    FileIo::Install(nullptr);
    return code;
}
