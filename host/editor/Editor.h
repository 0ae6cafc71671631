#pragma once

#include "command_line/CommandLine.h"
#include "module/VeltraneModule.h"

namespace veltrane::host {

// veltrane-host edit: the settings window of an instance in a window of the host's own, saving on
// Ctrl+S and, with --play, streaming a file through the instance while it is edited. Returns the
// exit status; throws std::runtime_error naming what failed.
int RunEditor(const VeltraneModule& module, const Options& options);

}  // namespace veltrane::host
