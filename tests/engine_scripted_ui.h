#pragma once

#include "TransformFile.h"

#include "engine_file_bytes.h"
#include "engine_temp_folder.h"

#include <gtest/gtest.h>

#include <deque>
#include <functional>
#include <optional>
#include <string>
#include <vector>

// Plays the window's part in a run: answers the save dialog and the error dialogs from lists
// prepared by the test, and records what the run showed.
class ScriptedUi : public RunInterface {
public:
    struct Dialog {
        std::string message;
        DialogButtons buttons;
        std::string systemReason;
        std::optional<RunFailure> failure;
    };

    std::deque<std::optional<std::string>> newFileNames; // an empty list answers Cancel
    std::deque<DialogButton> answers;                    // an empty list answers Cancel
    std::string openDialogFileName;
    bool newFileMustBeNew = false;
    bool readsStandardInput = false;
    bool writesStandardOutput = false;
    // Answers each progress report; unset, the run always goes on.
    std::function<bool(const RunProgress&)> onProgress;
    // What StopRequested answers: a test sets it at the moment a stop is to arrive.
    bool stopRequested = false;

    std::vector<Dialog> dialogs;
    int saveDialogs = 0;
    int doneNotices = 0;
    std::vector<RunProgress> reports;
    std::vector<std::string> stops;       // what each run that stopped left behind
    std::vector<std::string> scratchLeft; // each scratch file that could not be deleted, and why

    std::optional<std::string> AskNewFileName() override {
        ++saveDialogs;
        if (newFileNames.empty())
            return std::nullopt;
        auto name = newFileNames.front();
        newFileNames.pop_front();
        return name;
    }
    DialogButton ShowErrorDialog(RunFailure failure, const std::string& message, DialogButtons buttons,
                                 const std::string& systemReason) override {
        dialogs.push_back({message, buttons, systemReason, failure});
        if (answers.empty())
            return DialogButton::Cancel;
        const DialogButton answer = answers.front();
        answers.pop_front();
        return answer;
    }
    void ShowDoneNotice() override { ++doneNotices; }
    std::string OpenDialogFileName() const override { return openDialogFileName; }
    bool NewFileMustBeNew() const override { return newFileMustBeNew; }
    bool ReadsStandardInput() const override { return readsStandardInput; }
    bool WritesStandardOutput() const override { return writesStandardOutput; }
    bool ReportProgress(const RunProgress& progress) override {
        reports.push_back(progress);
        return !onProgress || onProgress(progress);
    }

    bool StopRequested() override { return stopRequested; }
    void RunStopped(const std::string& leftBehind) override { stops.push_back(leftBehind); }
    void ScratchFileLeft(const std::string& path, const std::string& systemReason) override {
        scratchLeft.push_back(path + " (" + systemReason + ")");
    }

    // The one error dialog that the run showed; an empty message when it showed none or several.
    Dialog OnlyDialog() const { return dialogs.size() == 1 ? dialogs.front() : Dialog{"", 0, "", std::nullopt}; }
};

// A run of a selected file in a fresh current folder: the open dialog returned the selected file,
// and the save dialog answers the new file's name.
class SelectedFileRun : public ::testing::Test {
protected:
    SelectedFileRun(const std::string& selectedName, const std::string& newName, const KeyTriple& key)
        : selected(folder / selectedName), newFile(folder / newName), scratch(folder / TemporaryFileName), key_(key) {
        ui.openDialogFileName = selected;
        ui.newFileNames = {newFile};
    }
    // Puts data at the selected file's name.
    void Select(const Bytes& data) { WriteBytes(selected, data); }
    void Run(TransformMode mode) { TransformFile(selected, key_, mode, ui); }

    TempFolder folder;
    ScriptedUi ui;
    std::string selected;
    std::string newFile;
    std::string scratch; // the overwrite run's scratch file, in the current folder

private:
    KeyTriple key_;
};
