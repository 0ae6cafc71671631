/*
 * Creates nothing and returns false whatever the path, so callers need another route.
 */
#include "Fifo.h"

namespace veltrane::host::testing {

bool MakeFifo(const std::string&) { return false; }

}  // namespace veltrane::host::testing
