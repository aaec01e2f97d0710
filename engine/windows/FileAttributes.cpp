// Windows: the rename that replaces a file keeps its security descriptor, attributes and
// alternate streams itself (ReplaceFileW, in FileIo::RenameAt).
#include "FileAttributes.h"

bool CarryAttributes(int, const std::string&, const FileIdentity&, int, const FileIdentity&, int&) {
    return true;
}
