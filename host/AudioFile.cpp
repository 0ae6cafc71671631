#include "AudioFile.h"

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <mutex>
#include <sstream>
#include <stdexcept>
#include <string_view>
#include <system_error>

#include "SndfileErrors.h"
#include "SystemErrors.h"
#include "Utf8Path.h"
#include "veltrane/veltrane.h"

namespace veltrane::host {

namespace {

// libsndfile keeps the error and the log of a failed open in globals: one open at a time, so that
// outputs opened on several threads each get their own.
std::mutex openLock;

// libsndfile opens a file whose sound data ends before its header says and logs the mismatch as
// "data : <declared> (should be <present>)" (SSND for AIFF). Such a file has lost its end.
bool SoundDataTruncated(SNDFILE* file) {
  char log[8192] = {};
  sf_command(file, SFC_GET_LOG_INFO, log, sizeof log);
  std::istringstream lines(log);
  std::string line;
  while (std::getline(lines, line)) {
    const std::size_t start = line.find_first_not_of(' ');
    if (start == std::string::npos) continue;
    const std::string_view text = std::string_view(line).substr(start);
    if (!text.starts_with("data :") && !text.starts_with("SSND :")) continue;
    unsigned long long declared = 0;
    unsigned long long present = 0;
    if (std::sscanf(line.c_str() + start + 6, "%llu (should be %llu)", &declared, &present) == 2 &&
        declared > present) {
      return true;
    }
  }
  return false;
}

}  // namespace

AudioReader::AudioReader(const std::string& path) : path_(path) {
  std::error_code error;
  if (!std::filesystem::exists(PathOf(path), error)) throw std::runtime_error(path + ": no such file");
  if (std::filesystem::is_directory(PathOf(path), error)) throw std::runtime_error(path + ": is a folder");
  if (std::filesystem::file_size(PathOf(path), error) == 0) throw std::runtime_error(path + ": empty file");
  {
    const std::lock_guard<std::mutex> lock(openLock);
    file_ = sf_open(path.c_str(), SFM_READ, &info_);
    if (file_ == nullptr) {
      const int systemError = LastSystemError();
      char log[8192] = {};
      sf_command(nullptr, SFC_GET_LOG_INFO, log, sizeof log);
      throw std::runtime_error(path + ": " + ReadFailureWords(sf_error(nullptr), systemError, log));
    }
  }
  if (SoundDataTruncated(file_)) {
    sf_close(file_);
    throw std::runtime_error(path + ": truncated: the sound data ends before the header says");
  }
  if (info_.channels < 1 || info_.channels > VELTRANE_MAX_CHANNELS) {
    const int channels = info_.channels;
    sf_close(file_);
    throw std::runtime_error(path + ": " + std::to_string(channels) + " channels; the effect takes 1 to " +
                             std::to_string(VELTRANE_MAX_CHANNELS));
  }
}

AudioReader::~AudioReader() { Close(); }

void AudioReader::Close() {
  if (file_ != nullptr) sf_close(file_);
  file_ = nullptr;
}

std::size_t AudioReader::ReadInterleaved(float* frames, std::size_t frameCount) {
  const sf_count_t got = sf_readf_float(file_, frames, static_cast<sf_count_t>(frameCount));
  const int sndfileError = sf_error(file_);
  if (sndfileError != SF_ERR_NO_ERROR) {
    const std::string reason = sndfileError == SF_ERR_SYSTEM ? SystemErrorWords(LastSystemError())
                                                             : "the sound data does not decode";
    throw std::runtime_error(path_ + ": cannot read: " + reason);
  }
  return static_cast<std::size_t>(got);
}

std::size_t AudioReader::Read(float* const* channelArrays, std::size_t frameCount) {
  const auto channels = static_cast<std::size_t>(info_.channels);
  interleaved_.resize(frameCount * channels);
  const std::size_t got = ReadInterleaved(interleaved_.data(), frameCount);
  for (std::size_t c = 0; c < channels; ++c) {
    float* out = channelArrays[c];
    for (std::size_t n = 0; n < got; ++n) out[n] = interleaved_[n * channels + c];
  }
  return got;
}

void AudioReader::Rewind() {
  if (sf_seek(file_, 0, SEEK_SET) < 0) throw std::runtime_error(path_ + ": cannot go back to its start");
}

AudioWriter::AudioWriter(const std::string& path, int channels, int sampleRate, const OutputFormat& format)
    : pending_(path), channels_(channels), limitToFullScale_(format.limitToFullScale) {
  SF_INFO info{};
  info.channels = channels;
  info.samplerate = sampleRate;
  info.format = format.format;
  {
    const std::lock_guard<std::mutex> lock(openLock);
    // The descriptor stays the PendingFile's: libsndfile neither closes it nor creates the file.
    file_ = sf_open_fd(pending_.descriptor(), SFM_WRITE, &info, SF_FALSE);
    if (file_ == nullptr) {
      const int sndfileError = sf_error(nullptr);
      if (sndfileError == SF_ERR_SYSTEM) ThrowWriteError(sndfileError, LastSystemError());
      throw std::runtime_error(path + ": cannot write " + std::to_string(channels) + " channels at " +
                               std::to_string(sampleRate) + " Hz in this container and encoding");
    }
  }
  // The PEAK chunk carries the time of writing; without it the same sound gives the same file.
  sf_command(file_, SFC_SET_ADD_PEAK_CHUNK, nullptr, SF_FALSE);
  // Integer encodings: a sample beyond full scale is held at full scale instead of wrapping round.
  sf_command(file_, SFC_SET_CLIPPING, nullptr, SF_TRUE);
}

AudioWriter::~AudioWriter() {
  if (file_ != nullptr) sf_close(file_);
}

void AudioWriter::Write(const float* const* channelArrays, std::size_t frameCount) {
  const auto channels = static_cast<std::size_t>(channels_);
  interleaved_.resize(frameCount * channels);
  for (std::size_t c = 0; c < channels; ++c) {
    for (std::size_t n = 0; n < frameCount; ++n) interleaved_[n * channels + c] = channelArrays[c][n];
  }
  WriteInterleaved(interleaved_.data(), frameCount);
}

void AudioWriter::WriteInterleaved(const float* frames, std::size_t frameCount) {
  if (limitToFullScale_) {
    // Limited in the writer's own copy: the caller's frames stay as they were.
    const std::size_t samples = frameCount * static_cast<std::size_t>(channels_);
    if (frames != interleaved_.data()) interleaved_.assign(frames, frames + samples);
    for (std::size_t i = 0; i < samples; ++i) interleaved_[i] = std::clamp(interleaved_[i], -1.0f, 1.0f);
    frames = interleaved_.data();
  }
  const sf_count_t wrote = sf_writef_float(file_, frames, static_cast<sf_count_t>(frameCount));
  if (wrote != static_cast<sf_count_t>(frameCount)) {
    const int systemError = LastSystemError();
    ThrowWriteError(sf_error(file_), systemError);
  }
  written_ += wrote;
}

std::int64_t AudioWriter::Commit() {
  const int status = sf_close(file_);
  const int systemError = LastSystemError();
  file_ = nullptr;
  if (status != 0) ThrowWriteError(status, systemError);
  // Read back as a reader will see it, before it goes where it may no longer be read (a pipe).
  std::int64_t held = written_;
  SF_INFO info{};
  SNDFILE* back = nullptr;
  {
    const std::lock_guard<std::mutex> lock(openLock);
    back = sf_open(pending_.temporaryPath().c_str(), SFM_READ, &info);
  }
  if (back != nullptr) {
    held = info.frames;
    sf_close(back);
  }
  pending_.Commit();
  return held;
}

void AudioWriter::ThrowWriteError(int sndfileError, int systemError) const {
  const std::string reason =
      sndfileError == SF_ERR_SYSTEM ? SystemErrorWords(systemError) : "the audio library failed to encode";
  throw std::runtime_error(pending_.finalPath() + ": cannot write: " + reason);
}

}  // namespace veltrane::host
