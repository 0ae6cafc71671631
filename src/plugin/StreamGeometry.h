#pragma once

#include <cstdint>

#include "dsp/SpectralStream.h"

namespace veltrane::plugin {

// The one stream geometry of the effect: 4096-point frames, the central half resynthesised, four
// frames overlapping. Every host of the engine opens its streams with it, so they all give the same bits.
inline constexpr std::uint8_t kSynthesisDivisor = 2;
inline constexpr std::uint32_t kFrameLength = 4096;
inline constexpr std::uint8_t kOverlapRequest = 4;

// The latency in samples of the effect's streams.
inline constexpr std::uint32_t kLatency = dsp::SpectralStream::LatencyOf(kFrameLength);

// [main-thread] As SpectralStream::SetUpStream, in the effect's geometry.
inline void SetUpEffectStream(dsp::SpectralStream& stream, std::int32_t sampleRate,
                              std::int32_t channelCount) {
  stream.SetUpStream(sampleRate, channelCount, kSynthesisDivisor, kFrameLength, kOverlapRequest);
}

}  // namespace veltrane::plugin
