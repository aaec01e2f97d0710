#pragma once

#include "KeystreamCipher.h"
#include "RunInterface.h"
#include "SelectedFile.h"

#include <string>

// Rewrites the selected file, open, locked and held with its folder, with its transformed bytes,
// by way of a scratch file in the current directory that keeps the result until the selected file
// is found to hold it. The scratch file is named scratchName, or the first free numbered form of it.
void OverwriteFile(const std::string& sourceFileName, SelectedFile& selected, KeystreamCipher& cipher, RunInterface& ui,
                   const char* scratchName);
