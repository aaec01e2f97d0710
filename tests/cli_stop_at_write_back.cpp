// Linked into a test build of tumblet-cli: the run stops itself with SIGSTOP as its write-back
// begins (the first copy inside the system, or the first write after it could not), so that a test
// can act at exactly that moment and let it go on with SIGCONT.
#include "FileIo.h"

#include <csignal>

namespace {

class StopAtWriteBack : public FileIo {
public:
    ssize_t CopyRange(int in, int out, std::size_t size) override {
        StopOnce();
        return FileIo::CopyRange(in, out, size);
    }

private:
    void StopOnce() {
        if (stopped_)
            return;
        stopped_ = true;
        std::raise(SIGSTOP);
    }
    bool stopped_ = false;
};

StopAtWriteBack seam;
const bool installed = (FileIo::Install(&seam), true);

} // namespace
