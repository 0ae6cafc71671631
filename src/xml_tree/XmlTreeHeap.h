#pragma once

#include <cstddef>

namespace veltrane::xml_tree {

// The heap that both sides of the module boundary share for the tree's string buffers and attribute
// arrays. Throws std::bad_alloc when no memory is left.
void* XmlTreeAllocate(std::size_t bytes);
void XmlTreeRelease(void* block) noexcept;

}  // namespace veltrane::xml_tree
