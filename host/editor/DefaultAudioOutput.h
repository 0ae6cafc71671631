#pragma once

#include <memory>
#include <string>

#include "editor/AudioOutput.h"

namespace veltrane::host {

// The system's default audio output for float samples, or null with the reason in whyNot (no device,
// or one that refuses the format).
std::unique_ptr<AudioOutput> OpenDefaultAudioOutput(int channels, int sampleRate, std::string& whyNot);

}  // namespace veltrane::host
