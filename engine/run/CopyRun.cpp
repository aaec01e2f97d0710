#include "CopyRun.h"

#include "FilePass.h"
#include "NewFile.h"
#include "PageCache.h"
#include "ProgressMeter.h"
#include "ShownName.h"
#include "SystemError.h"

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
            ui.ShowFailure(RunFailure::CannotWrite, RunText::kCannotWrite + ShownName(targetFileName),
                           ButtonSet(DialogButton::OK), target->Error());
            return nullptr;
        }
        if (ui.ShowErrorDialog(RunFailure::DifferentName, RunText::kDifferentName,
                               DialogButton::Retry | DialogButton::Cancel, "") != DialogButton::Retry)
            return nullptr;
    }
}

// Rewrites the file that the run replaces, in place, from the complete and flushed new file, when a
// rename could not keep what the file had; then checks it against the new file's fingerprint and
// removes the new file. Until the check has passed the new file holds the whole result, and a
// failure names it. The new file is read once more for its fingerprint: a rare case, which costs
// the usual replace nothing.
bool RewriteInPlace(NewFile& target, RunInterface& ui, const std::string& targetFileName) {
    ScratchFile& complete = target.Incomplete();
    InputFile result;
    OutputFile replaced;
    Fingerprint written;
    int error = 0;
    if (!result.OpenIn(complete.Folder(), complete.Name(), false) || !result.Identity().SameFileAs(complete.Identity()))
        error = result.Error() != 0 ? result.Error() : kChangedMeanwhile;
    else if (!FilePass::FingerprintOf(result.Descriptor(), static_cast<std::uint64_t>(result.Identity().size), written,
                                      error, false))
        error = error != 0 ? error : kChangedMeanwhile;
    else if (replaced.OpenExisting(target.FolderDescriptor(), target.Name(), true) != OutputFile::Opening::Opened)
        error = replaced.Error();
    else if (!replaced.Identity().SameFileAs(target.Replaced()))
        error = kChangedMeanwhile;
    const std::uint64_t size = written.Length();
    // The new file is read twice here, so its pages stay for the second reading; the replaced
    // file's and the new file's go behind it, unless they fit into free memory.
    const bool givesBack = !PageCache::HasRoomFor(size);
    bool rewritten = false;
    if (error == 0) {
        // Where this user may (the owner, or root), the file becomes no more readable than the source.
        replaced.ChangeMode(target.Mode());
        if (replaced.Preallocate(size)) {
            ProgressMeter meter(ui, TransformMode::CopyToNewFile, RunPass::WriteBack, size, false);
            meter.Begin();
            if (givesBack)
                result.GiveBackReadPages();
            const FilePass::Result back = FilePass::CopyInSystem(result, replaced, size, meter);
            rewritten = back == FilePass::Result::Complete && replaced.Written() == size && replaced.Truncate(size) &&
                        replaced.Sync();
            error = back == FilePass::Result::ReadFailed ? result.Error() : replaced.Error();
        } else {
            error = replaced.Error();
        }
    }
    result.Close();
    rewritten = replaced.Close() && rewritten;
    if (rewritten) {
        InputFile check;
        rewritten = check.OpenIn(target.FolderDescriptor(), target.Name(), false) &&
                    check.Identity().SameFileAs(target.Replaced()) &&
                    FilePass::HasFingerprint(check.Descriptor(), size, written, error, givesBack);
        if (!rewritten && error == 0)
            error = kChangedMeanwhile;
    }
    if (rewritten) {
        if (!complete.Remove())
            ui.ScratchFileLeft(complete.FullPath(), ReasonText(complete.Error()));
        return true;
    }
    std::string message = RunText::kCannotWrite + ShownName(targetFileName);
    if (replaced.Written() > 0) {
        message += std::string("\n") + RunText::kMayBePartlyRewritten + ShownName(targetFileName) + "\n" +
                   RunText::kResultKeptIn + ShownName(complete.FullPath());
    } else if (!complete.Remove()) {
        message += std::string("\n") + RunText::kResultKeptIn + ShownName(complete.FullPath());
    }
    ui.ShowFailure(RunFailure::CannotWrite, message, ButtonSet(DialogButton::OK), error);
    return false;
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
    const std::uint64_t size = static_cast<std::uint64_t>(source.Identity().size);
    // Nothing of the new file is read again; a file from standard output may start anywhere. A
    // pipe's bytes have no size to know that they fit.
    if (!target.IsStream() && (!source.Identity().regular || !PageCache::HasRoomFor(size)))
        output.GiveBackWrittenPages();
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
        const bool complete = target.Complete();
        const std::string left = target.RemoveIncomplete();
        if (pass == FilePass::Result::ReadFailed) {
            ui.ShowFailure(RunFailure::CannotRead, RunText::kCannotRead + ShownName(sourceFileName),
                           ButtonSet(DialogButton::OK), source.Error());
            return;
        }
        // What the disk holds: the whole result under the chosen name (its folder could not be
        // flushed), the whole result or part of it in a file that could not be removed, or nothing
        // (a device, FIFO or standard output keeps what it was given).
        std::string message = RunText::kCannotWrite + ShownName(targetFileName);
        if (target.Renamed())
            message += std::string("\n") + RunText::kResultKeptIn + ShownName(targetFileName);
        else if (!left.empty() && !target.IsStream() && output.Identity().regular)
            message +=
                std::string("\n") + (complete ? RunText::kResultKeptIn : RunText::kIncompleteLeftAt) + ShownName(left);
        ui.ShowFailure(RunFailure::CannotWrite, message, ButtonSet(DialogButton::OK), error);
        return;
    }
    if (target.RewritesInPlace() && !RewriteInPlace(target, ui, targetFileName))
        return;
    ui.ShowDoneNotice();
}
