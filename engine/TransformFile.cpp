#include "TransformFile.h"

#include "FileIo.h"
#include "InputFile.h"
#include "KeystreamCipher.h"
#include "OutputFile.h"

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

enum class Pass { Complete, ReadFailed, WriteFailed };

// Moves every byte from input to output, through the cipher when there is one, a block at a time.
Pass CopyBytes(InputFile& input, OutputFile& output, KeystreamCipher* cipher) {
    for (;;) {
        const InputFile::Block block = input.ReadSome();
        if (block.size == 0)
            return input.Failed() ? Pass::ReadFailed : Pass::Complete;
        if (cipher != nullptr)
            cipher->TransformBlock(block.data, block.data, block.size);
        if (!output.Write(block.data, block.size))
            return Pass::WriteFailed;
    }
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
    struct stat info {};
    if (::lstat(resolved, &info) == 0 && info.st_dev == written.device && info.st_ino == written.inode)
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
        OutputFile::Opening opening = OutputFile::Opening::SameFile;
        if (TargetFileName != sourceFileName)
            opening = target.OpenForWriting(TargetFileName, source.Identity());
        if (opening == OutputFile::Opening::Opened)
            return true;
        if (opening == OutputFile::Opening::Failed) {
            ui.ShowErrorDialog(kCannotWrite + TargetFileName, ButtonSet(DialogButton::OK), "");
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
    const Pass pass = CopyBytes(source, target, &cipher);
    source.Close();
    const bool closed = target.Close();
    if (pass != Pass::Complete || !closed) {
        RemoveIncompleteFile(TargetFileName, target.Identity());
        ui.ShowErrorDialog(pass == Pass::ReadFailed ? kCannotRead + sourceFileName : kCannotWrite + TargetFileName,
                           ButtonSet(DialogButton::OK), "");
        return;
    }
    ui.ShowDoneNotice();
}

// The selected file is emptied only once the scratch file holds the whole result on disk and is
// open for reading again; from then on the scratch file is kept until the selected file has been
// completely rewritten and flushed, so that one of the two always holds the complete result.
void OverwriteFile(const std::string& sourceFileName, InputFile& source, KeystreamCipher& cipher, RunInterface& ui) {
    TargetFileName = ui.OpenDialogFileName();

    // A scratch file that is the selected file itself (a hard link of it under the scratch name)
    // would be emptied before it is read.
    OutputFile scratch;
    if (scratch.CreatePrivate(TemporaryFileName, source.Identity()) != OutputFile::Opening::Opened) {
        ui.ShowErrorDialog(kTemporaryError, ButtonSet(DialogButton::OK), "");
        source.Close();
        return;
    }
    const Pass pass = CopyBytes(source, scratch, &cipher);
    const bool synced = pass == Pass::Complete && scratch.Sync();
    source.Close();
    const bool closed = scratch.Close();
    if (!synced || !closed) {
        FileIo::Current().Remove(TemporaryFileName);
        ui.ShowErrorDialog(pass == Pass::ReadFailed ? kCannotRead + sourceFileName : std::string(kTemporaryError),
                           ButtonSet(DialogButton::OK), "");
        return;
    }

    InputFile result;
    if (!result.Open(TemporaryFileName, false) || !result.Identity().SameFileAs(scratch.Identity())) {
        ui.ShowErrorDialog(kAborted, ButtonSet(DialogButton::OK), "");
        return;
    }
    OutputFile target;
    if (target.OpenForWriting(TargetFileName) != OutputFile::Opening::Opened) {
        ui.ShowErrorDialog(kAborted, ButtonSet(DialogButton::OK), "");
        result.Close();
        return;
    }
    const Pass back = CopyBytes(result, target, nullptr);
    const bool rewritten = back == Pass::Complete && target.Sync();
    result.Close();
    if (!target.Close() || !rewritten) {
        ui.ShowErrorDialog(kAborted, ButtonSet(DialogButton::OK), "");
        return;
    }
    // The result is complete in the selected file; a scratch file that cannot be deleted just stays.
    FileIo::Current().Remove(TemporaryFileName);
    ui.ShowDoneNotice();
}

} // namespace

void TransformFile(const std::string& sourceFileName, const KeyTriple& key, TransformMode mode, RunInterface& ui) {
    KeystreamCipher cipher(key);
    InputFile source;
    if (!source.Open(sourceFileName)) {
        ui.ShowErrorDialog(kCannotOpen + sourceFileName, ButtonSet(DialogButton::Cancel), "");
        return;
    }
    if (mode == TransformMode::CopyToNewFile)
        CopyToNewFile(sourceFileName, source, cipher, ui);
    else
        OverwriteFile(sourceFileName, source, cipher, ui);
}
