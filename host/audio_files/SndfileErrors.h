#pragma once

#include <string>

namespace veltrane::host {

// Why libsndfile could not open a file for reading, in the host's words ("not an audio file
// veltrane-host reads (no known header)", "cannot read: permission denied", ...). sndfileError is
// sf_error(nullptr) after the failed sf_open, systemError the system's error at that moment, log the
// text of SFC_GET_LOG_INFO then (it tells which header field is at fault).
std::string ReadFailureWords(int sndfileError, int systemError, const std::string& log);

}  // namespace veltrane::host
