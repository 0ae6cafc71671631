#pragma once

#include <memory>
#include <mutex>
#include <vector>

#include "graph/CGraphDataMgr.h"
#include "plugin/EditorThread.h"
#include "preset/PresetSettings.h"
#include "veltrane/veltrane.h"

namespace veltrane::dsp {
class SpectralStream;
}

// The object behind every instance pointer the exports hand out: the settings of a preset, the map the
// user edits, the host's callback, and the stream, which reads its curve from the map. Plain class: the
// host holds it through an opaque pointer, so it has no base class and nothing virtual. The stream is
// held apart, so that the editor, which never touches it, compiles without the engine.
struct CEffectInstance {
  CEffectInstance();
  ~CEffectInstance();
  CEffectInstance(const CEffectInstance&) = delete;
  CEffectInstance& operator=(const CEffectInstance&) = delete;

  // [main-thread] Takes the source's settings, map, callback and userData, not its stream; holds the
  // source's preset meanwhile.
  void CopySettingsFrom(const CEffectInstance& source);

  // The map takes one editing thread at a time, and a preset is its settings and its points together:
  // a settings window on a thread of its own holds this for the whole of each round of edits, and the
  // exports that load, save or copy a preset hold it too, so none of them sees half of another's edit.
  // Taken before the settings' lock and the map's. [any-thread]
  [[nodiscard]] std::unique_lock<std::mutex> HoldPreset() const { return std::unique_lock(presetMutex_); }

  // [main-thread] A settings window served by a thread of its own, until Free ends it; the ones whose
  // window is gone are let go here.
  void AddEditorThread(std::unique_ptr<EditorThread> editor);
  // [main-thread, under the preset hold] Another preset was loaded: every open window shows it.
  void PresetLoaded() noexcept;

  // The settings window changes the settings on its thread while a preset may be saved on another:
  // both go through the settings' own lock, which the audio thread never takes.
  // [any-thread] One consistent copy.
  veltrane::preset::PresetSettings Settings() const;
  // [any-thread] change(settings) runs under the lock; it must not call back into the instance.
  template <class Change>
  void ChangeSettings(Change&& change) {
    const std::lock_guard<std::mutex> lock(settingsMutex_);
    change(settings_);
  }

  // [main-thread] The host's pull callback and the userData handed back to it; a later call replaces
  // both.
  void SetStreamCallBack(StreamCallBack callback, void* userData) noexcept {
    callback_ = callback;
    userData_ = userData;
  }
  // [audio-thread] Asks the host for a block: false with no callback, or when it delivers nothing.
  bool PullBlock(StreamBuffer* buffer) const {
    return callback_ != nullptr && callback_(userData_, buffer) != 0;
  }
  bool HasCallBack() const noexcept { return callback_ != nullptr; }

  // The map the user edits [editor], and the stream that reads its curve.
  CGraphDataMgr& map() noexcept { return map_; }
  const CGraphDataMgr& map() const noexcept { return map_; }
  veltrane::dsp::SpectralStream& stream() noexcept { return *stream_; }
  const veltrane::dsp::SpectralStream& stream() const noexcept { return *stream_; }

 private:
  void* userData_ = nullptr;
  StreamCallBack callback_ = nullptr;
  CGraphDataMgr map_;
  mutable std::mutex settingsMutex_;
  veltrane::preset::PresetSettings settings_;
  std::unique_ptr<veltrane::dsp::SpectralStream> stream_;  // made after the map it reads
  mutable std::mutex presetMutex_;
  std::vector<std::unique_ptr<EditorThread>> editors_;  // the first to go: they edit the map
};
