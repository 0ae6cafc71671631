#include "editor/EditorSession.h"

#include <cstdio>
#include <exception>

#include "presets/PresetStore.h"

namespace veltrane::host {

EditorSession::EditorSession(const EffectInstance& instance, PresetAddress target, std::string presetName,
                             const StreamPlayer* player, std::string playName)
    : instance_(instance),
      target_(std::move(target)),
      name_(std::move(presetName)),
      player_(player),
      playName_(std::move(playName)),
      points_(ReadPresetValues(instance_).PointArray.size()) {}

void EditorSession::ChangeNoticed() {
  ++notices_;
  state_ = SaveState::Unsaved;
  // The position is read after the edit was made: whatever the engine does from the next block on
  // already has the edit in the map.
  if (player_ != nullptr) {
    std::printf("notice %d at frame %lld\n", notices_, static_cast<long long>(player_->framesPlayed()));
    std::fflush(stdout);
  }
  points_ = ReadPresetValues(instance_).PointArray.size();
}

bool EditorSession::Save(std::string& whyNot) {
  try {
    SavePresetInstance(instance_, target_);
  } catch (const std::exception& error) {
    whyNot = std::string("Nothing was saved: ") + error.what();
    return false;
  }
  std::printf("wrote %s\n", DescribeAddress(target_).c_str());
  std::fflush(stdout);
  state_ = SaveState::Saved;
  return true;
}

std::string EditorSession::StatusLine() const {
  std::string text = std::to_string(points_) + (points_ == 1 ? " point | " : " points | ") +
                     std::to_string(notices_) + (notices_ == 1 ? " change" : " changes");
  if (state_ != SaveState::Untouched) text += state_ == SaveState::Unsaved ? " | unsaved" : " | saved";
  if (player_ != nullptr) {
    // Hundredths cut off, not rounded: the position shown is never ahead of the stream.
    const long long hundredths = player_->framesPlayed() * 100 / player_->sampleRate();
    const std::string fraction = std::to_string(hundredths % 100);
    text += " | " + playName_ + (player_->playing() ? " " : " stopped at ") +
            std::to_string(hundredths / 100) + (fraction.size() < 2 ? ".0" : ".") + fraction + " s";
  }
  return text;
}

}  // namespace veltrane::host
