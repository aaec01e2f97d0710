#pragma once

#include "FileIdentity.h"

#include <string>
#include <sys/types.h>

// What a replaced file had that a file put in its place by a rename would lose, as careful
// editors carry it over: the owner and group, the extended attributes and the access control list.
// An ACL entry that lets a user or group read is kept only where the source lets them read too
// (its others may read, or it is their file or group), so that the result is never more readable
// than the file it was made from; entries that deny are kept as they are.
//
// Carries them from the file replaced, at name in the folder that the descriptor folder has open,
// to the open file to, whose permission bits are set afterwards. False, with error set, when the
// owner or group cannot be given (the user is not root): the caller then rewrites the replaced
// file in place instead. Attributes that the file system or the user cannot set are let be.
// On Windows the rename itself keeps what the file had (ReplaceFileW), and this does nothing.
bool CarryAttributes(int folder, const std::string& name, const FileIdentity& replaced, int to,
                     const FileIdentity& source, int& error);
