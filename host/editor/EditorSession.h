#pragma once

#include <cstddef>
#include <string>

#include "command_line/CommandLine.h"
#include "editor/StreamPlayer.h"
#include "module/EffectInstance.h"

namespace veltrane::host {

// What the editor's window knows and says, whatever draws it: the title, the status line of the point
// count, the change notices received and, while a file plays, its position; saving the preset and
// whether closing must ask first. Texts are UTF-8. Runs on the instance's main thread.
class EditorSession {
 public:
  // The title and the boxes' caption.
  static constexpr char kBoxTitle[] = "veltrane-host";

  // player may be null; it must outlive the session.
  EditorSession(const EffectInstance& instance, PresetAddress target, std::string presetName,
                const StreamPlayer* player, std::string playName);

  const EffectInstance& instance() const { return instance_; }
  // A file plays: the status line's position moves on by itself.
  bool playing() const { return player_ != nullptr; }
  // "octave-up.xml - veltrane-host"
  std::string Title() const { return name_ + " - " + kBoxTitle; }
  // "4 points | 2 changes | unsaved | in.wav 1.25 s"
  std::string StatusLine() const;

  // The settings window told of a change: it is counted, logged with the stream's position, and the
  // points are counted again, through the exports as the host knows the curve.
  void ChangeNoticed();
  // Saves the preset where it goes; false with the sentence to show the user in whyNot.
  bool Save(std::string& whyNot);
  // Closing needs the answer to CloseQuestion first.
  bool Unsaved() const { return state_ == SaveState::Unsaved; }
  std::string CloseQuestion() const { return "Save the changes to " + name_ + " before closing?"; }

 private:
  enum class SaveState { Untouched, Unsaved, Saved };

  const EffectInstance& instance_;
  PresetAddress target_;
  std::string name_;
  const StreamPlayer* player_;
  std::string playName_;
  std::size_t points_ = 0;
  int notices_ = 0;
  SaveState state_ = SaveState::Untouched;
};

}  // namespace veltrane::host
