#pragma once

#include <cstdint>

// What a run asks of the system's cache of file pages before it decides how to read and write.
namespace PageCache {

// Whether a run over a file of size bytes leaves the pages of its files to the system: its files
// (the one it reads and the one it writes) fit twice over into free memory, so that they take
// nothing from other programs' cached files, and giving their pages back as the run goes on would
// cost time and spare nothing. Otherwise the run gives back what it will not read again, so that a
// long run leaves the cache of other programs' files as it was.
bool HasRoomFor(std::uint64_t size);

// Whether every byte of fd from offset to its end (end bytes from its start) is in the page cache:
// reading it is then a copy in memory, which a thread of its own would not speed up.
bool HoldsAllOf(int fd, std::uint64_t offset, std::uint64_t end);

} // namespace PageCache
