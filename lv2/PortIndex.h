#pragma once

#include <cstdint>

namespace veltrane::lv2 {

// The ports of the plug-in of `channels` channels, as the Turtle file numbers them: the audio inputs,
// the audio outputs, then these.
struct PortIndex {
  static constexpr std::uint32_t Shift(int channels) noexcept {
    return 2 * static_cast<std::uint32_t>(channels);
  }
  static constexpr std::uint32_t Latency(int channels) noexcept { return Shift(channels) + 1; }
  static constexpr std::uint32_t Control(int channels) noexcept { return Shift(channels) + 2; }
  static constexpr std::uint32_t Mode(int channels) noexcept { return Shift(channels) + 3; }
  static constexpr std::uint32_t Notify(int channels) noexcept { return Shift(channels) + 4; }
  static constexpr std::uint32_t Count(int channels) noexcept { return Shift(channels) + 5; }
};

}  // namespace veltrane::lv2
