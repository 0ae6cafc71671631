/*
 * Returns errno, so call it before another library call can overwrite it.
 */
#include <cerrno>

#include "platform/SystemErrors.h"

namespace veltrane::host {

int LastSystemError() { return errno; }

}  // namespace veltrane::host
