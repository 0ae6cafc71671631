/*
 * Keeps pairs of doubles in one malloc block behind a count, resized with realloc and copied in
 * and out as raw bytes.
 */
#include "graph/PointArrayBlock.h"

#include <cassert>
#include <cstdlib>
#include <cstring>
#include <new>

PointArrayBlock::PointArrayBlock() : header_(static_cast<Header*>(std::malloc(sizeof(Header)))) {
  if (header_ == nullptr) throw std::bad_alloc();
  header_->count = 0;
}

PointArrayBlock::~PointArrayBlock() { std::free(header_); }

PointArrayBlock::Pair& PointArrayBlock::At(std::size_t index) noexcept {
  assert(index < Count());
  return Pairs()[index];
}

const PointArrayBlock::Pair& PointArrayBlock::At(std::size_t index) const noexcept {
  assert(index < Count());
  return Pairs()[index];
}

void PointArrayBlock::Resize(std::size_t count) {
  assert(count <= kMaxCount);
  const std::size_t old = Count();
  // On failure realloc leaves the old block alone and header_ still points to it, so the list is
  // unchanged when this throws.
  void* block = std::realloc(header_, sizeof(Header) + count * sizeof(Pair));
  if (block == nullptr) throw std::bad_alloc();
  header_ = static_cast<Header*>(block);
  // Memory gained by realloc is uninitialised, so added pairs are set to zero.
  for (std::size_t i = old; i < count; ++i) Pairs()[i] = Pair{0.0, 0.0};
  header_->count = static_cast<std::uint16_t>(count);
}

// Replaces the contents; bytes after the last whole pair are ignored.
void PointArrayBlock::ReadBytes(const void* bytes, std::uint32_t byteCount) {
  const auto count = static_cast<std::uint16_t>(byteCount / kPairBytes);
  Resize(count);
  // Both targets are little-endian, as the stored doubles are.
  if (count != 0) std::memcpy(Pairs(), bytes, count * kPairBytes);
}

// The target must have room for ByteCount() bytes; an empty list writes nothing.
void PointArrayBlock::WriteBytes(void* bytes) const noexcept {
  if (Count() != 0) std::memcpy(bytes, Pairs(), ByteCount());
}
