// Windows has no shared folders of that kind: a link is followed as the system follows it.
#include "SharedFolder.h"

std::optional<PathPlace> PlaceToWrite(const std::string& name, bool, int&) {
    const std::string path = ResolvedPath(name).value_or(name);
    return PathPlace{FolderOfPath(path), NameOfPath(path)};
}

bool MayWriteExistingIn(int, const FileIdentity&) {
    return true;
}
