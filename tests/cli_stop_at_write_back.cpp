// Linked into a test build of tumblet-cli: the run stops itself with SIGSTOP as its write-back
// begins (the first copy inside the system, or the first write after it could not), so that a test
// can act at exactly that moment and let it go on with SIGCONT.
#include "FileIo.h"
#include "cli_stop_once.h"

namespace {

class StopAtWriteBack : public FileIo {
public:
    ssize_t CopyRange(int in, int out, std::size_t size) override {
        stop_();
        return FileIo::CopyRange(in, out, size);
    }

private:
    StopOnce stop_;
};

StopAtWriteBack seam;
const bool installed = (FileIo::Install(&seam), true);

} // namespace
