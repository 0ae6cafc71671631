#include <windows.h>

#include <new>

#include "xml_tree/XmlTreeHeap.h"

namespace veltrane::xml_tree {

// The process heap, which the host's runtime also reaches, so a block may change hands.
void* XmlTreeAllocate(std::size_t bytes) {
  void* block = HeapAlloc(GetProcessHeap(), 0, bytes);
  if (block == nullptr) throw std::bad_alloc();
  return block;
}

void XmlTreeRelease(void* block) noexcept {
  if (block != nullptr) HeapFree(GetProcessHeap(), 0, block);
}

}  // namespace veltrane::xml_tree
