#pragma once

namespace veltrane::host {

// The cores this process may run on (its affinity, as taskset sets it), at least 1.
unsigned AvailableCores();

}  // namespace veltrane::host
