#pragma once

#include <utility>

namespace veltrane {

// Every export runs its body through this: no C++ exception may cross into the host, whose runtime
// cannot unwind our frames. A failure becomes the export's "refused" result.
template <class Result, class Body>
Result GuardExport(Result refused, Body&& body) noexcept {
  try {
    return std::forward<Body>(body)();
  } catch (...) {
    return refused;
  }
}

}  // namespace veltrane
