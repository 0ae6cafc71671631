#pragma once

#include <sndfile.h>

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "OutputFormat.h"
#include "PendingFile.h"

namespace veltrane::host {

// A WAV, AIFF or other file that libsndfile reads, delivered as planar float blocks. Every failure
// throws std::runtime_error naming the file and the reason in the host's words.
class AudioReader {
 public:
  explicit AudioReader(const std::string& path);
  ~AudioReader();
  AudioReader(const AudioReader&) = delete;
  AudioReader& operator=(const AudioReader&) = delete;

  int channels() const { return info_.channels; }
  int sampleRate() const { return info_.samplerate; }
  int format() const { return info_.format; }
  std::int64_t frames() const { return info_.frames; }

  // Reads up to frameCount frames into one array per channel; returns the frames read, 0 at the end.
  std::size_t Read(float* const* channelArrays, std::size_t frameCount);
  // The same, the frames interleaved as in the file (frameCount x channels floats).
  std::size_t ReadInterleaved(float* frames, std::size_t frameCount);
  // Back to the first frame.
  void Rewind();
  // Lets go of the file, so that an output may replace it (Windows renames over no open file).
  void Close();

 private:
  std::string path_;
  SF_INFO info_{};
  SNDFILE* file_ = nullptr;
  std::vector<float> interleaved_;
};

// A new audio file, written into a PendingFile and put in place by Commit. Every failure throws
// std::runtime_error naming the output and the reason.
class AudioWriter {
 public:
  // format: from ChooseOutputFormat, or for example {SF_FORMAT_WAV | SF_FORMAT_FLOAT}.
  AudioWriter(const std::string& path, int channels, int sampleRate, const OutputFormat& format);
  ~AudioWriter();
  AudioWriter(const AudioWriter&) = delete;
  AudioWriter& operator=(const AudioWriter&) = delete;

  void Write(const float* const* channelArrays, std::size_t frameCount);
  // The same from interleaved frames (frameCount x channels floats).
  void WriteInterleaved(const float* frames, std::size_t frameCount);
  // Returns the frames the file holds, which an encoding of blocks (IMA ADPCM) may have filled up
  // past the frames written.
  std::int64_t Commit();

 private:
  [[noreturn]] void ThrowWriteError(int sndfileError, int systemError) const;

  PendingFile pending_;
  int channels_;
  bool limitToFullScale_;
  SNDFILE* file_ = nullptr;
  std::int64_t written_ = 0;
  std::vector<float> interleaved_;
};

}  // namespace veltrane::host
