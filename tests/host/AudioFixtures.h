#pragma once

#include <cstddef>
#include <filesystem>
#include <string>
#include <vector>

namespace veltrane::host::testing {

struct Audio {
  int sampleRate = 44100;
  int format = 0;  // libsndfile format word
  std::vector<std::vector<float>> channels;
  std::size_t frames() const { return channels.empty() ? 0 : channels[0].size(); }
};

// format 0 writes 32-bit float WAV.
void WriteAudio(const std::filesystem::path& path, const Audio& audio, int format = 0);
Audio ReadAudio(const std::filesystem::path& path);
std::string ReadBytes(const std::filesystem::path& path);
void WriteText(const std::filesystem::path& path, const std::string& text);

// amplitude * sin(2 pi f n / rate) for n in [0, frames).
std::vector<float> Tone(double frequency, int sampleRate, std::size_t frames, float amplitude = 0.5f);

// The frequency of the strongest bin of samples[start, start + length), Hann-windowed.
double PeakFrequency(const std::vector<float>& samples, std::size_t start, std::size_t length,
                     int sampleRate);

// A fresh folder for one test's files, removed with everything in it afterwards.
class TemporaryFolder {
 public:
  TemporaryFolder();
  ~TemporaryFolder();
  TemporaryFolder(const TemporaryFolder&) = delete;
  TemporaryFolder& operator=(const TemporaryFolder&) = delete;
  std::string operator/(const std::string& name) const { return (path_ / name).string(); }
  std::vector<std::string> FileNames() const;

 private:
  std::filesystem::path path_;
};

}  // namespace veltrane::host::testing
