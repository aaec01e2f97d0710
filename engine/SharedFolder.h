#pragma once

#include "FileIdentity.h"
#include "PathNames.h"

#include <optional>
#include <string>

// The rules by which Linux keeps the links and files that one user leaves in a shared folder (one
// with the sticky bit that others may write, such as /tmp) from redirecting or widening what
// another user writes there: fs.protected_symlinks, protected_regular and protected_fifos, as most
// distributions set them. The runs apply them to the names they write, whatever the system's own
// settings, since a name resolved by the program itself is not policed by them. On Windows there
// are no such folders and nothing is refused.

// The folder and the name in it that a chosen name reaches, every symbolic link followed as the
// system follows it for this user, and none that another user left in a shared folder (unless the
// folder's owner made it). With followLast false a link as the last name is not followed: it is
// the place itself. A link at the end that leads nowhere is the place itself too. Nothing, with
// error set (kLinkOfAnotherUser or an errno value), where the name cannot be followed.
std::optional<PathPlace> PlaceToWrite(const std::string& name, bool followLast, int& error);

// Whether this user may write to the existing file existing, found in the folder that the
// descriptor folder has open, as though opening it to create: not a regular file or FIFO that
// belongs to neither this user nor the folder's owner in a shared folder.
bool MayWriteExistingIn(int folder, const FileIdentity& existing);
