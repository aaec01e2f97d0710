#pragma once

#include <cstddef>
#include <cstdint>

// Memory that starts on a page boundary (4096 bytes), for the buffers that files are read into.
// Nothing when there is not enough memory; given back with FreePages only.
std::uint8_t* AllocatePages(std::size_t size);
void FreePages(std::uint8_t* pages);
