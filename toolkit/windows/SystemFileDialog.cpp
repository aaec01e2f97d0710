#include "SystemFileDialog.h"

#include <QDir>
#include <QWidget>

#include <windows.h>

#include <objbase.h>
#include <shobjidl.h>

namespace {
// The dialog's persisted state (last folder, size and place) is kept under this identity rather
// than the program's name, so that it can be cleared as the dialog closes.
constexpr GUID ClientGuid = {0x5d1c7e3a, 0x2b4f, 0x4c8e, {0x9a, 0x61, 0x3e, 0x0d, 0x7b, 0x52, 0xc4, 0x19}};

std::wstring Wide(const QString& text) {
    return text.toStdWString();
}

// Releases a COM interface as it goes out of scope.
template <class T> class Held {
public:
    ~Held() {
        if (p != nullptr)
            p->Release();
    }
    T* p = nullptr;
};

// COM for the dialog on the window thread; Qt may have set up the apartment already.
class ComApartment {
public:
    ComApartment() : result_(::CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED | COINIT_DISABLE_OLE1DDE)) {}
    ~ComApartment() {
        if (SUCCEEDED(result_))
            ::CoUninitialize();
    }

private:
    HRESULT result_;
};
} // namespace

bool SystemFileDialog::Execute(QWidget* owner, QString& chosen) const {
    const ComApartment apartment;
    Held<IFileDialog> dialog;
    if (FAILED(::CoCreateInstance(Save ? CLSID_FileSaveDialog : CLSID_FileOpenDialog, nullptr, CLSCTX_INPROC_SERVER,
                                  IID_IFileDialog, reinterpret_cast<void**>(&dialog.p))))
        return false;

    dialog.p->SetClientGuid(ClientGuid);
    FILEOPENDIALOGOPTIONS options = 0;
    dialog.p->GetOptions(&options);
    options &= ~(FOS_FILEMUSTEXIST | FOS_PATHMUSTEXIST | FOS_OVERWRITEPROMPT | FOS_NOREADONLYRETURN);
    // Files only, none of them added to the recent documents; the current directory is the
    // program's business (FileDialog sets it once a name is chosen).
    options |= FOS_FORCEFILESYSTEM | FOS_DONTADDTORECENT | FOS_NOCHANGEDIR;
    if (FileMustExist)
        options |= FOS_FILEMUSTEXIST;
    if (PathMustExist)
        options |= FOS_PATHMUSTEXIST;
    if (Save && OverwritePrompt)
        options |= FOS_OVERWRITEPROMPT;
    dialog.p->SetOptions(options);

    const std::wstring title = Wide(Title);
    dialog.p->SetTitle(title.c_str());
    const std::wstring description = Wide(FilterDescription);
    const std::wstring pattern = Wide(FilterPattern);
    if (!pattern.empty()) {
        const COMDLG_FILTERSPEC type{description.c_str(), pattern.c_str()};
        dialog.p->SetFileTypes(1, &type);
    }
    const std::wstring folder = Wide(QDir::toNativeSeparators(StartFolder));
    Held<IShellItem> folderItem;
    if (!folder.empty() && SUCCEEDED(::SHCreateItemFromParsingName(folder.c_str(), nullptr, IID_IShellItem,
                                                                   reinterpret_cast<void**>(&folderItem.p))))
        dialog.p->SetFolder(folderItem.p);
    const std::wstring name = Wide(QDir::toNativeSeparators(StartName));
    if (!name.empty())
        dialog.p->SetFileName(name.c_str());

    const HWND ownerWindow = owner != nullptr ? reinterpret_cast<HWND>(owner->window()->winId()) : nullptr;
    const HRESULT shown = dialog.p->Show(ownerWindow);
    bool accepted = false;
    Held<IShellItem> result;
    if (SUCCEEDED(shown) && SUCCEEDED(dialog.p->GetResult(&result.p))) {
        PWSTR path = nullptr;
        if (SUCCEEDED(result.p->GetDisplayName(SIGDN_FILESYSPATH, &path))) {
            chosen = QDir::fromNativeSeparators(QString::fromWCharArray(path));
            ::CoTaskMemFree(path);
            accepted = true;
        }
    }
    // Nothing of this dialog stays with the system: not the folder it was left in, nor its size.
    dialog.p->ClearClientData();
    return accepted;
}
