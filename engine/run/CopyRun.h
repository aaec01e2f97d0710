#pragma once

#include "KeystreamCipher.h"
#include "RunInterface.h"
#include "SelectedFile.h"

#include <string>

// Writes the transformed bytes of the selected file, open and locked, to a new file that the user
// names, and puts it on the disk under that name before it says "Done". Each name that the user
// gives is kept in targetFileName as it is given.
void CopyToNewFile(const std::string& sourceFileName, SelectedFile& selected, KeystreamCipher& cipher, RunInterface& ui,
                   std::string& targetFileName);
