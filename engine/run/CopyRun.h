#pragma once

#include "KeystreamCipher.h"
#include "RunInterface.h"
#include "SelectedFile.h"

#include <string>

// Writes the transformed bytes of the selected file, open and locked, to a new file that the user
// names, and puts it on the disk under that name before it says "Done".
void CopyToNewFile(const std::string& sourceFileName, SelectedFile& selected, KeystreamCipher& cipher,
                   RunInterface& ui);
