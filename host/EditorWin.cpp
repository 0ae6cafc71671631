/*
 * Runs the settings window for one preset and, when a file is to be played, a stream beside it
 * through the same effect instance. Declaration order and the inner scope fix the lifetimes: the
 * window, which holds a pointer to the player, goes first, then the stream finishes, and the
 * instance goes last.
 */
#include <cstdio>
#include <filesystem>
#include <memory>

#include "DefaultAudioOutput.h"
#include "Editor.h"
#include "EditorWindow.h"
#include "PresetStore.h"
#include "RealTimeClock.h"
#include "Utf8Path.h"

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
  // A curve or the defaults have no name of their own, so the target takes the source's place; a
  // file or registry target ends the recursion after this one step.
  return PresetName(target, target);
}

}  // namespace

int RunEditor(const VeltraneModule& module, const Options& options) {
  const EffectInstance instance = LoadPresetInstance(module, options.source);
  std::unique_ptr<StreamPlayer> player;
  if (!options.play.empty()) {
    player = std::make_unique<StreamPlayer>(instance, options.play, options.record);
    std::string whyNot;
    std::unique_ptr<AudioOutput> output =
        OpenDefaultAudioOutput(player->channels(), player->sampleRate(), whyNot);
    // Without an audio device the stream still runs, paced by a clock, so playing and recording go
    // on; whyNot holds the reason for the message.
    if (output == nullptr) {
      std::fprintf(stderr, "veltrane-host: %s; %s plays silently, at the pace of real time\n", whyNot.c_str(),
                   options.play.c_str());
      output = std::make_unique<RealTimeClock>(player->sampleRate());
    }
    player->Start(std::move(output));
  }
  {
    EditorWindow window(instance, options.target, PresetName(options.source, options.target), player.get(),
                        FileName(options.play));
    window.Run();
  }
  // The settings window is gone; the stream stops before the instance is freed.
  if (player != nullptr) {
    player->Finish();
    if (!options.record.empty()) std::printf("recorded %s\n", options.record.c_str());
  }
  return 0;
}

}  // namespace veltrane::host
