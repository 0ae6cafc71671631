#include "editor/Editor.h"

#include <cstdio>
#include <memory>

#include "editor/DefaultAudioOutput.h"
#include "editor/EditorSession.h"
#include "editor/EditorWindow.h"
#include "editor/RealTimeClock.h"
#include "platform/Utf8Path.h"
#include "presets/PresetStore.h"

namespace veltrane::host {

namespace {

std::string FileName(const std::string& path) { return TextOf(PathOf(path).filename()); }

// The name in the window's title: the preset's file (or key), else the file it is saved to.
std::string PresetName(const PresetAddress& source, const PresetAddress& target) {
  switch (source.kind) {
    case PresetKind::XmlFile:
      return FileName(source.path);
    case PresetKind::IniFile:
      return FileName(source.path) + " [" + source.section + "]";
    case PresetKind::Registry:
      return source.key;
    case PresetKind::Curve:
    case PresetKind::Defaults:
      break;
  }
  return PresetName(target, target);
}

}  // namespace

int RunEditor(const VeltraneModule& module, const Options& options) {
  const EffectInstance instance = LoadPresetInstance(module, options.source);
  std::unique_ptr<StreamPlayer> player;
  if (!options.play.empty()) player = std::make_unique<StreamPlayer>(instance, options.play, options.record);
  EditorSession session(instance, options.target, PresetName(options.source, options.target), player.get(),
                        FileName(options.play));
  {
    // The window first: without a display nothing plays.
    const std::unique_ptr<EditorWindow> window = EditorWindow::Open(session);
    if (player != nullptr) {
      std::string whyNot;
      std::unique_ptr<AudioOutput> output =
          OpenDefaultAudioOutput(player->channels(), player->sampleRate(), whyNot);
      if (output == nullptr) {
        std::fprintf(stderr, "veltrane-host: %s; %s plays silently, at the pace of real time\n",
                     whyNot.c_str(), options.play.c_str());
        output = std::make_unique<RealTimeClock>(player->sampleRate());
      }
      player->Start(std::move(output));
    }
    window->Run();
  }
  // The settings window is gone; the stream stops before the instance is freed.
  if (player != nullptr) {
    player->Finish();
    if (!options.record.empty()) std::printf("recorded %s\n", options.record.c_str());
  }
  return 0;
}

}  // namespace veltrane::host
