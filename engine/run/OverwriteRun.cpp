#include "OverwriteRun.h"

#include "FilePass.h"
#include "Fingerprint.h"
#include "Folder.h"
#include "PageCache.h"
#include "PathNames.h"
#include "ProgressMeter.h"
#include "ScratchFile.h"
#include "ShownName.h"
#include "SystemError.h"

namespace {

// The steps of an overwrite, in their order. Each step that fails has shown its message, or
// reported the stop, when it returns false; the run then ends.
class OverwriteRun {
public:
    OverwriteRun(const std::string& sourceFileName, SelectedFile& selected, KeystreamCipher& cipher, RunInterface& ui)
        : sourceFileName_(sourceFileName), selected_(selected), cipher_(cipher), ui_(ui) {}

    bool WriteScratchFile(const char* scratchName);
    bool ReopenScratchFile();
    bool ReopenSelectedFile();
    bool WriteBack();
    bool SelectedFileHoldsResult(bool rewritten);
    // Deletes the scratch file; where it cannot, says so to the front end, which may tell.
    void RemoveScratchFile() {
        if (!scratch_.Remove())
            ui_.ScratchFileLeft(scratch_.FullPath(), ReasonText(scratch_.Error()));
    }

private:
    FilePass::Result TransformIntoScratch(ProgressMeter& meter);
    bool StillTheSizeWritten();
    bool HoldsWhatWasWritten();
    bool Abort(int error);
    bool CloseWriteBackFiles();

    const std::string& sourceFileName_;
    SelectedFile& selected_;
    KeystreamCipher& cipher_;
    RunInterface& ui_;
    Folder current_;
    ScratchFile scratch_;
    Fingerprint written_; // what the scratch file is given, for knowing later that the selected file holds just that
    InputFile result_;    // the scratch file, read back
    OutputFile target_;   // the selected file, written over
    std::uint64_t resultSize_ = 0;
    // Whether the files' pages go back to the system behind the last reading of them; not where
    // they fit into free memory with room to spare.
    const bool givesBack_ = !PageCache::HasRoomFor(static_cast<std::uint64_t>(selected_.Identity().size));
    // Whether the comparison reads the rewritten file while its flush still waits for the disk:
    // where the page cache is the file and stays (it is not given back, which waits for the disk),
    // reading it then is reading what the disk will hold. Elsewhere the flush and the closing of
    // the file come first.
    bool comparesEarly_ = false;
    bool compared_ = false;
    int error_ = 0; // the write-back's failure
};

// The scratch file holds the whole result on the disk, under a name that survives a power loss,
// and is closed; the selected file is as it was. Here a stop still leaves it untouched.
bool OverwriteRun::WriteScratchFile(const char* scratchName) {
    if (!current_.Open(".") || !scratch_.Create(current_.Descriptor(), CurrentFolder(), scratchName)) {
        selected_.Close();
        ui_.ShowFailure(RunFailure::TemporaryFile, RunText::kTemporaryError, ButtonSet(DialogButton::OK),
                        current_.Error() != 0 ? current_.Error() : scratch_.Error());
        return false;
    }
    OutputFile& output = scratch_.Output();
    const std::uint64_t size = static_cast<std::uint64_t>(selected_.Identity().size);
    ProgressMeter meter(ui_, TransformMode::OverwriteFile, RunPass::Transform, size, true);
    const FilePass::Result pass =
        output.Preallocate(size) ? TransformIntoScratch(meter) : FilePass::Result::WriteFailed;
    // The old bytes' pages are all given back before anything of the write-back starts.
    selected_.Input().FinishGivingBack();
    const bool synced = pass == FilePass::Result::Complete && output.CutToWritten() && output.Sync() && current_.Sync();
    if (current_.Error() != 0)
        output.SetError(current_.Error());
    // Closed whatever happened; a failed close means that written data may not have reached the disk.
    const bool onDisk = output.Close() && synced;
    if (pass != FilePass::Result::Complete)
        selected_.Close();
    // The last moment at which a stop leaves the selected file as it was.
    if (pass == FilePass::Result::Stopped || (onDisk && meter.StopWanted())) {
        selected_.Close();
        ui_.RunStopped(scratch_.Remove() ? std::string() : scratch_.FullPath());
        return false;
    }
    if (onDisk)
        return true;
    scratch_.Remove();
    if (pass == FilePass::Result::ReadFailed)
        ui_.ShowFailure(RunFailure::CannotRead, RunText::kCannotRead + ShownName(sourceFileName_),
                        ButtonSet(DialogButton::OK), selected_.Input().Error());
    else
        ui_.ShowFailure(RunFailure::TemporaryFile, RunText::kTemporaryError, ButtonSet(DialogButton::OK),
                        output.Error());
    return false;
}

// The first pass: the selected file's bytes through the cipher into the scratch file.
FilePass::Result OverwriteRun::TransformIntoScratch(ProgressMeter& meter) {
    InputFile& source = selected_.Input();
    // The selected file's old bytes are never read again, so the scratch file can take their pages
    // as the pass goes on, instead of as many new ones.
    if (givesBack_)
        source.GiveBackReadPages();
    source.ReadAhead();
    if (!meter.Begin())
        return FilePass::Result::Stopped;
    return FilePass::CopyBytes(source, scratch_.Output(), &cipher_, meter, &written_);
}

// The result is open for reading from the very file that the first pass wrote.
bool OverwriteRun::ReopenScratchFile() {
    if (!result_.OpenIn(current_.Descriptor(), scratch_.Name(), false) ||
        !result_.Identity().SameFileAs(scratch_.Identity()))
        return Abort(result_.Error());
    resultSize_ = static_cast<std::uint64_t>(result_.Identity().size);
    return true;
}

// The selected file is open for writing, and it is still the file that was read, as it was read.
bool OverwriteRun::ReopenSelectedFile() {
    if (selected_.OpenForWriteBack(target_) != OutputFile::Opening::Opened)
        return Abort(target_.Error());
    if (!target_.Identity().SameFileAs(selected_.Identity()) || !selected_.StillTheFileRead(resultSize_))
        return Abort(kChangedMeanwhile);
    comparesEarly_ = !givesBack_ && FileIdentity::ReadsAsWritten(target_.Descriptor());
    return true;
}

// The result is written over the selected file from its first byte, and flushed. The pass cannot
// be stopped: the selected file would be cut short. False, with the reason kept, when it failed.
bool OverwriteRun::WriteBack() {
    // The selected file's blocks are reserved first, which changes none of its bytes: a file with
    // holes on a disk without room for them fails here, before anything is rewritten.
    if (!target_.Preallocate(resultSize_)) {
        error_ = target_.Error();
        return false;
    }
    ProgressMeter meter(ui_, TransformMode::OverwriteFile, RunPass::WriteBack, resultSize_, false);
    meter.Begin();
    // Nothing reads the scratch file after this pass: the selected file's new bytes can take its
    // pages as they are copied, and pages freed now, on a thread of their own, are pages that
    // the deletion need not free later.
    result_.GiveBackReadPages();
    const FilePass::Result back = FilePass::CopyInSystem(result_, target_, resultSize_, meter);
    result_.FinishGivingBack();
    error_ = back == FilePass::Result::ReadFailed ? result_.Error() : target_.Error();
    if (back != FilePass::Result::Complete || target_.Written() != resultSize_)
        return false;
    // The write-back started as the copy went on reaches the disk meanwhile.
    if (comparesEarly_) {
        compared_ = true;
        if (!StillTheSizeWritten() || !HoldsWhatWasWritten())
            return false;
    }
    if (target_.Sync())
        return true;
    error_ = target_.Error();
    return false;
}

// The selected file, open for the write-back, still has the size written and a name.
bool OverwriteRun::StillTheSizeWritten() {
    const auto now = FileIdentity::OfDescriptor(target_.Descriptor());
    if (now && static_cast<std::uint64_t>(now->size) == resultSize_ && now->links > 0)
        return true;
    error_ = kChangedMeanwhile;
    return false;
}

// The selected file, still at its name, reads as the result, through a descriptor of its own.
bool OverwriteRun::HoldsWhatWasWritten() {
    InputFile check;
    const int fd = selected_.OpenForCheck(check) ? check.Descriptor() : selected_.Descriptor();
    if (selected_.StillAtItsName() && FilePass::HasFingerprint(fd, resultSize_, written_, error_, givesBack_))
        return true;
    if (error_ == 0)
        error_ = kChangedMeanwhile;
    return false;
}

// The selected file, still at its name, holds exactly the result, and every file of the run but
// the scratch file is closed. Another program may have written to the file, cut it or moved it
// meanwhile; then its bytes stay as they are and the scratch file keeps the result.
bool OverwriteRun::SelectedFileHoldsResult(bool rewritten) {
    if (rewritten && !compared_)
        rewritten = StillTheSizeWritten();
    result_.Close();
    if (!target_.Close() && rewritten) {
        rewritten = false;
        error_ = target_.Error();
    }
    if (rewritten && compared_ && !selected_.StillAtItsName()) {
        rewritten = false;
        error_ = kChangedMeanwhile;
    }
    if (rewritten && !compared_)
        rewritten = HoldsWhatWasWritten();
    selected_.Close();
    return rewritten || Abort(error_ != 0 ? error_ : target_.Error());
}

// Shows that the run stopped with the complete result in the scratch file, which stays.
// Once the write-back has written a byte, the selected file may hold part of the result and part
// of its old bytes, and the message says so.
bool OverwriteRun::Abort(int error) {
    CloseWriteBackFiles();
    std::string message = std::string(RunText::kAborted) + "\n";
    if (target_.Written() > 0)
        message += RunText::kMayBePartlyRewritten + ShownName(sourceFileName_) + "\n";
    ui_.ShowFailure(RunFailure::Aborted, message + RunText::kResultKeptIn + ShownName(scratch_.FullPath()),
                    ButtonSet(DialogButton::OK), error);
    return false;
}

// The write-back's files and the selected file, closed in that order; false when the system reports
// that written data did not reach the selected file.
bool OverwriteRun::CloseWriteBackFiles() {
    result_.Close();
    const bool closed = target_.Close();
    selected_.Close();
    return closed;
}

} // namespace

// The selected file is touched only once the scratch file holds the whole result on disk, under a
// name that survives a power loss, and is open for reading again; and only while its name still
// reaches the file that was read, unchanged. From then on the scratch file is kept until the
// selected file has been rewritten, flushed and found to hold the result, so that one of the two
// always holds the complete result. The selected file stays open, and locked, from first to last.
void OverwriteFile(const std::string& sourceFileName, SelectedFile& selected, KeystreamCipher& cipher, RunInterface& ui,
                   const char* scratchName) {
    OverwriteRun run(sourceFileName, selected, cipher, ui);
    if (!run.WriteScratchFile(scratchName) || !run.ReopenScratchFile() || !run.ReopenSelectedFile())
        return;
    const bool rewritten = run.WriteBack();
    if (!run.SelectedFileHoldsResult(rewritten))
        return;
    // The result is complete in the selected file; a scratch file that cannot be deleted just stays.
    run.RemoveScratchFile();
    ui.ShowDoneNotice();
}
