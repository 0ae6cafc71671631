/*
 * Keeps the points in one malloc block, a count header followed directly by the records, so
 * growing or shrinking is a realloc that may move everything. Insertions and assignments enlarge
 * the block before they touch records or count; removals close the gap first and shrink
 * afterwards. Order by x is left to the caller.
 */
#include "graph/GraphPointList.h"

#include <cassert>
#include <cstdlib>
#include <cstring>
#include <new>

GraphPointList::GraphPointList() : header_(static_cast<Header*>(std::malloc(sizeof(Header)))) {
  if (header_ == nullptr) throw std::bad_alloc();
  header_->count = 0;
}

GraphPointList::~GraphPointList() { std::free(header_); }

// The index is checked by assert alone. The reference lasts until the next insertion, removal or
// assignment, which may move the block.
GraphPoint& GraphPointList::At(std::size_t index) noexcept {
  assert(index < Count());
  return Records()[index];
}

const GraphPoint& GraphPointList::At(std::size_t index) const noexcept {
  assert(index < Count());
  return Records()[index];
}

// Leaves the count to the caller. When realloc fails the old block stays valid, so the throw
// leaves the list as it was.
void GraphPointList::Reallocate(std::size_t count) {
  void* block = std::realloc(header_, sizeof(Header) + count * sizeof(GraphPoint));
  if (block == nullptr) throw std::bad_alloc();
  header_ = static_cast<Header*>(block);
}

bool GraphPointList::InsertAt(const GraphPoint& record, std::size_t index, std::size_t n) {
  assert(index <= Count());
  if (n == 0) return true;
  const std::size_t count = Count();
  // Subtracting avoids overflow in count + n; a run that does not fit is refused whole.
  if (n > kMaxCount - count) return false;
  const GraphPoint copy = record;  // the record may live in this block, which moves
  Reallocate(count + n);
  GraphPoint* records = Records();
  // With 5 records, index 2 and n 1, records 2 to 4 move to 3 to 5; the ranges overlap, hence
  // memmove.
  std::memmove(records + index + n, records + index, (count - index) * sizeof(GraphPoint));
  for (std::size_t i = 0; i < n; ++i) records[index + i] = copy;
  header_->count = static_cast<std::uint16_t>(count + n);
  return true;
}

void GraphPointList::RemoveAt(std::size_t index, std::size_t n) {
  const std::size_t count = Count();
  assert(index <= count);
  // Clamped to the tail: with 5 records, index 3 and n 10 remove 2.
  if (n > count - index) n = count - index;
  if (n == 0) return;
  GraphPoint* records = Records();
  std::memmove(records + index, records + index + n, (count - index - n) * sizeof(GraphPoint));
  header_->count = static_cast<std::uint16_t>(count - n);
  // Shrinking realloc may still move the block; a failure leaves the larger block, which is fine.
  if (void* block = std::realloc(header_, sizeof(Header) + (count - n) * sizeof(GraphPoint))) {
    header_ = static_cast<Header*>(block);
  }
}

void GraphPointList::Assign(const GraphPointList& other) {
  // Self-assignment is skipped because the reallocation could free the very records being copied.
  if (&other != this) AssignRecords(other.Records(), other.Count());
}

void GraphPointList::AssignRecords(const GraphPoint* source, std::size_t count) {
  assert(count <= kMaxCount);
  Reallocate(count);
  if (count != 0) std::memcpy(Records(), source, count * sizeof(GraphPoint));
  header_->count = static_cast<std::uint16_t>(count);
}
