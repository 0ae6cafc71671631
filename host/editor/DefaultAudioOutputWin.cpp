/*
 * Plays float audio through waveOut on the system's default device. OpenDefaultAudioOutput opens
 * the device with an event and hands both to a WaveOutput, which owns them from then on. Play
 * interleaves the channel arrays into a ring of buffers, queues each one as it fills and blocks
 * while the next is still queued, which holds the caller to the device's pace. WHDR_DONE in a
 * buffer's header tells whose it is: set, Play may fill it; clear, the device has it.
 */
#include <windows.h>
// windows.h first: the multimedia header builds on its types.
#include <mmreg.h>
#include <mmsystem.h>

#include <stdexcept>
#include <vector>

#include "editor/DefaultAudioOutput.h"
#include "platform/Utf16.h"

namespace veltrane::host {

namespace {

// KSDATAFORMAT_SUBTYPE_IEEE_FLOAT, spelled out rather than pulled in with the kernel-streaming headers.
constexpr GUID kFloatSubtype = {0x00000003, 0x0000, 0x0010, {0x80, 0x00, 0x00, 0xaa, 0x00, 0x38, 0x9b, 0x71}};

std::string WaveOutError(MMRESULT result) {
  wchar_t text[MAXERRORLENGTH] = {};
  waveOutGetErrorTextW(result, text, MAXERRORLENGTH);
  return text[0] != 0 ? ToUtf8(text) : "error " + std::to_string(result);
}

// waveOut with a few buffers in flight: Play fills the next one and waits, when all are queued, for
// the device to give one back.
class WaveOutput final : public AudioOutput {
 public:
  static constexpr std::size_t kBuffers = 4;
  // At 48000 Hz a buffer lasts about 43 ms, so the four queue about 171 ms of sound at most.
  static constexpr std::size_t kBufferFrames = 2048;

  WaveOutput(HWAVEOUT device, HANDLE done, int channels) : device_(device), done_(done), channels_(channels) {
    for (Buffer& buffer : buffers_) {
      buffer.samples.assign(kBufferFrames * static_cast<std::size_t>(channels), 0.0f);
      // The header keeps this address, so the vector must not be resized while the device is open.
      buffer.header.lpData = reinterpret_cast<LPSTR>(buffer.samples.data());
      buffer.header.dwBufferLength = static_cast<DWORD>(buffer.samples.size() * sizeof(float));
      waveOutPrepareHeader(device_, &buffer.header, sizeof buffer.header);
      // Without the flag the first Play would wait for a buffer that was never queued.
      buffer.header.dwFlags |= WHDR_DONE;  // free to fill
    }
  }

  ~WaveOutput() override {
    // The reset takes back whatever is queued, unplayed; until then the buffers cannot be
    // unprepared nor the device closed. The event goes last, as the device signals it up to its
    // closing.
    waveOutReset(device_);
    for (Buffer& buffer : buffers_) waveOutUnprepareHeader(device_, &buffer.header, sizeof buffer.header);
    waveOutClose(device_);
    CloseHandle(done_);
  }

  void Play(const float* const* channelArrays, std::size_t frameCount) override {
    for (std::size_t n = 0; n < frameCount;) {
      // A wake-up does not tell which buffer came back, so the flag is read again after each wait.
      Buffer& buffer = buffers_[next_];
      while ((buffer.header.dwFlags & WHDR_DONE) == 0) WaitForSingleObject(done_, INFINITE);
      // A block may span buffers: with 2000 frames filled and 100 coming, 48 complete this one and
      // 52 start the next.
      const std::size_t take = std::min(frameCount - n, kBufferFrames - filled_);
      const auto channels = static_cast<std::size_t>(channels_);
      for (std::size_t c = 0; c < channels; ++c) {
        // For stereo, frame 5 of the second channel lands at sample 5 * 2 + 1 = 11.
        for (std::size_t k = 0; k < take; ++k)
          buffer.samples[(filled_ + k) * channels + c] = channelArrays[c][n + k];
      }
      filled_ += take;
      n += take;
      if (filled_ == kBufferFrames) {
        // Cleared before the write: the device sets it once the buffer is played, and clearing it
        // afterwards could wipe that out.
        buffer.header.dwFlags &= ~static_cast<DWORD>(WHDR_DONE);
        const MMRESULT result = waveOutWrite(device_, &buffer.header, sizeof buffer.header);
        if (result != MMSYSERR_NOERROR)
          throw std::runtime_error("the audio output failed: " + WaveOutError(result));
        filled_ = 0;
        next_ = (next_ + 1) % kBuffers;
      }
    }
  }

 private:
  struct Buffer {
    std::vector<float> samples;
    WAVEHDR header{};
  };

  HWAVEOUT device_;
  HANDLE done_;
  int channels_;
  Buffer buffers_[kBuffers];
  std::size_t next_ = 0;
  std::size_t filled_ = 0;
};

}  // namespace

std::unique_ptr<AudioOutput> OpenDefaultAudioOutput(int channels, int sampleRate, std::string& whyNot) {
  if (waveOutGetNumDevs() == 0) {
    whyNot = "no audio output device";
    return nullptr;
  }
  WAVEFORMATEXTENSIBLE format{};
  format.Format.wFormatTag = WAVE_FORMAT_EXTENSIBLE;
  format.Format.nChannels = static_cast<WORD>(channels);
  format.Format.nSamplesPerSec = static_cast<DWORD>(sampleRate);
  format.Format.wBitsPerSample = 32;
  format.Format.nBlockAlign = static_cast<WORD>(channels * sizeof(float));
  format.Format.nAvgBytesPerSec = format.Format.nSamplesPerSec * format.Format.nBlockAlign;
  format.Format.cbSize = sizeof format - sizeof format.Format;
  format.Samples.wValidBitsPerSample = 32;
  // Mono and stereo name their speakers; other channel counts are left unassigned.
  format.dwChannelMask = channels == 1   ? SPEAKER_FRONT_CENTER
                         : channels == 2 ? SPEAKER_FRONT_LEFT | SPEAKER_FRONT_RIGHT
                                         : 0;
  format.SubFormat = kFloatSubtype;
  HANDLE done = CreateEventW(nullptr, FALSE, FALSE, nullptr);
  if (done == nullptr) {
    whyNot = "cannot create an event for the audio output";
    return nullptr;
  }
  HWAVEOUT device = nullptr;
  const MMRESULT result =
      waveOutOpen(&device, WAVE_MAPPER, &format.Format, reinterpret_cast<DWORD_PTR>(done), 0, CALLBACK_EVENT);
  if (result != MMSYSERR_NOERROR) {
    CloseHandle(done);
    whyNot = "the audio output refuses " + std::to_string(channels) + " channels at " +
             std::to_string(sampleRate) + " Hz: " + WaveOutError(result);
    return nullptr;
  }
  return std::make_unique<WaveOutput>(device, done, channels);
}

}  // namespace veltrane::host
