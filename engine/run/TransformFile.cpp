#include "TransformFile.h"

#include "CopyRun.h"
#include "KeystreamCipher.h"
#include "OverwriteRun.h"
#include "SelectedFile.h"
#include "ShownName.h"

std::string SourceFileName;
std::string TargetFileName;
const char* const TemporaryFileName = "Delete me when done with Tumblet";

void TransformFile(const std::string& sourceFileName, const KeyTriple& key, TransformMode mode, RunInterface& ui) {
    KeystreamCipher cipher(key);
    SelectedFile selected;
    if (!selected.Open(sourceFileName, mode, mode == TransformMode::CopyToNewFile && ui.ReadsStandardInput())) {
        ui.ShowFailure(RunFailure::CannotOpen, RunText::kCannotOpen + ShownName(sourceFileName),
                       ButtonSet(DialogButton::Cancel), selected.Input().Error());
        return;
    }
    if (!selected.Lock(mode == TransformMode::OverwriteFile)) {
        ui.ShowFailure(RunFailure::InUse, RunText::kInUse + ShownName(sourceFileName), ButtonSet(DialogButton::OK), 0);
        return;
    }
    if (mode == TransformMode::CopyToNewFile) {
        CopyToNewFile(sourceFileName, selected, cipher, ui, TargetFileName);
        return;
    }
    // The name that the open dialog returned last is the selected file, which the run holds open.
    TargetFileName = ui.OpenDialogFileName();
    OverwriteFile(sourceFileName, selected, cipher, ui, TemporaryFileName);
}
