#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

namespace veltrane::lv2 {

// What the audio thread asks of the worker and what the worker answers, as plain bytes through the
// host's worker queue. Both are small: a preset text stays in the plug-in's own buffers.
enum class WorkKind : std::uint8_t {
  PresetFile,  // load the preset file whose path follows the job
  PresetText,  // load the text of the inbox buffer the job names
  Answer,      // write the preset held as text, for the UI
};

struct WorkJob {
  WorkKind kind;
  std::int32_t buffer;  // PresetText: the inbox buffer
  // PresetFile: the path and its terminator follow.
};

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
