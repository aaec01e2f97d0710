#include "Folder.h"

#include "FileIo.h"

#include <cerrno>
#include <fcntl.h>

Folder::~Folder() {
    Close();
}

bool Folder::Open(const std::string& path) {
    Close();
    error_ = 0;
    // A path descriptor needs no read permission: a folder of mode 0711 serves as well.
    fd_ = FileIo::Current().Open(path.c_str(), O_PATH | O_RDONLY | O_DIRECTORY | O_CLOEXEC, 0);
    if (fd_ < 0)
        error_ = errno;
    return fd_ >= 0;
}

bool Folder::Sync() {
    if (fd_ < 0)
        return true;
    // A path descriptor cannot be flushed; the folder itself, opened through it, can.
    const int fd = FileIo::Current().OpenAt(fd_, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC, 0);
    if (fd < 0)
        return true;
    const bool synced = FileIo::Current().Sync(fd) == 0 || errno == EINVAL;
    if (!synced)
        error_ = errno;
    FileIo::Current().Close(fd);
    return synced;
}

void Folder::Close() {
    if (fd_ < 0)
        return;
    FileIo::Current().Close(fd_);
    fd_ = -1;
}
