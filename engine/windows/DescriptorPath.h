#pragma once

#include <string>

// What the Windows FileIo knows of its descriptors besides FileIo's own calls.

// The full path of what descriptor fd has open, in the long form ("\\?\C:\..."), which reaches the
// names in a folder exactly as they are given: where the file or folder is now, or, where the
// system cannot tell (Wine, past MAX_PATH), the name it was opened under. Empty for a descriptor
// that is not open, or that has no file on a disk.
std::string LongPathOfDescriptor(int fd);
