#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

namespace veltrane::lv2 {

// What the audio thread asks of the worker and what the worker answers, as plain bytes through the
// host's worker queue. Both are small: a preset text stays in the plug-in's own buffers.
//
// A job is an atom: an atom:Path, the preset file to load; an atom:Int, the inbox buffer whose text
// to load (PresetInbox.h); an empty atom typed patch:Get, the preset to write as text for the UI; an
// empty atom of type 0, a new Shift to plan. Each but the last replies with a WorkReply.
enum class WorkKind : std::uint8_t { PresetFile, PresetText, Answer };

struct WorkReply {
  static constexpr std::size_t kMaxMessage = 240;
  WorkKind kind;
  bool done;                                // the preset was loaded, or the answer written
  std::array<char, kMaxMessage> message{};  // why not, with its terminator
};

// The size of a reply with its message: the bytes the queue carries.
constexpr std::uint32_t ReplySize(std::size_t messageLength) noexcept {
  return static_cast<std::uint32_t>(offsetof(WorkReply, message) + messageLength + 1);
}

}  // namespace veltrane::lv2
