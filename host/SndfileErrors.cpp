#include "SndfileErrors.h"

#include <sndfile.h>

#include <cstdio>
#include <sstream>

#include "SystemErrors.h"
#include "veltrane/veltrane.h"

namespace veltrane::host {

namespace {

// libsndfile's own numbers beyond the public SF_ERR_* (its common.h), the ones a reader meets.
constexpr int kUnimplementedFormat = 18;  // a codec this build lacks (FLAC, Ogg and MP3 on win32)
constexpr int kIncompleteInfo = 24;       // a header field out of range: no sample rate, ...
constexpr int kZeroChannels = 32;
constexpr int kTooManyChannels = 33;

constexpr const char* kNoKnownHeader = "not an audio file veltrane-host reads (no known header)";
constexpr const char* kDamagedHeader =
    "not an audio file veltrane-host reads (its header is damaged or incomplete)";

// The last value of a "name : value" line of the log, the summary libsndfile writes last.
bool LoggedValue(const std::string& log, const std::string& name, long long& value) {
  std::istringstream lines(log);
  std::string line;
  bool found = false;
  while (std::getline(lines, line)) {
    const std::size_t at = line.find(name);
    const std::size_t colon = line.find(':', at);
    if (at == std::string::npos || colon == std::string::npos) continue;
    found = std::sscanf(line.c_str() + colon + 1, "%lld", &value) == 1 || found;
  }
  return found;
}

std::string IncompleteHeaderWords(const std::string& log) {
  long long value = 0;
  // The header's field is unsigned 32-bit; the log shows it as a signed int, negative from 2^31 on.
  if (LoggedValue(log, "Sample rate", value) && value < 1)
    return "its header gives a sample rate of " + std::to_string(value < 0 ? value + (1ll << 32) : value) +
           " Hz";
  if (LoggedValue(log, "Channels", value) && value < 1)
    return "its header gives " + std::to_string(value) + " channels";
  return kDamagedHeader;
}

// As the reader says of a file of 9 channels, when the log has the number.
std::string TooManyChannelsWords(const std::string& log) {
  long long value = 0;
  if (!LoggedValue(log, "Channels", value)) return "its header gives more channels than any audio file holds";
  return std::to_string(value) + " channels; the effect takes 1 to " + std::to_string(VELTRANE_MAX_CHANNELS);
}

}  // namespace

std::string ReadFailureWords(int sndfileError, int systemError, const std::string& log) {
  switch (sndfileError) {
    case SF_ERR_UNRECOGNISED_FORMAT:
      return kNoKnownHeader;
    case SF_ERR_SYSTEM:
      return "cannot read: " + SystemErrorWords(systemError);
    case SF_ERR_UNSUPPORTED_ENCODING:
    case kUnimplementedFormat:
      return "in a format or sample encoding this build of veltrane-host cannot read";
    case kIncompleteInfo:
      return IncompleteHeaderWords(log);
    case kZeroChannels:
      return "its header gives 0 channels";
    case kTooManyChannels:
      return TooManyChannelsWords(log);
    default:
      return kDamagedHeader;
  }
}

}  // namespace veltrane::host
