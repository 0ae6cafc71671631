/*
 * mkfifo fails on a path that already exists, giving false.
 */
#include <sys/stat.h>

#include "Fifo.h"

namespace veltrane::host::testing {

bool MakeFifo(const std::string& path) { return mkfifo(path.c_str(), 0600) == 0; }

}  // namespace veltrane::host::testing
