#include <cstring>

#include "plugin/CEffectInstance.h"

namespace {

constexpr float kOutputScale = 0.5f;

}  // namespace

void CEffectInstance::ProcessHop(const StreamBuffer& hop, std::uint32_t count) noexcept {
  if (map.TryCopyCurve(curve.data(), curveCount, curveVersion)) remapPlan.Build(curve.data(), curveCount);
  for (int c = 0; c < streamChannels; ++c) {
    float* frame = analysisFrame[c].data();
    std::memmove(frame, frame + hopSize, (fftLength - hopSize) * sizeof(float));
    std::memcpy(frame + fftLength - count, hop.channelsBegin[c], count * sizeof(float));
  }
  OverlapAddFrames(streamChannels);
  for (int c = 0; c < streamChannels; ++c) {
    std::memcpy(hop.channelsBegin[c], workFrame[c].data(), hopSize * sizeof(float));
    veltrane::dsp::Scale(kOutputScale, hop.channelsBegin[c], static_cast<int>(hopSize));
  }
  firstFrame = false;
}

void CEffectInstance::OverlapAddFrames(int channelCount) noexcept {
  for (int c = 0; c < channelCount; ++c) {
    std::memcpy(workFrame[c].data(), analysisFrame[c].data(), fftLength * sizeof(float));
    ProcessFrame(workFrame[c].data());
  }
  const std::uint32_t offset = firstFrame ? 0 : hopSize;
  for (int c = 0; c < channelCount; ++c) {
    veltrane::dsp::AddTo(workFrame[c].data(), overlapAdd[c].data() + offset,
                         static_cast<int>(synthesisLength));
  }
  if (!firstFrame) {
    for (int c = 0; c < channelCount; ++c) {
      float* sum = overlapAdd[c].data();
      std::memmove(sum, sum + hopSize, synthesisLength * sizeof(float));
      std::memset(sum + synthesisLength, 0, hopSize * sizeof(float));
    }
  }
  for (int c = 0; c < channelCount; ++c) {
    std::memcpy(workFrame[c].data(), overlapAdd[c].data(), hopSize * sizeof(float));
  }
}

void CEffectInstance::ProcessFrame(float* frame) noexcept {
  ApplyWindow(frame, analysisWindow.data(), 0, fftLength);
  veltrane::dsp::ForwardRealFft(*fftPlans, frame, inSpectrum.data());
  RemapSpectrum(inSpectrum.data(), outSpectrum.data());
  veltrane::dsp::InverseRealFft(*fftPlans, outSpectrum.data(), frame);
  std::memmove(frame, frame + fftLength / 4, (fftLength / 2) * sizeof(float));
  if (overlap > 1) {
    if (firstFrame) {
      ApplyWindow(frame + hopSize, synthesisWindow.data(), hopSize, synthesisLength - hopSize);
    } else {
      ApplyWindow(frame, synthesisWindow.data(), 0, synthesisLength);
    }
  }
}

void CEffectInstance::ApplyWindow(float* samples, const float* window, std::uint32_t first,
                                  std::uint32_t end) noexcept {
  if (first >= end) return;
  const float* w = window + first;
  const std::uint32_t count = end - first;
  for (std::uint32_t j = 0; j < count; ++j) samples[j] *= w[j];
}
