// One run of the engine as a whole process, for side-by-side timings with the system's own tools:
//   tumblet_run_once copy SOURCE TARGET     a copy run (linked as is, or with the XOR or the progress
//   tumblet_run_once overwrite FILE         reports compiled out: see CMakeLists.txt)
// The key is fixed. The time of each phase, as the run's progress reports mark them, goes to
// standard error.
#include "TransformFile.h"

#include <chrono>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

class TimingUi : public RunInterface {
public:
    explicit TimingUi(std::string target) : target_(std::move(target)) {}

    std::optional<std::string> AskNewFileName() override { return target_; }
    DialogButton ShowErrorDialog(const std::string& message, DialogButtons, const std::string& reason) override {
        std::fprintf(stderr, "run failed: %s (%s)\n", message.c_str(), reason.c_str());
        failed = true;
        return DialogButton::Cancel;
    }
    void ShowDoneNotice() override { marks.push_back({"done", Clock::now()}); }
    std::string OpenDialogFileName() const override { return target_; }
    bool ReportProgress(const RunProgress& p) override {
        const char* pass = p.pass == RunPass::Transform ? "transform" : "write back";
        if (p.done == 0)
            marks.push_back({std::string(pass) + " begins", Clock::now()});
        else if (p.done == p.total)
            marks.push_back({std::string(pass) + " ends", Clock::now()});
        return true;
    }

    struct Mark {
        std::string what;
        Clock::time_point when;
    };
    std::vector<Mark> marks;
    bool failed = false;

private:
    std::string target_;
};

} // namespace

int main(int argc, char** argv) {
    const bool copy = argc == 4 && std::strcmp(argv[1], "copy") == 0;
    const bool overwrite = argc == 3 && std::strcmp(argv[1], "overwrite") == 0;
    if (!copy && !overwrite) {
        std::fprintf(stderr, "usage: %s copy SOURCE TARGET | overwrite FILE\n", argv[0]);
        return 2;
    }
    TimingUi ui(copy ? argv[3] : argv[2]);
    const Clock::time_point start = Clock::now();
    TransformFile(argv[2], KeyTriple{123, 456, 789}, copy ? TransformMode::CopyToNewFile : TransformMode::OverwriteFile,
                  ui);
    Clock::time_point previous = start;
    for (const TimingUi::Mark& mark : ui.marks) {
        std::fprintf(stderr, "%-18s +%8.3f s\n", mark.what.c_str(),
                     std::chrono::duration<double>(mark.when - previous).count());
        previous = mark.when;
    }
    return ui.failed ? 1 : 0;
}
