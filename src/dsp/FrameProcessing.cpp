#include <algorithm>
#include <cfloat>
#include <cmath>
#include <cstring>

#include "dsp/SampleLevels.h"
#include "dsp/SpectralStream.h"

namespace veltrane::dsp {
namespace {

constexpr float kOutputScale = 0.5f;

}  // namespace

void SpectralStream::ProcessHop(float* const* hop) noexcept {
  plans_.TakeNewest();
  // The new hop takes the place of the oldest one, so nothing else moves.
  const std::uint32_t hopsPerFrame = (fftLength + hopSize - 1) / hopSize;
  for (int c = 0; c < streamChannels; ++c) {
    const bool loud = AdmitSamples(hop[c], analysisFrame[c].data() + analysisStart, hopSize);
    loudFrames[c] = loud ? hopsPerFrame : loudFrames[c] - (loudFrames[c] > 0 ? 1 : 0);
  }
  analysisStart = (analysisStart + hopSize) % fftLength;
  OverlapAddFrames(streamChannels);
  for (int c = 0; c < streamChannels; ++c) {
    const float* out = workFrame[c].data();
    float* samples = hop[c];
    for (std::uint32_t k = 0; k < hopSize; ++k) samples[k] = out[k] * kOutputScale;
  }
  firstFrame = false;
}

void SpectralStream::OverlapAddFrames(int channelCount) noexcept {
  const std::uint32_t length = synthesisLength;  // locals: the stores below could alias the members
  const std::uint32_t hop = hopSize;
  // Channel by channel, so that each channel's arrays are still in the cache for the overlap-add;
  // the channels do not share a sample, so the order changes nothing.
  for (int c = 0; c < channelCount; ++c) {
    float* frame = workFrame[c].data();
    ProcessFrame(analysisFrame[c].data(), frame, analysisStart, loudFrames[c] > 0, c);
    float* sum = overlapAdd[c].data();
    if (firstFrame) {
      AddTo(frame, sum, static_cast<int>(length));
    } else {
      // Adding the frame at hopSize and moving the sum down by hopSize, in one pass.
      const float* later = sum + hop;
      for (std::uint32_t k = 0; k < length; ++k) sum[k] = later[k] + frame[k];
      std::fill_n(sum + length, hop, 0.0f);
    }
    std::memcpy(frame, sum, hop * sizeof(float));
  }
}

void SpectralStream::ProcessFrame(const float* samples, float* frame, std::uint32_t oldest, bool loud,
                                  int channel) noexcept {
  const std::uint32_t older = fftLength - oldest;  // from the oldest sample to the end of the array
  // A loud frame is transformed scaled down by a power of two, which changes no bit but the exponents,
  // so that no square overflows; a frame within the limit is scaled by 1, so its bits are those of a
  // plain transform.
  const int exponent = loud ? LoudFrameExponent(samples, fftLength) : 0;
  const float down = std::ldexp(1.0f, -exponent);
  ApplyWindow(frame, samples + oldest, down, analysisWindow.data(), 0, older);
  ApplyWindow(frame + older, samples, down, analysisWindow.data(), older, fftLength);
  // The coherent sound keeps each spectrum as the channel's last: it is transformed straight into place.
  const bool coherent = soundMode_ == SoundMode::coherent;
  ForwardRealFft(*fftPlans, frame, coherent ? coherentRemap.Input() : inSpectrum.data());
  if (coherent) {
    coherentRemap.Remap(channel, outSpectrum.data(), plans_.ForwardInUse());
  } else {
    RemapSpectrum(inSpectrum.data(), outSpectrum.data());
  }
  // The inverse transform lands in the input spectrum, which is no longer needed, and its central half
  // comes into the frame with the 1/N and, where windowed, the window applied on the way: the same
  // roundings in the same order as scaling, moving and then windowing. Separate arrays vectorise.
  float* resynthesised = inSpectrum.data();
  UnscaledInverseRealFft(*fftPlans, outSpectrum.data(), resynthesised);
  const float scale = 1.0f / static_cast<float>(fftLength);
  const float* centre = resynthesised + fftLength / 4;
  // The central half is all there is to keep; every stream the module opens has it as its length.
  const std::uint32_t length = std::min(synthesisLength, fftLength / 2);
  std::uint32_t first = length;
  std::uint32_t end = length;
  if (overlap > 1) {
    first = firstFrame ? hopSize : 0;
    end = std::max(first, firstFrame ? length - hopSize : length);
  }
  for (std::uint32_t k = 0; k < first; ++k) frame[k] = centre[k] * scale;
  ApplyWindow(frame + first, centre + first, scale, synthesisWindow.data(), first, end);
  for (std::uint32_t k = end; k < length; ++k) frame[k] = centre[k] * scale;
  // Back up, limited so that the frames overlapping at a sample cannot sum beyond the largest float.
  if (exponent != 0)
    RestoreLevel(frame, length, exponent, FLT_MAX / static_cast<float>(std::max<int>(overlap, 1)));
}

float SpectralStream::OverlapGain() const noexcept {
  if (hopSize == 0) return 0.0f;
  const std::uint32_t length = std::min(synthesisLength, fftLength / 2);
  const float* centre = analysisWindow.data() + fftLength / 4;
  double sum = 0.0;
  for (std::uint32_t k = 0; k < length; ++k) sum += centre[k] * (overlap > 1 ? synthesisWindow[k] : 1.0f);
  return static_cast<float>(kOutputScale * sum / hopSize);
}

void SpectralStream::ApplyWindow(float* samples, const float* source, float scale, const float* window,
                                 std::uint32_t first, std::uint32_t end) const noexcept {
  if (first >= end) return;
  const float* w = window + first;
  const auto count = static_cast<int>(end - first);
  const int blocks = count / kKernelBlock;
  frameKernels->window(samples, source, scale, w, blocks);
  for (int j = blocks * kKernelBlock; j < count; ++j) samples[j] = (source[j] * scale) * w[j];
}

}  // namespace veltrane::dsp
