#pragma once

#include <sndfile.h>

#include <cstdint>
#include <string>

namespace veltrane::host {

class AudioReader;

// How an output file is written.
struct OutputFormat {
  int format = SF_FORMAT_WAV | SF_FORMAT_FLOAT;  // libsndfile's format word
  // Float samples held to [-1, 1], as libsndfile clips the integer encodings (SFC_SET_CLIPPING).
  bool limitToFullScale = false;
};

// The output's format, chosen before any work; throws std::runtime_error naming the output and the
// reason (also for what WritableTarget refuses). The container is `container` (--format NAME) when given,
// else the output's extension, in either case one of wav, rf64, w64, aiff (aif), flac, caf, au, ogg (oga),
// case-insensitive, that this build's libsndfile writes (win32: no FLAC or Ogg). The encoding is 32-bit
// float, or the container's own where it holds no float (FLAC 24-bit, Ogg Vorbis); with sameFormat the
// input's, float limited to full scale. outputFrames: the frames the output will have, which are the input's
// (ProcessAudio writes as many with or without latency compensation). A WAV output whose size fields
// would overflow is written as RF64; other containers with 32-bit sizes (AIFF) refuse it.
OutputFormat ChooseOutputFormat(const std::string& outputPath, const std::string& container,
                                const AudioReader& input, bool sameFormat, std::int64_t outputFrames);

// Empty when --format may name `name`, else the words that refuse it ("--format: unknown container ...").
std::string UnknownContainer(const std::string& name);

// process -o DIR: DIR/<the input's file name>, with the extension `container` names when one is
// given (in.flac with wav: DIR/in.wav).
std::string OutputNameFor(const std::string& inputPath, const std::string& folder,
                          const std::string& container);

}  // namespace veltrane::host
