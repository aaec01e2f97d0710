#include "CopyRun.h"

#include "FilePass.h"
#include "NewFile.h"
#include "ProgressMeter.h"

#include <memory>

namespace {

// Asks for the new file's name until one can be opened that is not the source. Nothing when the
// run ends here; every message has then been shown.
std::unique_ptr<NewFile> OpenNewFile(const std::string& sourceFileName, const FileIdentity& source, RunInterface& ui,
                                     std::string& targetFileName) {
    for (;;) {
        const std::optional<std::string> name = ui.AskNewFileName();
        if (!name)
            return nullptr;
        auto target = std::make_unique<NewFile>();
        targetFileName = *name;
        // Opening the source for writing would empty it before it is read. Another name for the
        // same file (a link, "./name") is recognised before anything is written.
        NewFile::Opening opening = NewFile::Opening::SameFile;
        if (targetFileName != sourceFileName)
            opening = target->Open(targetFileName, source, ui.NewFileMustBeNew(), ui.WritesStandardOutput());
        if (opening == NewFile::Opening::Opened)
            return target;
        if (opening == NewFile::Opening::Failed) {
            ui.ShowFailure(RunFailure::CannotWrite, RunText::kCannotWrite + targetFileName, ButtonSet(DialogButton::OK),
                           target->Error());
            return nullptr;
        }
        if (ui.ShowErrorDialog(RunFailure::DifferentName, RunText::kDifferentName,
                               DialogButton::Retry | DialogButton::Cancel, "") != DialogButton::Retry)
            return nullptr;
    }
}

} // namespace

void CopyToNewFile(const std::string& sourceFileName, SelectedFile& selected, KeystreamCipher& cipher, RunInterface& ui,
                   std::string& targetFileName) {
    InputFile& source = selected.Input();
    const std::unique_ptr<NewFile> opened = OpenNewFile(sourceFileName, source.Identity(), ui, targetFileName);
    if (!opened)
        return;
    NewFile& target = *opened;
    OutputFile& output = target.Output();
    // Nothing of the new file is read again; a file from standard output may start anywhere.
    if (!target.IsStream())
        output.GiveBackWrittenPages();
    const std::uint64_t size = static_cast<std::uint64_t>(source.Identity().size);
    ProgressMeter meter(ui, TransformMode::CopyToNewFile, RunPass::Transform, size, true);
    if (!source.Identity().regular)
        meter.SizeUnknown();
    FilePass::Result pass = FilePass::Result::WriteFailed;
    // Standard output is written from where the shell left it: nothing of it is reserved.
    if (target.IsStream() || output.Preallocate(size)) {
        source.ReadAhead();
        pass = meter.Begin() ? FilePass::CopyBytes(source, output, &cipher, meter) : FilePass::Result::Stopped;
    }
    // The source is read to its end: its lock goes before the new file is finished or removed.
    selected.Close();
    if (pass == FilePass::Result::Stopped) {
        ui.RunStopped(target.RemoveIncomplete());
        return;
    }
    // "Done" means the new file is on the disk under its name: the user may delete the original next.
    if (pass != FilePass::Result::Complete || !target.Finish()) {
        const int error = target.Error();
        target.RemoveIncomplete();
        if (pass == FilePass::Result::ReadFailed)
            ui.ShowFailure(RunFailure::CannotRead, RunText::kCannotRead + sourceFileName, ButtonSet(DialogButton::OK),
                           source.Error());
        else
            ui.ShowFailure(RunFailure::CannotWrite, RunText::kCannotWrite + targetFileName, ButtonSet(DialogButton::OK),
                           error);
        return;
    }
    ui.ShowDoneNotice();
}
