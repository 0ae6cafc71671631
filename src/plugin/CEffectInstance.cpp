/*
 * Copies settings between instances, hands out consistent snapshots of them and keeps the list of
 * open settings windows. Copying holds the source's preset throughout, so settings and map come
 * from the same state, and restarts the stream last.
 */
#include "plugin/CEffectInstance.h"

#include "dsp/SpectralStream.h"

static_assert(veltrane::dsp::SpectralStream::kMaxChannels == VELTRANE_MAX_CHANNELS,
              "a stream has as many channel slots as the host may open");

CEffectInstance::CEffectInstance() : stream_(std::make_unique<veltrane::dsp::SpectralStream>(map_.curve())) {}

CEffectInstance::~CEffectInstance() = default;

void CEffectInstance::CopySettingsFrom(const CEffectInstance& source) {
  if (&source == this) return;
  const auto hold = source.HoldPreset();
  // A snapshot, so the source's settings lock is released before ChangeSettings takes this
  // instance's; the two are never held together.
  const veltrane::preset::PresetSettings settings = source.Settings();
  ChangeSettings([&](veltrane::preset::PresetSettings& mine) { mine = settings; });
  userData_ = source.userData_;
  callback_ = source.callback_;
  map_.CopyFrom(source.map_);  // an open stream's plan of the new curve is built here, for its next hop
  stream_->Restart();
}

veltrane::preset::PresetSettings CEffectInstance::Settings() const {
  const std::lock_guard<std::mutex> lock(settingsMutex_);
  return settings_;
}

void CEffectInstance::AddEditorThread(std::unique_ptr<EditorThread> editor) {
  // Ended windows stay in the list until the next one is added.
  std::erase_if(editors_, [](const std::unique_ptr<EditorThread>& open) { return open->Ended(); });
  editors_.push_back(std::move(editor));
}

void CEffectInstance::PresetLoaded() noexcept {
  for (const std::unique_ptr<EditorThread>& editor : editors_) editor->PresetLoaded();
}
