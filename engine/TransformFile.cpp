#include "TransformFile.h"

#include "DataPass.h"
#include "FileIo.h"
#include "InputFile.h"
#include "KeystreamCipher.h"
#include "OutputFile.h"
#include "ScratchFile.h"
#include "SystemError.h"

#include <climits>
#include <cstdlib>
#include <sys/stat.h>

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
    char resolved[PATH_MAX];
    if (::realpath(name.c_str(), resolved) == nullptr)
        return;
    const auto atName = FileIdentity::OfLink(resolved);
    if (atName && atName->SameFileAs(written))
        FileIo::Current().Remove(resolved);
}

// Asks for the new file's name until one can be opened that is not the source. False when the run
// ends here; every message has then been shown and the source closed.
bool OpenNewFile(const std::string& sourceFileName, InputFile& source, OutputFile& target, RunInterface& ui) {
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
        if (TargetFileName != sourceFileName)
            opening = target.OpenForWriting(TargetFileName, source.Identity(), source.Identity().permissions & 0666);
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

void CopyToNewFile(const std::string& sourceFileName, InputFile& source, KeystreamCipher& cipher, RunInterface& ui) {
    OutputFile target;
    if (!OpenNewFile(sourceFileName, source, target, ui))
        return;
    ProgressMeter meter(ui, TransformMode::CopyToNewFile, RunPass::Transform,
                        static_cast<std::uint64_t>(source.Identity().size), true);
    const PassResult pass = CopyBytes(source, target, &cipher, meter);
    source.Close();
    const bool closed = target.Close();
    if (pass == PassResult::Stopped) {
        RemoveIncompleteFile(TargetFileName, target.Identity());
        return;
    }
    if (pass != PassResult::Complete || !closed) {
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

// The selected file is emptied only once the scratch file holds the whole result on disk and is
// open for reading again; from then on the scratch file is kept until the selected file has been
// completely rewritten and flushed, so that one of the two always holds the complete result.
void OverwriteFile(const std::string& sourceFileName, InputFile& source, KeystreamCipher& cipher, RunInterface& ui) {
    TargetFileName = ui.OpenDialogFileName();

    ScratchFile scratch;
    if (!scratch.Create(TemporaryFileName)) {
        ShowError(ui, kTemporaryError, ButtonSet(DialogButton::OK), scratch.Error());
        source.Close();
        return;
    }
    ProgressMeter firstMeter(ui, TransformMode::OverwriteFile, RunPass::Transform,
                             static_cast<std::uint64_t>(source.Identity().size), true);
    const PassResult pass = CopyBytes(source, scratch.Output(), &cipher, firstMeter);
    const bool synced = pass == PassResult::Complete && scratch.Output().Sync();
    source.Close();
    const bool closed = scratch.Output().Close();
    if (!synced || !closed) {
        scratch.Remove();
        if (pass == PassResult::Stopped)
            return;
        if (pass == PassResult::ReadFailed)
            ShowError(ui, kCannotRead + sourceFileName, ButtonSet(DialogButton::OK), source.Error());
        else
            ShowError(ui, kTemporaryError, ButtonSet(DialogButton::OK), scratch.Output().Error());
        return;
    }

    InputFile result;
    if (!result.Open(scratch.Name(), false) || !result.Identity().SameFileAs(scratch.Identity())) {
        ShowAborted(ui, scratch, result.Error());
        return;
    }
    OutputFile target;
    if (target.OpenForWriting(TargetFileName) != OutputFile::Opening::Opened) {
        ShowAborted(ui, scratch, target.Error());
        result.Close();
        return;
    }
    ProgressMeter backMeter(ui, TransformMode::OverwriteFile, RunPass::WriteBack,
                            static_cast<std::uint64_t>(result.Identity().size), false);
    const PassResult back = CopyBytes(result, target, nullptr, backMeter);
    const bool rewritten = back == PassResult::Complete && target.Sync();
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
