#include <X11/Xlib.h>
// Xlib first of the X headers: the others build on its types.
#include <X11/Xutil.h>
#include <X11/keysym.h>
#include <poll.h>

#include <chrono>
#include <cmath>
#include <cstdlib>
#include <exception>
#include <stdexcept>
#include <string>

#include "command_line/CommandLine.h"
#include "editor/EditorWindow.h"
#include "editor/HostWindowX11.h"
#include "editor/MessageBoxX11.h"

namespace veltrane::host {

namespace {

constexpr auto kStatusPeriod = std::chrono::milliseconds(100);
constexpr int kStatusMargin = 4;

// The modifiers that do not change what Ctrl+S means: Caps Lock and Num Lock (Mod2 on every common
// keyboard map).
constexpr unsigned kIgnoredModifiers[] = {0, LockMask, Mod2Mask, LockMask | Mod2Mask};

Display* OpenDisplay() {
  // The module serves its settings window on a thread and a connection of its own.
  XInitThreads();
  Display* display = XOpenDisplay(nullptr);
  if (display != nullptr) return display;
  const char* name = std::getenv("DISPLAY");
  if (name == nullptr || *name == '\0') {
    throw UsageError("edit opens a window, and no X display is set (DISPLAY is empty)");
  }
  throw UsageError(std::string("edit opens a window, and the X display ") + name + " cannot be opened");
}

}  // namespace

class EditorWindowX11 final : public EditorWindow {
 public:
  explicit EditorWindowX11(EditorSession& session);
  ~EditorWindowX11() override { Release(); }
  EditorWindowX11(const EditorWindowX11&) = delete;
  EditorWindowX11& operator=(const EditorWindowX11&) = delete;
  void Run() override;

 private:
  enum class Asking { Nothing, BeforeClosing, AfterFailedSave };

  void Build();
  void Release() noexcept;
  void Handle(const XEvent& event);
  void Answered(int answer);
  void OnClose();
  bool Save();
  void UpdateStatus();
  void DrawStatus();

  EditorSession& session_;
  Display* display_;
  Window window_ = 0;
  Window settings_ = 0;
  Window status_ = 0;
  Atom changeNotice_ = 0;
  int width_ = 0;
  int statusHeight_ = 0;
  std::string statusText_;
  x11::Surface statusSurface_{nullptr, cairo_surface_destroy};
  std::unique_ptr<MessageBoxX11> box_;
  Asking asking_ = Asking::Nothing;
  bool closed_ = false;
};

EditorWindowX11::EditorWindowX11(EditorSession& session) : session_(session), display_(OpenDisplay()) {
  // A half-built window goes at once: the settings window must not outlive the instance's Free.
  try {
    Build();
  } catch (...) {
    Release();
    throw;
  }
}

void EditorWindowX11::Release() noexcept {
  if (display_ == nullptr) return;
  box_.reset();
  statusSurface_.reset();
  // The settings window before the instance's Free, which waits for the module's thread.
  if (settings_ != 0) XDestroyWindow(display_, settings_);
  if (window_ != 0) XDestroyWindow(display_, window_);
  XSync(display_, False);
  XCloseDisplay(display_);
  display_ = nullptr;
}

void EditorWindowX11::Build() {
  const Window root = DefaultRootWindow(display_);
  window_ = x11::MakeWindow(display_, root, 0, 0, 400, 300);
  x11::NameWindow(display_, window_, session_.Title());
  x11::ClassifyWindow(display_, window_, "VeltraneHostEditor");
  changeNotice_ = XInternAtom(display_, VELTRANE_CHANGE_NOTICE, False);
  XSync(display_, False);  // the parent exists on the server before the module's connection uses it

  const EffectInstance& instance = session_.instance();
  settings_ = static_cast<Window>(reinterpret_cast<std::uintptr_t>(
      instance.module().CreateSettingsWindow(reinterpret_cast<VeltraneWindow>(window_), instance.get())));
  if (settings_ == 0) throw std::runtime_error("the module made no settings window");
  Window settingsRoot;
  int x = 0, y = 0;
  unsigned width = 0, height = 0, border = 0, depth = 0;
  if (XGetGeometry(display_, settings_, &settingsRoot, &x, &y, &width, &height, &border, &depth) == 0) {
    throw std::runtime_error("the module's settings window is not a window");
  }
  XMoveWindow(display_, settings_, 0, 0);
  width_ = static_cast<int>(width + 2 * border);
  const int settingsHeight = static_cast<int>(height + 2 * border);

  // The status line one line of the dialog's font high, below the settings window.
  statusHeight_ = x11::LineHeight(x11::TextContext(nullptr).get()) + 2 * kStatusMargin;
  status_ = x11::MakeWindow(display_, window_, 0, settingsHeight, width_, statusHeight_);
  x11::ClassifyWindow(display_, status_, "VeltraneHostStatus");
  XSelectInput(display_, status_, ExposureMask);
  statusSurface_ = x11::WindowSurface(display_, status_, width_, statusHeight_);

  XResizeWindow(display_, window_, static_cast<unsigned>(width_),
                static_cast<unsigned>(settingsHeight + statusHeight_));
  x11::FixTopLevel(display_, window_, width_, settingsHeight + statusHeight_);
  XSelectInput(display_, window_, KeyPressMask | FocusChangeMask | StructureNotifyMask);
  // Ctrl+S is the host's wherever the keyboard is in its window, as an accelerator is.
  const KeyCode s = XKeysymToKeycode(display_, XK_s);
  for (const unsigned ignored : kIgnoredModifiers) {
    XGrabKey(display_, s, ControlMask | ignored, window_, True, GrabModeAsync, GrabModeAsync);
  }
}

void EditorWindowX11::Run() {
  UpdateStatus();  // the player may have started since the window was built
  XMapWindow(display_, settings_);
  XMapWindow(display_, status_);
  XMapWindow(display_, window_);
  XFlush(display_);
  const int connection = ConnectionNumber(display_);
  auto nextStatus = std::chrono::steady_clock::now() + kStatusPeriod;
  while (!closed_) {
    while (!closed_ && XPending(display_) > 0) {
      XEvent event;
      XNextEvent(display_, &event);
      Handle(event);
    }
    if (closed_) break;
    int timeout = -1;
    if (session_.playing()) {
      const auto now = std::chrono::steady_clock::now();
      if (now >= nextStatus) {
        UpdateStatus();
        nextStatus = now + kStatusPeriod;
      }
      timeout = static_cast<int>(
          std::chrono::ceil<std::chrono::milliseconds>(nextStatus - std::chrono::steady_clock::now())
              .count());
    }
    XFlush(display_);
    pollfd waiting = {connection, POLLIN, 0};
    poll(&waiting, 1, timeout);
  }
}

void EditorWindowX11::Handle(const XEvent& event) {
  // Whatever the settings window reports counts, also while a box asks.
  if (event.type == ClientMessage && event.xclient.message_type == changeNotice_ &&
      event.xclient.format == 32 && static_cast<Window>(event.xclient.data.l[0]) == settings_) {
    session_.ChangeNoticed();
    UpdateStatus();
    return;
  }
  if (event.type == Expose && event.xexpose.window == status_) {
    if (event.xexpose.count == 0) DrawStatus();
    return;
  }
  if (event.type == DestroyNotify && event.xdestroywindow.window == window_) {
    // Destroyed by another client: it took the settings window and the status line with it.
    window_ = settings_ = status_ = 0;
    closed_ = true;
    return;
  }
  if (box_ != nullptr) {
    // The box is modal: the frame's own keys and its closing wait for the answer.
    if (const std::optional<int> answer = box_->Handle(event)) Answered(*answer);
    return;
  }
  if (x11::IsCloseRequest(display_, event) && event.xclient.window == window_) {
    OnClose();
    return;
  }
  switch (event.type) {
    case KeyPress: {
      XKeyEvent key = event.xkey;
      if ((key.state & ControlMask) != 0 && XLookupKeysym(&key, 0) == XK_s) Save();
      break;
    }
    case FocusIn:
      // The keyboard belongs to the settings window: its Log scale box answers the space bar.
      if (event.xfocus.window == window_ && event.xfocus.detail != NotifyInferior &&
          event.xfocus.mode == NotifyNormal) {
        XSetInputFocus(display_, settings_, RevertToParent, CurrentTime);
      }
      break;
    default:
      break;
  }
}

void EditorWindowX11::Answered(int answer) {
  const Asking asked = asking_;
  box_.reset();
  asking_ = Asking::Nothing;
  // Yes (0) saves and closes, No (1) closes, Cancel (2) stays; a failed save stays as well.
  if (asked == Asking::BeforeClosing && (answer == 1 || (answer == 0 && Save()))) closed_ = true;
}

void EditorWindowX11::OnClose() {
  if (!session_.Unsaved()) {
    closed_ = true;
    return;
  }
  box_ = std::make_unique<MessageBoxX11>(display_, window_, session_.CloseQuestion(),
                                         std::vector<std::string>{"Yes", "No", "Cancel"}, 2);
  asking_ = Asking::BeforeClosing;
}

bool EditorWindowX11::Save() {
  std::string whyNot;
  const bool saved = session_.Save(whyNot);
  UpdateStatus();
  if (!saved) {
    box_ = std::make_unique<MessageBoxX11>(display_, window_, whyNot, std::vector<std::string>{"OK"}, 0);
    asking_ = Asking::AfterFailedSave;
  }
  return saved;
}

void EditorWindowX11::UpdateStatus() {
  std::string text = session_.StatusLine();
  if (text == statusText_) return;
  statusText_ = std::move(text);
  // Named with its text, as a static control is, for whoever reads the window rather than its pixels.
  x11::NameWindow(display_, status_, statusText_);
  DrawStatus();
}

void EditorWindowX11::DrawStatus() {
  x11::DrawPanel(statusSurface_.get(), kStatusMargin, width_, statusText_);
}

std::unique_ptr<EditorWindow> EditorWindow::Open(EditorSession& session) {
  return std::make_unique<EditorWindowX11>(session);
}

}  // namespace veltrane::host
