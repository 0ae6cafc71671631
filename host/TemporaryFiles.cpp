#include "TemporaryFiles.h"

#include <algorithm>
#include <atomic>
#include <cstring>
#include <stdexcept>
#include <string>

#include "Utf8Path.h"

namespace veltrane::host {

namespace {

constexpr std::size_t kPathCapacity = 4096;
constexpr std::size_t kNoteCapacity = 8192;

// A slot goes Free -> Filling -> Listed (-> Kept), and back to Free when its entry ends, or to Taken
// when a handler removes its file or writes its note; Taken slots are never written again, so a
// handler reads a path or a note that no other thread changes meanwhile. A note is written while its
// slot is Listed, where no handler reads it.
enum SlotState : int { kFree, kFilling, kListed, kKept, kTaken };

std::atomic<int> slotStates[kMaxTemporaryFiles];
std::filesystem::path::value_type slotPaths[kMaxTemporaryFiles][kPathCapacity];
char slotNotes[kMaxTemporaryFiles][kNoteCapacity];
std::size_t slotNoteSizes[kMaxTemporaryFiles];

static_assert(std::atomic<int>::is_always_lock_free);

}  // namespace

TemporaryFileEntry::TemporaryFileEntry(const std::filesystem::path& path) {
  const std::filesystem::path::string_type& text = path.native();
  if (text.size() >= kPathCapacity)
    throw std::runtime_error(TextOf(path) + ": cannot write: the path is too long");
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
  if (!slotStates[slot_].compare_exchange_strong(expected, kFree, std::memory_order_release)) {
    expected = kKept;
    slotStates[slot_].compare_exchange_strong(expected, kFree, std::memory_order_release);
  }
}

void TemporaryFileEntry::Keep(const std::string& note) noexcept {
  const std::size_t size = std::min(note.size(), kNoteCapacity);
  std::memcpy(slotNotes[slot_], note.data(), size);
  slotNoteSizes[slot_] = size;
  int expected = kListed;
  slotStates[slot_].compare_exchange_strong(expected, kKept, std::memory_order_release);
}

void RemoveListedTemporaryFiles() noexcept {
  for (std::size_t slot = 0; slot < kMaxTemporaryFiles; ++slot) {
    int expected = kListed;
    if (slotStates[slot].compare_exchange_strong(expected, kTaken, std::memory_order_acquire)) {
      RemoveTemporaryFileNow(slotPaths[slot]);
      continue;
    }
    expected = kKept;
    if (slotStates[slot].compare_exchange_strong(expected, kTaken, std::memory_order_acquire)) {
      WriteNoteNow(slotNotes[slot], slotNoteSizes[slot]);
    }
  }
}

}  // namespace veltrane::host
