#pragma once

#include <memory>

#include "VeltraneModule.h"

namespace veltrane::host {

// The effect in its coherent sound, for `process --mode coherent`. The module's exports have no way to
// choose the sound and stay as they are, so the host links the effect's own code (the export
// functions over the engine, the same sources as the module) and opens every stream in the coherent
// sound; everything else behaves as the loaded module does. There is no settings window here.
std::unique_ptr<VeltraneModule> CoherentModule();

}  // namespace veltrane::host
