#include "PageCache.h"

#include "FileIo.h"

bool PageCache::HasRoomFor(std::uint64_t size) {
    const std::uint64_t free = FileIo::Current().FreeMemory();
    // Two files, twice over.
    return size <= free / 4;
}

bool PageCache::HoldsAllOf(int fd, std::uint64_t offset, std::uint64_t end) {
    if (offset >= end)
        return true;
    const std::int64_t cached =
        FileIo::Current().CachedBytes(fd, static_cast<off_t>(offset), static_cast<off_t>(end - offset));
    // The last page counts whole.
    return cached >= 0 && static_cast<std::uint64_t>(cached) >= end - offset;
}
