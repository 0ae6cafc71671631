#pragma once

#include "CommandLine.h"
#include "VeltraneModule.h"

namespace veltrane::host {

// `process`: every input through an instance of its own, as many files at once as there are threads
// (options.jobs, else the machine's cores), and the threads left over spread over each file's
// channels, then over stretches of its time. A failing file is reported by name and the others go
// on. Returns the exit status: 0 when every output was written, 1 otherwise. Throws when the preset
// cannot be read (before any file).
int ProcessFiles(const VeltraneModule& module, const Options& options);

}  // namespace veltrane::host
