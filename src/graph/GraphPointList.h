#pragma once

#include <cstddef>
#include <cstdint>

#include "curve/CurvePoint.h"
#include "graph/GraphPoint.h"

// The map's points in one heap block: a 16-bit count, then exactly that many records (no spare
// capacity, so every insertion or removal reallocates). The count sits in a header as wide as a
// record's alignment, so the doubles behind it are aligned.
class GraphPointList {
 public:
  static constexpr std::size_t kMaxCount = kMaxCurvePoints;

  GraphPointList();
  ~GraphPointList();
  GraphPointList(const GraphPointList&) = delete;
  GraphPointList& operator=(const GraphPointList&) = delete;

  std::uint16_t Count() const noexcept { return header_->count; }
  // Null when the list is empty.
  GraphPoint* Data() noexcept { return Count() ? Records() : nullptr; }
  const GraphPoint* Data() const noexcept { return Count() ? Records() : nullptr; }
  GraphPoint& At(std::size_t index) noexcept;
  const GraphPoint& At(std::size_t index) const noexcept;

  // n copies of the record from index on (index may equal the count). False, and nothing changes,
  // when the count would pass kMaxCount. Throws std::bad_alloc; the list is then unchanged.
  bool InsertAt(const GraphPoint& record, std::size_t index, std::size_t n);
  // Removes n records from index on, or all of them up to the end when fewer remain.
  void RemoveAt(std::size_t index, std::size_t n);
  // A copy of the other list. Throws std::bad_alloc; the list is then unchanged.
  void Assign(const GraphPointList& other);
  // Replaces the records with count records from source. count <= kMaxCount.
  void AssignRecords(const GraphPoint* source, std::size_t count);

 private:
  struct alignas(GraphPoint) Header {
    std::uint16_t count;
  };
  GraphPoint* Records() const noexcept { return reinterpret_cast<GraphPoint*>(header_ + 1); }
  void Reallocate(std::size_t count);

  Header* header_;
};
