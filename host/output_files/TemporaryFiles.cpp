#include "output_files/TemporaryFiles.h"

#include <algorithm>
#include <atomic>
#include <stdexcept>
#include <string>

namespace veltrane::host {

namespace {

constexpr std::size_t kPathCapacity = 4096;

// A slot goes Free -> Filling -> Listed, and back to Free when its entry ends, or to Taken when a
// handler removes its file; Taken slots are never written again, so a handler reads a path that no
// other thread changes meanwhile.
enum SlotState : int { kFree, kFilling, kListed, kTaken };

std::atomic<int> slotStates[kMaxTemporaryFiles];
std::filesystem::path::value_type slotPaths[kMaxTemporaryFiles][kPathCapacity];

static_assert(std::atomic<int>::is_always_lock_free);

}  // namespace

TemporaryFileEntry::TemporaryFileEntry(const std::filesystem::path& path) {
  const std::filesystem::path::string_type& text = path.native();
  if (text.size() >= kPathCapacity)
    throw std::runtime_error(path.string() + ": cannot write: the path is too long");
  for (slot_ = 0; slot_ < kMaxTemporaryFiles; ++slot_) {
    int expected = kFree;
    if (slotStates[slot_].compare_exchange_strong(expected, kFilling, std::memory_order_acquire)) {
      std::copy(text.begin(), text.end(), slotPaths[slot_]);
      slotPaths[slot_][text.size()] = 0;
      slotStates[slot_].store(kListed, std::memory_order_release);
      return;
    }
  }
  throw std::runtime_error("more than " + std::to_string(kMaxTemporaryFiles) +
                           " outputs are written at once");
}

TemporaryFileEntry::~TemporaryFileEntry() {
  int expected = kListed;
  slotStates[slot_].compare_exchange_strong(expected, kFree, std::memory_order_release);
}

void RemoveListedTemporaryFiles() noexcept {
  for (std::size_t slot = 0; slot < kMaxTemporaryFiles; ++slot) {
    int expected = kListed;
    if (slotStates[slot].compare_exchange_strong(expected, kTaken, std::memory_order_acquire)) {
      RemoveTemporaryFileNow(slotPaths[slot]);
    }
  }
}

}  // namespace veltrane::host
