/*
 * Puts the module's settings window and a status line into one Win32 top-level window and serves
 * it with a message loop. Build creates everything hidden and Run shows it; from there messages go
 * through Procedure to Handle, which passes changes and saves on to the session and refreshes the
 * status line. Closing destroys the window, WM_DESTROY posts the quit message, and that ends Run.
 * window_ is the shared switch: while it is null, Procedure leaves messages to the default
 * handling and Release has no window to destroy.
 */
#include <windows.h>

#include <exception>
#include <stdexcept>
#include <string>

#include "editor/EditorWindow.h"
#include "platform/Utf16.h"

namespace veltrane::host {

namespace {

// What the settings window posts after every change: WM_COMMAND with this wParam and its own handle.
constexpr WPARAM kChangeNotice = 0x04000000;
// The accelerator table made in Build sends this number and Handle looks for it.
constexpr WORD kSaveCommand = 1;
constexpr UINT_PTR kStatusTimer = 1;
constexpr UINT kStatusMilliseconds = 100;
constexpr wchar_t kClassName[] = L"VeltraneHostEditor";
const std::wstring kBoxTitle = ToUtf16(EditorSession::kBoxTitle);
// No sizing border and no maximize box, so the layout computed once in Build holds. Build also
// derives the frame's size from this style.
constexpr DWORD kStyle = WS_OVERLAPPED | WS_CAPTION | WS_SYSMENU | WS_MINIMIZEBOX;

void RegisterEditorClass(WNDPROC procedure) {
  WNDCLASSEXW windowClass = {};
  windowClass.cbSize = sizeof windowClass;
  windowClass.lpfnWndProc = procedure;
  windowClass.hInstance = GetModuleHandleW(nullptr);
  windowClass.hCursor = LoadCursorW(nullptr, IDC_ARROW);
  windowClass.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_BTNFACE + 1);
  windowClass.lpszClassName = kClassName;
  // A class left registered by an earlier editor in this process serves as well, having the same
  // procedure.
  if (RegisterClassExW(&windowClass) == 0 && GetLastError() != ERROR_CLASS_ALREADY_EXISTS) {
    throw std::runtime_error("cannot register the editor's window class");
  }
}

}  // namespace

class EditorWindowWin final : public EditorWindow {
 public:
  explicit EditorWindowWin(EditorSession& session);
  ~EditorWindowWin() override { Release(); }
  EditorWindowWin(const EditorWindowWin&) = delete;
  EditorWindowWin& operator=(const EditorWindowWin&) = delete;
  void Run() override;

 private:
  static LRESULT CALLBACK Procedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
  LRESULT Handle(UINT message, WPARAM wParam, LPARAM lParam);
  void Build();
  void Release() noexcept;
  void OnClose();
  bool Save();
  void UpdateStatus();

  EditorSession& session_;
  // Null until CreateWindowExW has returned, and again once Run's loop is over.
  HWND window_ = nullptr;
  // Children of window_, destroyed along with it; Release therefore names only the parent.
  HWND settings_ = nullptr;
  HWND status_ = nullptr;
  HACCEL accelerators_ = nullptr;
  // What was thrown while a message was handled, kept until Run can rethrow it.
  std::exception_ptr error_;
};

EditorWindowWin::EditorWindowWin(EditorSession& session) : session_(session) {
  // A half-built window goes at once: the settings window must not outlive the instance's Free.
  try {
    Build();
  } catch (...) {
    // The destructor does not run for an object whose constructor throws.
    Release();
    throw;
  }
}

void EditorWindowWin::Release() noexcept {
  if (window_ != nullptr) DestroyWindow(window_);
  window_ = nullptr;
  if (accelerators_ != nullptr) DestroyAcceleratorTable(accelerators_);
  accelerators_ = nullptr;
}

void EditorWindowWin::Build() {
  RegisterEditorClass(&EditorWindowWin::Procedure);
  const std::wstring title = ToUtf16(session_.Title());
  // The size is provisional, as the settings window's is not known yet. Procedure receives this
  // pointer with WM_NCCREATE.
  window_ = CreateWindowExW(0, kClassName, title.c_str(), kStyle, CW_USEDEFAULT, CW_USEDEFAULT, 400, 300,
                            nullptr, nullptr, GetModuleHandleW(nullptr), this);
  if (window_ == nullptr) throw std::runtime_error("cannot create the editor's window");

  const EffectInstance& instance = session_.instance();
  settings_ = static_cast<HWND>(instance.module().CreateSettingsWindow(window_, instance.get()));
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

  // The client area wanted: a 300 x 200 dialog with a 13 pixel font needs 300 x 221, the status
  // line taking 13 + 2 * 4. AdjustWindowRectEx adds the frame by moving left and top below zero,
  // so the outer size is the difference of the edges.
  RECT frame = {0, 0, width, height + statusHeight};
  AdjustWindowRectEx(&frame, kStyle, FALSE, 0);
  SetWindowPos(window_, nullptr, 0, 0, frame.right - frame.left, frame.bottom - frame.top,
               SWP_NOMOVE | SWP_NOZORDER);

  ACCEL save = {FCONTROL | FVIRTKEY, 'S', kSaveCommand};
  accelerators_ = CreateAcceleratorTableW(&save, 1);
  // Only a playing stream moves the status line on by itself; otherwise it is refreshed after
  // changes and saves.
  if (session_.playing()) SetTimer(window_, kStatusTimer, kStatusMilliseconds, nullptr);
}

void EditorWindowWin::Run() {
  UpdateStatus();  // the player may have started since the window was built
  ShowWindow(settings_, SW_SHOW);
  ShowWindow(window_, SW_SHOW);
  MSG message;
  while (GetMessageW(&message, nullptr, 0, 0) > 0) {
    // Tried before dispatch, so Ctrl+S reaches window_ as a WM_COMMAND even when the settings
    // window has the keyboard.
    if (TranslateAcceleratorW(window_, accelerators_, &message)) continue;
    TranslateMessage(&message);
    DispatchMessageW(&message);
  }
  // The window was destroyed before the quit message came; Release must not destroy it a second
  // time.
  window_ = nullptr;
  if (error_) std::rethrow_exception(error_);
}

LRESULT CALLBACK EditorWindowWin::Procedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_NCCREATE) {
    auto* create = reinterpret_cast<CREATESTRUCTW*>(lParam);
    SetWindowLongPtrW(window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(create->lpCreateParams));
  }
  auto* editor = reinterpret_cast<EditorWindowWin*>(GetWindowLongPtrW(window, GWLP_USERDATA));
  // Messages sent during creation arrive before there is an editor, or before its window_ is set,
  // and Handle needs both.
  if (editor == nullptr || editor->window_ == nullptr) return DefWindowProcW(window, message, wParam, lParam);
  // No exception may leave a window procedure: it ends the window and is rethrown by Run.
  try {
    return editor->Handle(message, wParam, lParam);
  } catch (...) {
    // Stored before the window goes: DestroyWindow comes back through here with WM_DESTROY, which
    // ends the loop in Run.
    editor->error_ = std::current_exception();
    DestroyWindow(window);
    return 0;
  }
}

LRESULT EditorWindowWin::Handle(UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_COMMAND:
      if (wParam == kChangeNotice && reinterpret_cast<HWND>(lParam) == settings_) {
        session_.ChangeNoticed();
        UpdateStatus();
        return 0;
      }
      // An accelerator sets the high word to 1, so wParam is 0x00010001 and only its low word is
      // compared. lParam is 0 for it, while a control would send its handle.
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

// No closes without saving, Cancel stays, and Yes closes only if the save succeeded, so a failed
// one keeps the edits on screen.
void EditorWindowWin::OnClose() {
  if (session_.Unsaved()) {
    const std::wstring question = ToUtf16(session_.CloseQuestion());
    const int answer =
        MessageBoxW(window_, question.c_str(), kBoxTitle.c_str(), MB_YESNOCANCEL | MB_ICONWARNING);
    if (answer == IDCANCEL || (answer == IDYES && !Save())) return;
  }
  DestroyWindow(window_);
}

// On failure the session stays unsaved, so closing asks again.
bool EditorWindowWin::Save() {
  std::string whyNot;
  const bool saved = session_.Save(whyNot);
  if (!saved) MessageBoxW(window_, ToUtf16(whyNot).c_str(), kBoxTitle.c_str(), MB_OK | MB_ICONERROR);
  UpdateStatus();
  return saved;
}

void EditorWindowWin::UpdateStatus() { SetWindowTextW(status_, ToUtf16(session_.StatusLine()).c_str()); }

std::unique_ptr<EditorWindow> EditorWindow::Open(EditorSession& session) {
  return std::make_unique<EditorWindowWin>(session);
}

}  // namespace veltrane::host
