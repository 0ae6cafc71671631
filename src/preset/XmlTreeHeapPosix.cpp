/*
 * Gives the XML tree its memory from malloc and free.
 */
#include <cstdlib>
#include <new>

#include "preset/XmlTreeHeap.h"

namespace veltrane::preset {

void* XmlTreeAllocate(std::size_t bytes) {
  // malloc(0) may return null, which would look like a failure.
  void* block = std::malloc(bytes == 0 ? 1 : bytes);
  if (block == nullptr) throw std::bad_alloc();
  return block;
}

void XmlTreeRelease(void* block) noexcept { std::free(block); }

}  // namespace veltrane::preset
