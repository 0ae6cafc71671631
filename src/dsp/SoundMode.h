#pragma once

#include <cstdint>

namespace veltrane::dsp {

// How a stream moves the spectrum along the curve. exact: magnitudes move and every output bin keeps
// its own input phase, the effect's sound bit for bit. coherent: peaks move whole with phases that
// follow the frequencies they carry (CoherentRemap.h), so clean tones stay clean.
enum class SoundMode : std::uint8_t { exact = 0, coherent = 1 };

}  // namespace veltrane::dsp
