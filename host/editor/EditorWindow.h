#pragma once

#include <windows.h>

#include <exception>
#include <string>

#include "command_line/CommandLine.h"
#include "editor/StreamPlayer.h"
#include "module/EffectInstance.h"

namespace veltrane::host {

// The host's top-level window around an instance's settings window: fixed in size, titled with the
// preset's name, with a status line of the point count, the change notices received and, while a file
// plays, its position. Ctrl+S saves the preset; closing with unsaved changes asks first. Runs on the
// thread that made it (the instance's main thread).
class EditorWindow {
 public:
  // player may be null; it must outlive the window.
  EditorWindow(const EffectInstance& instance, PresetAddress target, const std::string& presetName,
               const StreamPlayer* player, const std::string& playName);
  ~EditorWindow();
  EditorWindow(const EditorWindow&) = delete;
  EditorWindow& operator=(const EditorWindow&) = delete;

  // Serves the window until it is closed; rethrows what failed in it.
  void Run();

 private:
  static LRESULT CALLBACK Procedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
  LRESULT Handle(UINT message, WPARAM wParam, LPARAM lParam);
  void Build();
  void Release() noexcept;
  void OnChangeNotice();
  void OnClose();
  bool Save();
  void UpdateStatus();

  enum class SaveState { Untouched, Unsaved, Saved };

  const EffectInstance& instance_;
  PresetAddress target_;
  std::wstring name_;
  const StreamPlayer* player_;
  std::wstring playName_;
  HWND window_ = nullptr;
  HWND settings_ = nullptr;
  HWND status_ = nullptr;
  HACCEL accelerators_ = nullptr;
  std::size_t points_ = 0;
  int notices_ = 0;
  SaveState state_ = SaveState::Untouched;
  std::exception_ptr error_;
};

}  // namespace veltrane::host
