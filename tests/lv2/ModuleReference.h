#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "Signals.h"

namespace veltrane::test {

// What libveltrane.so, driven through its exports as veltrane-host drives it, makes of signal with the
// preset file at presetPath (empty: no stored preset), in blocks of `block` frames: the raw stream.
Channels ModuleOutput(const Channels& signal, const std::string& presetPath, std::uint32_t block = 1024,
                      int sampleRate = 44100);

}  // namespace veltrane::test
