#include "TransformFile.h"

#include "DataPass.h"
#include "FileIo.h"
#include "Folder.h"
#include "InputFile.h"
#include "KeystreamCipher.h"
#include "NewFile.h"
#include "OutputFile.h"
#include "PathNames.h"
#include "ScratchFile.h"
#include "SystemError.h"

#include <cerrno>
#include <memory>

std::string SourceFileName;
std::string TargetFileName;
const char* const TemporaryFileName = "Delete me when done with Tumblet";
const char* const IncompleteFileSuffix = ".incomplete";

namespace {

const char* const kCannotOpen = "Cannot Open File: ";
const char* const kCannotRead = "Cannot Read File: ";
const char* const kCannotWrite = "Cannot Write to File: ";
const char* const kDifferentName = "Specify a Different Name for New File";
const char* const kTemporaryError = "Error Writing to Temporary File";
const char* const kAborted = "File Error - Process Aborted";
const char* const kResultKeptIn = "The complete result is kept in: ";
const char* const kInUse = "File Is in Use by Another Run of Tumblet: ";

void ShowError(RunInterface& ui, const std::string& message, DialogButtons buttons, int error) {
    ui.ShowErrorDialog(message, buttons, ReasonText(error));
}

// The file that the user selected, held open together with the folder that holds it, so that an
// overwrite run can later tell whether its name still reaches the file that was read.
struct SelectedFile {
    InputFile input;
    Folder folder;
    std::string name; // inside folder
};

// Opens the selected file for reading, and for an overwrite its folder too. A symbolic link at its
// name is followed once, here: the folder held is the one that holds the file itself.
bool OpenSelected(const std::string& sourceFileName, SelectedFile& selected, TransformMode mode, bool standardInput) {
    if (standardInput)
        return selected.input.OpenStandardInput();
    if (!selected.input.Open(sourceFileName))
        return false;
    if (mode == TransformMode::CopyToNewFile)
        return true;
    const std::optional<std::string> resolved = ResolvedPath(sourceFileName);
    if (!resolved) {
        selected.input.SetError(errno);
        selected.input.Close();
        return false;
    }
    selected.name = NameOfPath(*resolved);
    const auto atName = selected.folder.Open(FolderOfPath(*resolved))
                            ? FileIdentity::At(selected.folder.Descriptor(), selected.name, false)
                            : std::nullopt;
    if (!atName || !atName->SameFileAs(selected.input.Identity())) {
        selected.input.SetError(selected.folder.Error() != 0 ? selected.folder.Error() : kChangedMeanwhile);
        selected.input.Close();
        return false;
    }
    return true;
}

// Only runs of Tumblet take these locks: an overwrite holds its file exclusively, a copy holds its
// source shared, so that no run reads or rewrites a file that another run is rewriting. A file
// system without such locks runs without them. False when another run holds the file.
bool LockFile(int fd, bool exclusive) {
    return FileIo::Current().Lock(fd, exclusive) == 0 || errno != EWOULDBLOCK;
}

// Asks for the new file's name until one can be opened that is not the source. False when the run
// ends here (nothing); every message has then been shown and the source closed.
std::unique_ptr<NewFile> OpenNewFile(const std::string& sourceFileName, InputFile& source, RunInterface& ui) {
    for (;;) {
        const std::optional<std::string> name = ui.AskNewFileName();
        if (!name) {
            source.Close();
            return nullptr;
        }
        auto target = std::make_unique<NewFile>();
        TargetFileName = *name;
        // Opening the source for writing would empty it before it is read. Another name for the
        // same file (a link, "./name") is recognised before anything is written.
        NewFile::Opening opening = NewFile::Opening::SameFile;
        if (TargetFileName != sourceFileName)
            opening = target->Open(TargetFileName, source.Identity(), ui.NewFileMustBeNew(), ui.WritesStandardOutput());
        if (opening == NewFile::Opening::Opened)
            return target;
        if (opening == NewFile::Opening::Failed) {
            ShowError(ui, kCannotWrite + TargetFileName, ButtonSet(DialogButton::OK), target->Error());
            source.Close();
            return nullptr;
        }
        if (ui.ShowErrorDialog(kDifferentName, DialogButton::Retry | DialogButton::Cancel, "") != DialogButton::Retry) {
            source.Close();
            return nullptr;
        }
    }
}

void CopyToNewFile(const std::string& sourceFileName, InputFile& source, KeystreamCipher& cipher, RunInterface& ui) {
    const std::unique_ptr<NewFile> opened = OpenNewFile(sourceFileName, source, ui);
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
    PassResult pass = PassResult::WriteFailed;
    // Standard output is written from where the shell left it: nothing of it is reserved.
    if (target.IsStream() || output.Preallocate(size)) {
        source.ReadAhead();
        pass = meter.Begin() ? CopyBytes(source, output, &cipher, meter) : PassResult::Stopped;
    }
    source.Close();
    if (pass == PassResult::Stopped) {
        ui.RunStopped(target.RemoveIncomplete());
        return;
    }
    // "Done" means the new file is on the disk under its name: the user may delete the original next.
    if (pass != PassResult::Complete || !target.Finish()) {
        const int error = target.Error();
        target.RemoveIncomplete();
        if (pass == PassResult::ReadFailed)
            ShowError(ui, kCannotRead + sourceFileName, ButtonSet(DialogButton::OK), source.Error());
        else
            ShowError(ui, kCannotWrite + TargetFileName, ButtonSet(DialogButton::OK), error);
        return;
    }
    ui.ShowDoneNotice();
}

void ShowAborted(RunInterface& ui, const ScratchFile& scratch, int error) {
    ShowError(ui, std::string(kAborted) + "\n" + kResultKeptIn + scratch.FullPath(), ButtonSet(DialogButton::OK),
              error);
}

// Whether the selected file, as it stands now at its name in its folder, is still the file that
// was read, with the size that was read and no change to its contents since.
bool StillTheFileRead(const SelectedFile& selected, std::uint64_t size) {
    const FileIdentity& read = selected.input.Identity();
    const auto atName = FileIdentity::At(selected.folder.Descriptor(), selected.name, false);
    return static_cast<std::uint64_t>(read.size) == size && atName && atName->SameFileAs(read) && atName->links > 0 &&
           static_cast<std::uint64_t>(atName->size) == size && atName->modified == read.modified;
}

// The selected file is touched only once the scratch file holds the whole result on disk, under a
// name that survives a power loss, and is open for reading again; and only while its name still
// reaches the file that was read, unchanged. From then on the scratch file is kept until the
// selected file has been rewritten, flushed and found to hold the result, so that one of the two
// always holds the complete result. The selected file stays open, and locked, from first to last.
void OverwriteFile(const std::string& sourceFileName, SelectedFile& selected, KeystreamCipher& cipher,
                   RunInterface& ui) {
    // The name that the open dialog returned last is the selected file, which the run holds open.
    TargetFileName = ui.OpenDialogFileName();
    InputFile& source = selected.input;

    Folder current;
    ScratchFile scratch;
    if (!current.Open(".") || !scratch.Create(current.Descriptor(), CurrentFolder(), TemporaryFileName)) {
        source.Close();
        ShowError(ui, kTemporaryError, ButtonSet(DialogButton::OK),
                  current.Error() != 0 ? current.Error() : scratch.Error());
        return;
    }
    OutputFile& scratchOutput = scratch.Output();
    const std::uint64_t size = static_cast<std::uint64_t>(source.Identity().size);
    ProgressMeter firstMeter(ui, TransformMode::OverwriteFile, RunPass::Transform, size, true);
    PassResult pass = PassResult::WriteFailed;
    // What the scratch file is given, for knowing later that the selected file holds just that.
    Fingerprint written;
    if (scratchOutput.Preallocate(size)) {
        // The selected file's old bytes are never read again, so the scratch file can take their
        // pages as the pass goes on, instead of as many new ones.
        source.GiveBackReadPages();
        source.ReadAhead();
        pass =
            firstMeter.Begin() ? CopyBytes(source, scratchOutput, &cipher, firstMeter, &written) : PassResult::Stopped;
    }
    const bool synced =
        pass == PassResult::Complete && scratchOutput.CutToWritten() && scratchOutput.Sync() && current.Sync();
    if (current.Error() != 0)
        scratchOutput.SetError(current.Error());
    const bool scratchClosed = scratchOutput.Close();
    if (pass != PassResult::Complete)
        source.Close();
    // The last moment at which a stop leaves the selected file as it was.
    if (synced && scratchClosed && firstMeter.StopWanted())
        pass = PassResult::Stopped;
    if (pass == PassResult::Stopped) {
        source.Close();
        ui.RunStopped(scratch.Remove() ? std::string() : scratch.FullPath());
        return;
    }
    if (!synced || !scratchClosed) {
        scratch.Remove();
        if (pass == PassResult::ReadFailed)
            ShowError(ui, kCannotRead + sourceFileName, ButtonSet(DialogButton::OK), source.Error());
        else
            ShowError(ui, kTemporaryError, ButtonSet(DialogButton::OK), scratchOutput.Error());
        return;
    }

    InputFile result;
    if (!result.OpenIn(current.Descriptor(), scratch.Name(), false) ||
        !result.Identity().SameFileAs(scratch.Identity())) {
        source.Close();
        ShowAborted(ui, scratch, result.Error());
        return;
    }
    const std::uint64_t resultSize = static_cast<std::uint64_t>(result.Identity().size);
    // Never created, never through a link: only the file that was read, as it was read. Its
    // bytes are written over in place, from the first; nothing is cut away.
    OutputFile target;
    if (target.OpenExisting(selected.folder.Descriptor(), selected.name, true) != OutputFile::Opening::Opened) {
        result.Close();
        source.Close();
        ShowAborted(ui, scratch, target.Error());
        return;
    }
    if (!target.Identity().SameFileAs(source.Identity()) || !StillTheFileRead(selected, resultSize)) {
        result.Close();
        target.Close();
        source.Close();
        ShowAborted(ui, scratch, kChangedMeanwhile);
        return;
    }
    ProgressMeter backMeter(ui, TransformMode::OverwriteFile, RunPass::WriteBack, resultSize, false);
    backMeter.Begin();
    // Nothing reads the scratch file after this pass: the selected file's new bytes can take its
    // pages as they are copied.
    result.GiveBackReadPages();
    const PassResult back = CopyInSystem(result, target, resultSize, backMeter);
    bool rewritten = back == PassResult::Complete && target.Written() == resultSize && target.Sync();
    // Another program may have written to the file, cut it or moved it meanwhile; then its bytes
    // stay as they are and the scratch file keeps the result.
    int error = back == PassResult::ReadFailed ? result.Error() : target.Error();
    if (rewritten) {
        const auto now = FileIdentity::OfDescriptor(target.Descriptor());
        const auto atName = FileIdentity::At(selected.folder.Descriptor(), selected.name, false);
        rewritten = now && static_cast<std::uint64_t>(now->size) == resultSize && now->links > 0 && atName &&
                    atName->SameFileAs(source.Identity()) &&
                    HasFingerprint(source.Descriptor(), resultSize, written, error);
        if (!rewritten && error == 0)
            error = kChangedMeanwhile;
    }
    result.Close();
    const bool closed = target.Close();
    source.Close();
    if (!closed || !rewritten) {
        ShowAborted(ui, scratch, error != 0 ? error : target.Error());
        return;
    }
    // The result is complete in the selected file; a scratch file that cannot be deleted just stays.
    scratch.Remove();
    ui.ShowDoneNotice();
}

} // namespace

void TransformFile(const std::string& sourceFileName, const KeyTriple& key, TransformMode mode, RunInterface& ui) {
    KeystreamCipher cipher(key);
    SelectedFile selected;
    if (!OpenSelected(sourceFileName, selected, mode,
                      mode == TransformMode::CopyToNewFile && ui.ReadsStandardInput())) {
        ShowError(ui, kCannotOpen + sourceFileName, ButtonSet(DialogButton::Cancel), selected.input.Error());
        return;
    }
    if (!LockFile(selected.input.Descriptor(), mode == TransformMode::OverwriteFile)) {
        ShowError(ui, kInUse + sourceFileName, ButtonSet(DialogButton::OK), 0);
        return;
    }
    if (mode == TransformMode::CopyToNewFile)
        CopyToNewFile(sourceFileName, selected.input, cipher, ui);
    else
        OverwriteFile(sourceFileName, selected, cipher, ui);
}
