#include <bit>

#include "plugin/CEffectInstance.h"

void CEffectInstance::RemapSpectrum(const float* input, float* output) noexcept {
  float* M = magnitudes.data();
  float* G = newMagnitudes.data();
  veltrane::dsp::Magnitudes(input, M, binCount);
  remapPlan.Apply(M, G);
  // Each output bin: the input's unit phase factor times its new magnitude; a bin of magnitude 0 has
  // the factor +0. The factor is masked rather than selected so that the loop vectorises.
  for (int k = 0; k < binCount; ++k) {
    const float m = M[k];
    const std::uint32_t keep = m == 0.0f ? 0u : ~0u;
    const float divisor = m == 0.0f ? 1.0f : m;
    const float re = std::bit_cast<float>(std::bit_cast<std::uint32_t>(input[2 * k] / divisor) & keep);
    const float im = std::bit_cast<float>(std::bit_cast<std::uint32_t>(input[2 * k + 1] / divisor) & keep);
    output[2 * k] = re * G[k];
    output[2 * k + 1] = im * G[k];
  }
}
