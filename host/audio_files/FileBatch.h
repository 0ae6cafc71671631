#pragma once

#include "command_line/CommandLine.h"
#include "module/VeltraneModule.h"

namespace veltrane::host {

// `process`: every input through an instance of its own, as many files at once as there are threads
// (options.jobs, else the machine's cores), and the threads left over spread over each file's
// channels, then over stretches of its time. A failing file is reported by name and the others go
// on. Returns the exit status: 0 when every output was written, 1 otherwise. Throws when the preset
// cannot be read (before any file). `coherent`: the module's streams open in the coherent sound.
int ProcessFiles(const VeltraneModule& module, const Options& options, bool coherent);

}  // namespace veltrane::host
