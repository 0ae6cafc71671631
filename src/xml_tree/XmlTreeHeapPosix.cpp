/*
 * Backs the tree's heap with malloc and free; zero bytes become one because malloc(0) may return
 * null.
 */
#include <cstdlib>
#include <new>

#include "xml_tree/XmlTreeHeap.h"

namespace veltrane::xml_tree {

void* XmlTreeAllocate(std::size_t bytes) {
  void* block = std::malloc(bytes == 0 ? 1 : bytes);
  if (block == nullptr) throw std::bad_alloc();
  return block;
}

void XmlTreeRelease(void* block) noexcept { std::free(block); }

}  // namespace veltrane::xml_tree
