#include <cstdio>
#include <stdexcept>

#include "editor/EditorWindow.h"
#include "platform/Utf16.h"
#include "presets/PresetStore.h"

namespace veltrane::host {

namespace {

// What the settings window posts after every change: WM_COMMAND with this wParam and its own handle.
constexpr WPARAM kChangeNotice = 0x04000000;
constexpr WORD kSaveCommand = 1;
constexpr UINT_PTR kStatusTimer = 1;
constexpr UINT kStatusMilliseconds = 100;
constexpr wchar_t kClassName[] = L"VeltraneHostEditor";
constexpr wchar_t kBoxTitle[] = L"veltrane-host";
constexpr DWORD kStyle = WS_OVERLAPPED | WS_CAPTION | WS_SYSMENU | WS_MINIMIZEBOX;

void RegisterEditorClass(WNDPROC procedure) {
  WNDCLASSEXW windowClass = {};
  windowClass.cbSize = sizeof windowClass;
  windowClass.lpfnWndProc = procedure;
  windowClass.hInstance = GetModuleHandleW(nullptr);
  windowClass.hCursor = LoadCursorW(nullptr, IDC_ARROW);
  windowClass.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_BTNFACE + 1);
  windowClass.lpszClassName = kClassName;
  if (RegisterClassExW(&windowClass) == 0 && GetLastError() != ERROR_CLASS_ALREADY_EXISTS) {
    throw std::runtime_error("cannot register the editor's window class");
  }
}

}  // namespace

EditorWindow::EditorWindow(const EffectInstance& instance, PresetAddress target,
                           const std::string& presetName, const StreamPlayer* player,
                           const std::string& playName)
    : instance_(instance),
      target_(std::move(target)),
      name_(ToUtf16(presetName)),
      player_(player),
      playName_(ToUtf16(playName)) {
  // A half-built window goes at once: the settings window must not outlive the instance's Free.
  try {
    Build();
  } catch (...) {
    Release();
    throw;
  }
}

EditorWindow::~EditorWindow() { Release(); }

void EditorWindow::Release() noexcept {
  if (window_ != nullptr) DestroyWindow(window_);
  window_ = nullptr;
  if (accelerators_ != nullptr) DestroyAcceleratorTable(accelerators_);
  accelerators_ = nullptr;
}

void EditorWindow::Build() {
  RegisterEditorClass(&EditorWindow::Procedure);
  const std::wstring title = name_ + L" - veltrane-host";
  window_ = CreateWindowExW(0, kClassName, title.c_str(), kStyle, CW_USEDEFAULT, CW_USEDEFAULT, 400, 300,
                            nullptr, nullptr, GetModuleHandleW(nullptr), this);
  if (window_ == nullptr) throw std::runtime_error("cannot create the editor's window");

  settings_ = static_cast<HWND>(instance_.module().CreateSettingsWindow(window_, instance_.get()));
  if (settings_ == nullptr) throw std::runtime_error("the module made no settings window");
  RECT dialog;
  GetWindowRect(settings_, &dialog);
  const int width = dialog.right - dialog.left;
  const int height = dialog.bottom - dialog.top;
  SetWindowPos(settings_, nullptr, 0, 0, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);

  // The status line in the dialog's own font, one line of it high.
  HFONT font = reinterpret_cast<HFONT>(SendMessageW(settings_, WM_GETFONT, 0, 0));
  if (font == nullptr) font = static_cast<HFONT>(GetStockObject(DEFAULT_GUI_FONT));
  status_ = CreateWindowExW(0, L"STATIC", L"", WS_CHILD | WS_VISIBLE | SS_LEFT | SS_ENDELLIPSIS | SS_NOPREFIX,
                            0, 0, 0, 0, window_, nullptr, GetModuleHandleW(nullptr), nullptr);
  if (status_ == nullptr) throw std::runtime_error("cannot create the editor's status line");
  SendMessageW(status_, WM_SETFONT, reinterpret_cast<WPARAM>(font), FALSE);
  TEXTMETRICW metrics = {};
  HDC dc = GetDC(status_);
  HGDIOBJ previous = SelectObject(dc, font);
  GetTextMetricsW(dc, &metrics);
  SelectObject(dc, previous);
  ReleaseDC(status_, dc);
  const int margin = 4;
  const int statusHeight = metrics.tmHeight + 2 * margin;
  SetWindowPos(status_, nullptr, margin, height + margin, width - 2 * margin, metrics.tmHeight, SWP_NOZORDER);

  RECT frame = {0, 0, width, height + statusHeight};
  AdjustWindowRectEx(&frame, kStyle, FALSE, 0);
  SetWindowPos(window_, nullptr, 0, 0, frame.right - frame.left, frame.bottom - frame.top,
               SWP_NOMOVE | SWP_NOZORDER);

  ACCEL save = {FCONTROL | FVIRTKEY, 'S', kSaveCommand};
  accelerators_ = CreateAcceleratorTableW(&save, 1);
  points_ = ReadPresetValues(instance_).PointArray.size();
  UpdateStatus();
  if (player_ != nullptr) SetTimer(window_, kStatusTimer, kStatusMilliseconds, nullptr);
  ShowWindow(settings_, SW_SHOW);
  ShowWindow(window_, SW_SHOW);
}

void EditorWindow::Run() {
  MSG message;
  while (GetMessageW(&message, nullptr, 0, 0) > 0) {
    if (TranslateAcceleratorW(window_, accelerators_, &message)) continue;
    TranslateMessage(&message);
    DispatchMessageW(&message);
  }
  window_ = nullptr;
  if (error_) std::rethrow_exception(error_);
}

LRESULT CALLBACK EditorWindow::Procedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_NCCREATE) {
    auto* create = reinterpret_cast<CREATESTRUCTW*>(lParam);
    SetWindowLongPtrW(window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(create->lpCreateParams));
  }
  auto* editor = reinterpret_cast<EditorWindow*>(GetWindowLongPtrW(window, GWLP_USERDATA));
  if (editor == nullptr || editor->window_ == nullptr) return DefWindowProcW(window, message, wParam, lParam);
  // No exception may leave a window procedure: it ends the window and is rethrown by Run.
  try {
    return editor->Handle(message, wParam, lParam);
  } catch (...) {
    editor->error_ = std::current_exception();
    DestroyWindow(window);
    return 0;
  }
}

LRESULT EditorWindow::Handle(UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_COMMAND:
      if (wParam == kChangeNotice && reinterpret_cast<HWND>(lParam) == settings_) {
        OnChangeNotice();
        return 0;
      }
      if (LOWORD(wParam) == kSaveCommand && lParam == 0) {
        Save();
        return 0;
      }
      break;
    case WM_TIMER:
      if (wParam == kStatusTimer) {
        UpdateStatus();
        return 0;
      }
      break;
    case WM_SETFOCUS:
      // The keyboard belongs to the settings window: its Log scale box answers the space bar.
      SetFocus(settings_);
      return 0;
    case WM_CLOSE:
      OnClose();
      return 0;
    case WM_DESTROY:
      KillTimer(window_, kStatusTimer);
      PostQuitMessage(0);
      return 0;
    default:
      break;
  }
  return DefWindowProcW(window_, message, wParam, lParam);
}

void EditorWindow::OnChangeNotice() {
  ++notices_;
  state_ = SaveState::Unsaved;
  // The position is read after the edit was made: whatever the engine does from the next block on
  // already has the edit in the map.
  if (player_ != nullptr) {
    std::printf("notice %d at frame %lld\n", notices_, static_cast<long long>(player_->framesPlayed()));
    std::fflush(stdout);
  }
  // The host knows the curve only through the exports: it saves the preset and counts its points.
  points_ = ReadPresetValues(instance_).PointArray.size();
  UpdateStatus();
}

void EditorWindow::OnClose() {
  if (state_ == SaveState::Unsaved) {
    const std::wstring question = L"Save the changes to " + name_ + L" before closing?";
    const int answer = MessageBoxW(window_, question.c_str(), kBoxTitle, MB_YESNOCANCEL | MB_ICONWARNING);
    if (answer == IDCANCEL || (answer == IDYES && !Save())) return;
  }
  DestroyWindow(window_);
}

bool EditorWindow::Save() {
  try {
    SavePresetInstance(instance_, target_);
  } catch (const std::exception& error) {
    const std::wstring text = L"Nothing was saved: " + ToUtf16(error.what());
    MessageBoxW(window_, text.c_str(), kBoxTitle, MB_OK | MB_ICONERROR);
    return false;
  }
  std::printf("wrote %s\n", DescribeAddress(target_).c_str());
  std::fflush(stdout);
  state_ = SaveState::Saved;
  UpdateStatus();
  return true;
}

void EditorWindow::UpdateStatus() {
  std::wstring text = std::to_wstring(points_) + (points_ == 1 ? L" point | " : L" points | ") +
                      std::to_wstring(notices_) + (notices_ == 1 ? L" change" : L" changes");
  if (state_ != SaveState::Untouched) text += state_ == SaveState::Unsaved ? L" | unsaved" : L" | saved";
  if (player_ != nullptr) {
    // Hundredths cut off, not rounded: the position shown is never ahead of the stream.
    const long long hundredths = player_->framesPlayed() * 100 / player_->sampleRate();
    const std::wstring fraction = std::to_wstring(hundredths % 100);
    text += L" | " + playName_ + (player_->playing() ? L" " : L" stopped at ") +
            std::to_wstring(hundredths / 100) + (fraction.size() < 2 ? L".0" : L".") + fraction + L" s";
  }
  SetWindowTextW(status_, text.c_str());
}

}  // namespace veltrane::host
