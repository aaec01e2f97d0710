#include "PageMemory.h"

// Windows' C library has no aligned_alloc: its own pair takes the place.
#include <malloc.h>

std::uint8_t* AllocatePages(std::size_t size) {
    return static_cast<std::uint8_t*>(::_aligned_malloc(size, 4096));
}

void FreePages(std::uint8_t* pages) {
    ::_aligned_free(pages);
}
