#pragma once

#include <cstddef>
#include <cstdint>
#include <mutex>

#include "curve/CurvePoint.h"
#include "curve/CurveSource.h"
#include "graph/GraphPointList.h"

// The map's points with their lock, the version of the curve they hold and its listener: what the
// audio engine reads of the map. Threads: only the editor's thread writes the points, each write under
// the lock (a Change); it reads them without the lock. Copies of the curve wait for the lock; the
// audio thread never touches the points.
class MapPoints final : public CurveSource {
 public:
  MapPoints() = default;
  MapPoints(const MapPoints&) = delete;
  MapPoints& operator=(const MapPoints&) = delete;

  void CopyCurve(CurvePoint* out, std::uint16_t& count, std::uint64_t& version) const override;
  void SetCurveListener(CurveListener* listener) noexcept override;

  // [editor-thread] The points as they are; no other thread writes them.
  const GraphPointList& list() const noexcept { return list_; }

  // [editor-thread] The lock held for one edit, and the list to change under it. An edit that moves
  // a point's Hz values says so with CurveChanged; as the hold ends, with the lock already free, the
  // listener is told of a changed curve, once however many changes the edit made.
  class Change {
   public:
    explicit Change(MapPoints& points) : points_(points) { points_.mutex_.lock(); }
    ~Change() { points_.UnlockAndTell(); }
    Change(const Change&) = delete;
    Change& operator=(const Change&) = delete;

    GraphPointList& list() noexcept { return points_.list_; }
    void CurveChanged() noexcept { ++points_.version_; }

   private:
    MapPoints& points_;
  };

  // [editor-thread] Each point's pixel, set by place(point): no copy of the curve reads a pixel, so
  // this takes no lock and is no new curve.
  template <class Place>
  void PlacePixels(Place&& place) {
    for (std::size_t i = list_.Count(); i-- > 0;) place(list_.At(i));
  }

  // [any-thread] read(list) under the lock: for a thread other than the editor's, such as one that
  // saves a preset while the editor edits.
  template <class Read>
  void ReadLocked(Read&& read) const {
    const std::lock_guard<std::mutex> lock(mutex_);
    read(list_);
  }

  // [any editing thread] A copy of the other points, and whatever copyAlso() copies beside them, under
  // both locks: the editor's edits of the map read its other values under the lock too.
  template <class CopyAlso>
  void Assign(const MapPoints& source, CopyAlso&& copyAlso) {
    if (&source == this) return;
    std::lock(mutex_, source.mutex_);
    {
      const std::lock_guard<std::mutex> sourceLock(source.mutex_, std::adopt_lock);
      list_.Assign(source.list_);
      ++version_;
      copyAlso();
    }
    UnlockAndTell();
  }

 private:
  void UnlockAndTell() noexcept;

  GraphPointList list_;
  mutable std::mutex mutex_;
  std::uint64_t version_ = 1;
  std::uint64_t toldVersion_ = 1;  // the version the listener was last told of
  CurveListener* listener_ = nullptr;
};
