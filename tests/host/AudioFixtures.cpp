/*
 * Makes, stores and measures sound for the host tests. WriteAudio and ReadAudio move between one
 * vector per channel and the interleaved frames libsndfile works on, and throw when a file cannot
 * be opened. Tone supplies signals of known frequency and PeakFrequency finds the strongest one in
 * a result. TemporaryFolder owns the directory the files live in and removes it when it goes out
 * of scope.
 */
#include "AudioFixtures.h"

#include <fftw3.h>
#include <sndfile.h>

#include <cmath>
#include <fstream>
#include <numbers>
#include <random>
#include <sstream>
#include <stdexcept>

namespace veltrane::host::testing {

void WriteAudio(const std::filesystem::path& path, const Audio& audio, int format) {
  SF_INFO info{};
  info.channels = static_cast<int>(audio.channels.size());
  info.samplerate = audio.sampleRate;
  info.format = format != 0 ? format : (SF_FORMAT_WAV | SF_FORMAT_FLOAT);
  SNDFILE* file = sf_open(path.string().c_str(), SFM_WRITE, &info);
  // No handle exists after a failed open; sf_strerror takes null to mean the error of the last
  // such failure.
  if (file == nullptr)
    throw std::runtime_error("cannot write " + path.string() + ": " + sf_strerror(nullptr));
  // The length comes from the first channel, so the others must be at least as long. With two
  // channels, frame 3 occupies elements 6 and 7.
  std::vector<float> interleaved(audio.frames() * audio.channels.size());
  for (std::size_t n = 0; n < audio.frames(); ++n) {
    for (std::size_t c = 0; c < audio.channels.size(); ++c) {
      interleaved[n * audio.channels.size() + c] = audio.channels[c][n];
    }
  }
  sf_writef_float(file, interleaved.data(), static_cast<sf_count_t>(audio.frames()));
  sf_close(file);
}

Audio ReadAudio(const std::filesystem::path& path) {
  SF_INFO info{};
  SNDFILE* file = sf_open(path.string().c_str(), SFM_READ, &info);
  if (file == nullptr) throw std::runtime_error("cannot read " + path.string() + ": " + sf_strerror(nullptr));
  // libsndfile counts frames here, not samples, so the buffer needs frames * channels elements.
  std::vector<float> interleaved(static_cast<std::size_t>(info.frames * info.channels));
  sf_readf_float(file, interleaved.data(), info.frames);
  sf_close(file);
  Audio audio;
  audio.sampleRate = info.samplerate;
  audio.format = info.format;
  audio.channels.assign(static_cast<std::size_t>(info.channels),
                        std::vector<float>(static_cast<std::size_t>(info.frames)));
  for (std::size_t n = 0; n < static_cast<std::size_t>(info.frames); ++n) {
    for (std::size_t c = 0; c < audio.channels.size(); ++c) {
      audio.channels[c][n] = interleaved[n * audio.channels.size() + c];
    }
  }
  return audio;
}

std::string ReadBytes(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream bytes;
  bytes << in.rdbuf();
  return bytes.str();
}

// Binary mode keeps newlines as given. The temporary stream is closed by the end of the statement,
// so the text can be read straight after.
void WriteText(const std::filesystem::path& path, const std::string& text) {
  std::ofstream(path, std::ios::binary) << text;
}

std::vector<float> Tone(double frequency, int sampleRate, std::size_t frames, float amplitude) {
  std::vector<float> samples(frames);
  for (std::size_t n = 0; n < frames; ++n) {
    // The phase is computed afresh from n in double, so no rounding error builds up over a long
    // tone.
    samples[n] = amplitude * static_cast<float>(std::sin(2.0 * std::numbers::pi * frequency *
                                                         static_cast<double>(n) / sampleRate));
  }
  return samples;
}

// The result is a multiple of sampleRate / length: 4096 samples at 44100 Hz resolve about 10.8 Hz.
// The caller must keep start + length within samples.
double PeakFrequency(const std::vector<float>& samples, std::size_t start, std::size_t length,
                     int sampleRate) {
  float* in = fftwf_alloc_real(length);
  fftwf_complex* out = fftwf_alloc_complex(length / 2 + 1);
  fftwf_plan plan = fftwf_plan_dft_r2c_1d(static_cast<int>(length), in, out, FFTW_ESTIMATE);
  // Filled after planning, because FFTW may overwrite the arrays while it plans under flags other
  // than FFTW_ESTIMATE.
  for (std::size_t n = 0; n < length; ++n) {
    const double hann =
        0.5 - 0.5 * std::cos(2.0 * std::numbers::pi * static_cast<double>(n) / static_cast<double>(length));
    in[n] = static_cast<float>(hann) * samples[start + n];
  }
  fftwf_execute(plan);
  // Bin 0, the constant offset, is left out. Equal bins keep the lower one, so silence reports bin
  // 1.
  std::size_t best = 1;
  for (std::size_t k = 1; k <= length / 2; ++k) {
    if (std::hypot(out[k][0], out[k][1]) > std::hypot(out[best][0], out[best][1])) best = k;
  }
  fftwf_destroy_plan(plan);
  fftwf_free(out);
  fftwf_free(in);
  return static_cast<double>(best) * sampleRate / static_cast<double>(length);
}

TemporaryFolder::TemporaryFolder() {
  std::random_device random;
  // The random number keeps test processes running side by side out of each other's folders.
  path_ = std::filesystem::temp_directory_path() / ("veltrane-host-test-" + std::to_string(random()));
  std::filesystem::create_directories(path_);
}

TemporaryFolder::~TemporaryFolder() {
  std::error_code ignored;
  // The error_code form does not throw on a failed removal, which in a destructor would end the
  // program.
  std::filesystem::remove_all(path_, ignored);
}

// Names come in the directory's own unspecified order, without descending into subfolders.
std::vector<std::string> TemporaryFolder::FileNames() const {
  std::vector<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator(path_))
    names.push_back(entry.path().filename().string());
  return names;
}

}  // namespace veltrane::host::testing
