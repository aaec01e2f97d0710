#include "PageMemory.h"

#include <cstdlib>

std::uint8_t* AllocatePages(std::size_t size) {
    return static_cast<std::uint8_t*>(std::aligned_alloc(4096, size));
}

void FreePages(std::uint8_t* pages) {
    std::free(pages);
}
