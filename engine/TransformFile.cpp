#include "TransformFile.h"

#include "DataPass.h"
#include "FileIo.h"
#include "InputFile.h"
#include "KeystreamCipher.h"
#include "OutputFile.h"
#include "PathNames.h"
#include "ScratchFile.h"
#include "SystemError.h"

std::string SourceFileName;
std::string TargetFileName;
const char* const TemporaryFileName = "Delete me when done with Tumblet";

namespace {

const char* const kCannotOpen = "Cannot Open File: ";
const char* const kCannotRead = "Cannot Read File: ";
const char* const kCannotWrite = "Cannot Write to File: ";
const char* const kDifferentName = "Specify a Different Name for New File";
const char* const kTemporaryError = "Error Writing to Temporary File";
const char* const kAborted = "File Error - Process Aborted";
const char* const kResultKeptIn = "The complete result is kept in: ";

void ShowError(RunInterface& ui, const std::string& message, DialogButtons buttons, int error) {
    ui.ShowErrorDialog(message, buttons, ReasonText(error));
}

// Nothing in a locked file tells a truncated one from a whole one, so an incomplete result is
// removed, but only when it is the regular file that was written: a device that the user named
// stays, and so does a file that has taken the name since.
void RemoveIncompleteFile(const std::string& name, const FileIdentity& written) {
    if (!written.regular)
        return;
    // Through a symbolic link the data went to the file that the link names.
    const std::optional<std::string> resolved = ResolvedPath(name);
    if (!resolved)
        return;
    const auto atName = FileIdentity::OfLink(*resolved);
    if (atName && atName->SameFileAs(written))
        FileIo::Current().Remove(resolved->c_str());
}

// Asks for the new file's name until one can be opened that is not the source. False when the run
// ends here; every message has then been shown and the source closed. created tells whether the
// name was new, so that its folder has to be flushed too.
bool OpenNewFile(const std::string& sourceFileName, InputFile& source, OutputFile& target, RunInterface& ui,
                 bool& created) {
    for (;;) {
        const std::optional<std::string> name = ui.AskNewFileName();
        if (!name) {
            source.Close();
            return false;
        }
        TargetFileName = *name;
        // Opening the source for writing would empty it before it is read. Another name for the
        // same file (a link, "./name") is recognised once it is open, before anything is emptied.
        // A new file is no more readable than the source: a private file stays private.
        OutputFile::Opening opening = OutputFile::Opening::SameFile;
        const mode_t mode = source.Identity().permissions & 0666;
        if (TargetFileName != sourceFileName && ui.NewFileMustBeNew()) {
            created = true;
            opening = target.CreateNew(TargetFileName, mode);
            if (opening == OutputFile::Opening::Taken)
                opening = OutputFile::Opening::Failed;
        } else if (TargetFileName != sourceFileName) {
            created = !FileIdentity::OfName(TargetFileName).has_value();
            opening = target.OpenForWriting(TargetFileName, source.Identity(), mode);
        }
        if (opening == OutputFile::Opening::Opened)
            return true;
        if (opening == OutputFile::Opening::Failed) {
            ShowError(ui, kCannotWrite + TargetFileName, ButtonSet(DialogButton::OK), target.Error());
            source.Close();
            return false;
        }
        if (ui.ShowErrorDialog(kDifferentName, DialogButton::Retry | DialogButton::Cancel, "") != DialogButton::Retry) {
            source.Close();
            return false;
        }
    }
}

// The folder that holds the file that name reaches.
std::string FolderOf(const std::string& name) {
    return FolderOfPath(ResolvedPath(name).value_or(name));
}

// A file reserved at the source's size and then written shorter (the source shrank while it was
// read) gives the rest of the reservation back.
bool CutToWritten(OutputFile& output) {
    return output.Written() >= output.Reserved() || output.Truncate(output.Written());
}

void CopyToNewFile(const std::string& sourceFileName, InputFile& source, KeystreamCipher& cipher, RunInterface& ui) {
    OutputFile target;
    bool created = false;
    if (!OpenNewFile(sourceFileName, source, target, ui, created))
        return;
    const std::uint64_t size = static_cast<std::uint64_t>(source.Identity().size);
    ProgressMeter meter(ui, TransformMode::CopyToNewFile, RunPass::Transform, size, true);
    PassResult pass = PassResult::WriteFailed;
    if (target.Preallocate(size))
        pass = meter.Begin() ? CopyBytes(source, target, &cipher, meter) : PassResult::Stopped;
    source.Close();
    // "Done" means the new file is on the disk: the user may delete the original next. A device
    // or FIFO has nothing to flush.
    bool durable = pass == PassResult::Complete && CutToWritten(target);
    if (durable && target.Identity().regular) {
        int folderError = 0;
        durable = target.Sync() && (!created || OutputFile::SyncFolder(FolderOf(TargetFileName), folderError));
        if (folderError != 0)
            target.SetError(folderError);
    }
    const bool closed = target.Close();
    if (pass == PassResult::Stopped) {
        RemoveIncompleteFile(TargetFileName, target.Identity());
        return;
    }
    if (!durable || !closed) {
        RemoveIncompleteFile(TargetFileName, target.Identity());
        if (pass == PassResult::ReadFailed)
            ShowError(ui, kCannotRead + sourceFileName, ButtonSet(DialogButton::OK), source.Error());
        else
            ShowError(ui, kCannotWrite + TargetFileName, ButtonSet(DialogButton::OK), target.Error());
        return;
    }
    ui.ShowDoneNotice();
}

void ShowAborted(RunInterface& ui, const ScratchFile& scratch, int error) {
    ShowError(ui, std::string(kAborted) + "\n" + kResultKeptIn + scratch.FullPath(), ButtonSet(DialogButton::OK),
              error);
}

// The selected file is touched only once the scratch file holds the whole result on disk, under a
// name that survives a power loss, and is open for reading again; from then on the scratch file is
// kept until the selected file has been completely rewritten and flushed, so that one of the two
// always holds the complete result.
void OverwriteFile(const std::string& sourceFileName, InputFile& source, KeystreamCipher& cipher, RunInterface& ui) {
    TargetFileName = ui.OpenDialogFileName();

    ScratchFile scratch;
    if (!scratch.Create(TemporaryFileName)) {
        ShowError(ui, kTemporaryError, ButtonSet(DialogButton::OK), scratch.Error());
        source.Close();
        return;
    }
    OutputFile& scratchOutput = scratch.Output();
    const std::uint64_t size = static_cast<std::uint64_t>(source.Identity().size);
    ProgressMeter firstMeter(ui, TransformMode::OverwriteFile, RunPass::Transform, size, true);
    PassResult pass = PassResult::WriteFailed;
    if (scratchOutput.Preallocate(size))
        pass = firstMeter.Begin() ? CopyBytes(source, scratchOutput, &cipher, firstMeter) : PassResult::Stopped;
    int folderError = 0;
    const bool synced = pass == PassResult::Complete && CutToWritten(scratchOutput) && scratchOutput.Sync() &&
                        OutputFile::SyncFolder(".", folderError);
    if (folderError != 0)
        scratchOutput.SetError(folderError);
    source.Close();
    const bool closed = scratchOutput.Close();
    if (!synced || !closed) {
        scratch.Remove();
        if (pass == PassResult::Stopped)
            return;
        if (pass == PassResult::ReadFailed)
            ShowError(ui, kCannotRead + sourceFileName, ButtonSet(DialogButton::OK), source.Error());
        else
            ShowError(ui, kTemporaryError, ButtonSet(DialogButton::OK), scratchOutput.Error());
        return;
    }

    InputFile result;
    if (!result.Open(scratch.Name(), false) || !result.Identity().SameFileAs(scratch.Identity())) {
        ShowAborted(ui, scratch, result.Error());
        return;
    }
    // The scratch file's bytes go over the selected file in place, from its first byte; a file that
    // was longer is cut to the new length at the end.
    OutputFile target;
    if (target.OpenForRewriting(TargetFileName, source.Identity().permissions & 0666) != OutputFile::Opening::Opened) {
        ShowAborted(ui, scratch, target.Error());
        result.Close();
        return;
    }
    const std::uint64_t resultSize = static_cast<std::uint64_t>(result.Identity().size);
    ProgressMeter backMeter(ui, TransformMode::OverwriteFile, RunPass::WriteBack, resultSize, false);
    backMeter.Begin();
    const PassResult back = CopyInSystem(result, target, resultSize, backMeter);
    const bool rewritten =
        back == PassResult::Complete && target.Written() == resultSize && target.Truncate(resultSize) && target.Sync();
    result.Close();
    if (!target.Close() || !rewritten) {
        ShowAborted(ui, scratch, back == PassResult::ReadFailed ? result.Error() : target.Error());
        return;
    }
    // The result is complete in the selected file; a scratch file that cannot be deleted just stays.
    scratch.Remove();
    ui.ShowDoneNotice();
}

} // namespace

void TransformFile(const std::string& sourceFileName, const KeyTriple& key, TransformMode mode, RunInterface& ui) {
    KeystreamCipher cipher(key);
    InputFile source;
    if (!source.Open(sourceFileName)) {
        ShowError(ui, kCannotOpen + sourceFileName, ButtonSet(DialogButton::Cancel), source.Error());
        return;
    }
    if (mode == TransformMode::CopyToNewFile)
        CopyToNewFile(sourceFileName, source, cipher, ui);
    else
        OverwriteFile(sourceFileName, source, cipher, ui);
}
