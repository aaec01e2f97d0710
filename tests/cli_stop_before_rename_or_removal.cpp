// Linked into a test build of tumblet-cli: the run stops itself with SIGSTOP just before its first
// rename or removal of a name in a folder (the copy's rename of its complete file to the chosen
// name, the overwrite's deletion of its scratch file), so that a test can change the folder at
// exactly that moment and let it go on with SIGCONT.
#include "FileIo.h"
#include "cli_stop_once.h"

namespace {

class StopBeforeRenameOrRemoval : public FileIo {
public:
    int RenameAt(int folder, const char* from, const char* to, bool replace) override {
        stop_();
        return FileIo::RenameAt(folder, from, to, replace);
    }
    int RemoveAt(int folder, const char* name) override {
        stop_();
        return FileIo::RemoveAt(folder, name);
    }

private:
    StopOnce stop_;
};

StopBeforeRenameOrRemoval seam;
const bool installed = (FileIo::Install(&seam), true);

} // namespace
