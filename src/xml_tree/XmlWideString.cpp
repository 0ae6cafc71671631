/*
 * Keeps a zero-terminated text inside the object or, once it outgrows that, in a block from the
 * tree's heap. The capacity alone tells which: above kInPlaceCapacity the object owns text.buffer,
 * and Release hands it back.
 */
#include <algorithm>
#include <limits>
#include <new>
#include <string>

#include "veltrane/xml_tree.h"
#include "xml_tree/XmlTreeHeap.h"

using veltrane::xml_tree::XmlTreeAllocate;
using veltrane::xml_tree::XmlTreeRelease;

// Frees nothing, so a heap block still held must be released first.
void XmlWideString::InitEmpty() noexcept {
  text.inPlace[0] = 0;
  length = 0;
  capacity = kInPlaceCapacity;
}

const VeltraneChar16* XmlWideString::Text() const noexcept {
  return capacity > kInPlaceCapacity ? text.buffer : text.inPlace;
}

void XmlWideString::Assign(const VeltraneChar16* units, std::uint32_t count) {
  if (units == Text() && count == length) return;
  if (count <= capacity) {
    // Fits where it is; move, since the units may be part of this very text.
    VeltraneChar16* here = capacity > kInPlaceCapacity ? text.buffer : text.inPlace;
    std::char_traits<VeltraneChar16>::move(here, units, count);
    here[count] = 0;
    length = count;
    return;
  }
  // Keeps the byte size, terminator included, within 32 bits.
  if (count >= std::numeric_limits<std::uint32_t>::max() / sizeof(VeltraneChar16)) throw std::bad_alloc();
  auto* grown =
      static_cast<VeltraneChar16*>(XmlTreeAllocate((std::size_t{count} + 1) * sizeof(VeltraneChar16)));
  // The old text must last until this copy is done, as units may point into it; a failed
  // allocation also leaves it untouched.
  std::copy_n(units, count, grown);
  grown[count] = 0;
  Release();
  text.buffer = grown;
  length = count;
  capacity = count;
}

void XmlWideString::Assign(const VeltraneChar16* zeroTerminated) {
  std::uint32_t count = 0;
  while (zeroTerminated[count] != 0) ++count;
  Assign(zeroTerminated, count);
}

void XmlWideString::Release() noexcept {
  if (capacity > kInPlaceCapacity) XmlTreeRelease(text.buffer);
  InitEmpty();
}
