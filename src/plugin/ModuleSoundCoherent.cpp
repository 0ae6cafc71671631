#include "plugin/ModuleSound.h"

namespace {

// Runs while the module is loaded, before any export: every stream of this build opens coherent.
const bool kChosen = (veltrane::plugin::ChooseModuleSound(veltrane::dsp::SoundMode::coherent), true);

}  // namespace
