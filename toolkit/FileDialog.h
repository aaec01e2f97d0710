#pragma once

#include <QString>

class QWidget;

// The open or save dialog: on Windows the system's own, elsewhere Qt's own set up like a classic
// one. It remembers the name that it returned last and starts from it; until then it starts in the
// current directory. After a name is returned, the process's current directory is that name's folder.
class FileDialog {
public:
    enum class Kind { Open, Save };
    explicit FileDialog(Kind kind) : kind_(kind) {}

    QString Title;
    QString Filter;             // one entry: "Description (*.*)"
    bool FileMustExist = false; // open: refuse names of files that do not exist (the dialog stays open)
    bool PathMustExist = false;
    bool OverwritePrompt = false; // save: ask before returning an existing file
    QString FileName;             // the name returned last, as a full path (empty at first)

    // Shows the dialog modally, centred across the screen with a third of the free height above it.
    // Returns whether a name was chosen; the name is then in FileName.
    bool Execute(QWidget* owner = nullptr);
    // Takes path as if the dialog had returned it (a file dropped on a window, say): the same checks
    // that the dialog makes, then FileName and the current directory as after Execute. Returns false,
    // and changes nothing, for a name that the dialog would not return.
    bool Take(const QString& path);

private:
    void Chosen(const QString& path);

    Kind kind_;
};
