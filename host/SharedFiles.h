#pragma once

#include <string>
#include <vector>

namespace veltrane::host {

// A batch's files by what they are, not by their names: an output that is, through a link, another
// input of the batch, or another output, would be written while that one is read or written, and the
// result would depend on the threads and their order. Throws std::runtime_error naming both before
// any work. An output may be its own input (it is replaced once that input is done).
void RefuseSharedFiles(const std::vector<std::string>& inputs, const std::vector<std::string>& outputs);

}  // namespace veltrane::host
