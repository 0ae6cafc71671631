/*
 * Passes texts between two threads by swapping the indexes of two fixed buffers, so a hand-over
 * copies nothing.
 */
#include "PresetInbox.h"

#include <algorithm>

namespace veltrane::lv2 {

PresetInbox::PresetInbox() {
  for (auto& buffer : buffers_) buffer.resize(kMaxTextBytes);
}

bool PresetInbox::Put(std::string_view text) noexcept {
  if (text.size() > kMaxTextBytes) return false;
  std::copy(text.begin(), text.end(), buffers_[filling_].begin());
  sizes_[filling_] = text.size();
  waiting_ = true;
  return true;
}

int PresetInbox::HandOver() noexcept {
  working_ = filling_;
  filling_ = 1 - filling_;
  waiting_ = false;
  return working_;
}

void PresetInbox::TakeBack() noexcept {
  // The refused buffer becomes the one to fill again, so the next Put replaces its text instead of
  // leaving two waiting.
  filling_ = working_;
  working_ = -1;
  waiting_ = true;
}

std::string_view PresetInbox::Text(int buffer) const noexcept {
  if (buffer != 0 && buffer != 1) return {};
  return {buffers_[buffer].data(), sizes_[buffer]};
}

}  // namespace veltrane::lv2
