#include "dsp/SpectralStream.h"

namespace veltrane::dsp {

void SpectralStream::RemapSpectrum(const float* input, float* output) noexcept {
  float* M = magnitudes.data();
  float* G = newMagnitudes.data();
  const int blocks = binCount / kKernelBlock;
  const int tail = blocks * kKernelBlock;
  frameKernels->magnitudes(input, M, blocks);
  Magnitudes(input + 2 * tail, M + tail, binCount - tail);
  plans_.InUse().Apply(M, G);
  // Each output bin: the input's unit phase factor times its new magnitude; a bin of magnitude 0 has
  // the factor +0.
  frameKernels->rephase(input, M, G, output, blocks);
  for (int k = tail; k < binCount; ++k) {
    const float m = M[k];
    const float re = m == 0.0f ? 0.0f : input[2 * k] / m;
    const float im = m == 0.0f ? 0.0f : input[2 * k + 1] / m;
    output[2 * k] = re * G[k];
    output[2 * k + 1] = im * G[k];
  }
}

}  // namespace veltrane::dsp
