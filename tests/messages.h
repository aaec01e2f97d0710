#pragma once

#include <string>

// The run's messages as the user reads them, written out here once for every test, so that a
// changed text in the program fails the tests instead of changing with them.
inline const std::string kCannotOpen = "Cannot Open File: ";
inline const std::string kCannotRead = "Cannot Read File: ";
inline const std::string kCannotWrite = "Cannot Write to File: ";
inline const std::string kDifferentName = "Specify a Different Name for New File";
inline const std::string kTemporaryError = "Error Writing to Temporary File";
inline const std::string kAborted = "File Error - Process Aborted";
inline const std::string kInUse = "File Is in Use by Another Run of Tumblet: ";
// The aborted overwrite's message up to the scratch file's full path, which ends it.
inline const std::string kAbortedKeptIn = kAborted + "\nThe complete result is kept in: ";
// The aborted overwrite's message once the selected file has been written to.
inline std::string AbortedPartlyRewritten(const std::string& file, const std::string& scratch) {
    return kAborted + "\nThe file may be partly rewritten: " + file + "\nThe complete result is kept in: " + scratch;
}

// The suffix of the file that a copy run writes beside the chosen name until it is complete.
inline const std::string kIncompleteSuffix = ".incomplete";
