#pragma once

#include "dsp/SpectralStream.h"

namespace veltrane::plugin {

// The sound every stream of this module opens in. The exports have no way to choose it, so it is the
// module's: exact, unless the module was built with ModuleSoundCoherent.cpp, whose static initialiser
// chooses the coherent sound when the module is loaded, before any export can run.
dsp::SoundMode ModuleSound() noexcept;
void ChooseModuleSound(dsp::SoundMode sound) noexcept;

}  // namespace veltrane::plugin
