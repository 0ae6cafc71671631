#include <fcntl.h>
#include <portaudio.h>
#include <unistd.h>

#include <cstdio>
#include <stdexcept>

#include "editor/DefaultAudioOutput.h"

namespace veltrane::host {

namespace {

// Standard error sent to /dev/null while it lives. The sound systems PortAudio asks for devices
// (ALSA, JACK) write their own lines there as they look; the host says in one line what it found.
class QuietStandardError {
 public:
  QuietStandardError() : saved_(dup(STDERR_FILENO)) {
    std::fflush(stderr);
    const int null = open("/dev/null", O_WRONLY | O_CLOEXEC);
    if (saved_ >= 0 && null >= 0) dup2(null, STDERR_FILENO);
    if (null >= 0) close(null);
  }
  ~QuietStandardError() {
    if (saved_ < 0) return;
    dup2(saved_, STDERR_FILENO);
    close(saved_);
  }
  QuietStandardError(const QuietStandardError&) = delete;
  QuietStandardError& operator=(const QuietStandardError&) = delete;

 private:
  int saved_;
};

// PortAudio's blocking stream: Play returns once the device has room for the block.
class PortAudioOutput final : public AudioOutput {
 public:
  explicit PortAudioOutput(PaStream* stream) : stream_(stream) {}
  ~PortAudioOutput() override {
    // Whatever is still queued is dropped: the window has closed.
    Pa_AbortStream(stream_);
    Pa_CloseStream(stream_);
    Pa_Terminate();
  }
  PortAudioOutput(const PortAudioOutput&) = delete;
  PortAudioOutput& operator=(const PortAudioOutput&) = delete;

  void Play(const float* const* channelArrays, std::size_t frameCount) override {
    const PaError result = Pa_WriteStream(stream_, channelArrays, static_cast<unsigned long>(frameCount));
    // A late block is heard late, which is no failure.
    if (result != paNoError && result != paOutputUnderflowed) {
      throw std::runtime_error(std::string("the audio output failed: ") + Pa_GetErrorText(result));
    }
  }

 private:
  PaStream* stream_;
};

}  // namespace

std::unique_ptr<AudioOutput> OpenDefaultAudioOutput(int channels, int sampleRate, std::string& whyNot) {
  const QuietStandardError quiet;
  const PaError started = Pa_Initialize();
  if (started != paNoError) {
    whyNot = std::string("the audio system does not start: ") + Pa_GetErrorText(started);
    return nullptr;
  }
  const PaDeviceIndex device = Pa_GetDefaultOutputDevice();
  if (device == paNoDevice) {
    Pa_Terminate();
    whyNot = "no audio output device";
    return nullptr;
  }
  PaStreamParameters output{};
  output.device = device;
  output.channelCount = channels;
  output.sampleFormat = paFloat32 | paNonInterleaved;  // the player's channel arrays as they are
  output.suggestedLatency = Pa_GetDeviceInfo(device)->defaultHighOutputLatency;
  PaStream* stream = nullptr;
  PaError result = Pa_OpenStream(&stream, nullptr, &output, sampleRate, paFramesPerBufferUnspecified,
                                 paNoFlag, nullptr, nullptr);
  if (result == paNoError) {
    result = Pa_StartStream(stream);
    if (result != paNoError) Pa_CloseStream(stream);
  }
  if (result != paNoError) {
    Pa_Terminate();
    whyNot = "the audio output refuses " + std::to_string(channels) + " channels at " +
             std::to_string(sampleRate) + " Hz: " + Pa_GetErrorText(result);
    return nullptr;
  }
  return std::make_unique<PortAudioOutput>(stream);
}

}  // namespace veltrane::host
