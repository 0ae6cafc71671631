/*
 * Holds the one sound setting that the whole module shares.
 */
#include "plugin/ModuleSound.h"

namespace veltrane::plugin {

namespace {
// Constant-initialised, so a choice made by another file's static initialiser is not overwritten
// later.
dsp::SoundMode moduleSound = dsp::SoundMode::exact;
}  // namespace

dsp::SoundMode ModuleSound() noexcept { return moduleSound; }

void ChooseModuleSound(dsp::SoundMode sound) noexcept { moduleSound = sound; }

}  // namespace veltrane::plugin
