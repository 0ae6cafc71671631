#include "plugin/CEffectInstance.h"

CEffectInstance::CEffectInstance() = default;

CEffectInstance::~CEffectInstance() { ReleaseStreamBuffers(); }

void CEffectInstance::ReleaseStreamBuffers() noexcept {
  outSpectrum.Release();
  for (int c = 0; c < kMaxChannels; ++c) {
    inputFifo[c].Release();
    outputFifo[c].Release();
    overlapAdd[c].Release();
    workFrame[c].Release();
    analysisFrame[c].Release();
  }
  magnitudes.Release();
  newMagnitudes.Release();
  synthesisWindow.Release();
  analysisWindow.Release();
  inSpectrum.Release();
  curve.Release();
  curveCount = 0;
  remapPlan.Release();
}

void CEffectInstance::CopySettingsFrom(const CEffectInstance& source) {
  if (&source == this) return;
  isDB_Scale = source.isDB_Scale;
  userData = source.userData;
  callback = source.callback;
  map.CopyFrom(source.map);
  Right = source.Right;
  Left = source.Left;
  Top = source.Top;
  Bottom = source.Bottom;
  LogXStep = source.LogXStep;
  LogYStep = source.LogYStep;
  LinXStep = source.LinXStep;
  LinYStep = source.LinYStep;
  firstFrame = true;
  curveVersion = 0;  // an open stream takes the new curve at its next hop
}
