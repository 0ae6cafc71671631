/*
 * Plays the host towards the plugin module on an X connection of its own. The constructor makes a
 * parent window and an instance from a preset; Open then has the module put its settings window
 * into that parent. Input goes in as real X events, and the change notices sent to the parent are
 * counted until a test asks for them.
 */
#include "SettingsHost.h"

#include <X11/Xlib.h>
#include <poll.h>

#include <chrono>
#include <cstdint>
#include <stdexcept>

#include "XTestInput.h"
#include "presets/PresetTree.h"
#include "presets/PresetXmlFile.h"
#include "ui/PlotViewX11.h"

namespace veltrane::test {

SettingsHost::SettingsHost(const std::string& presetText) : display_(XOpenDisplay(nullptr)) {
  if (display_ == nullptr) throw std::runtime_error("no X display");
  parent_ =
      XCreateSimpleWindow(display_, DefaultRootWindow(display_), 0, 0, PlotViewX11::kWidth + 20,
                          PlotViewX11::kHeight + 20, 0, 0, WhitePixel(display_, DefaultScreen(display_)));
  XMapRaised(display_, parent_);
  noticeType_ = XInternAtom(display_, VELTRANE_CHANGE_NOTICE, False);
  // The parent must exist on the server before its id is handed to the module.
  XSync(display_, False);
  const host::OwnedXmlTree tree = host::LoadPresetXmlText(presetText, "test preset");
  if (Module().InitializeXml(tree.root(), &instance_) != 1) throw std::runtime_error("no instance");
}

SettingsHost::~SettingsHost() {
  Module().Free(instance_);
  // Zero after Destroy(true), when the window is already gone and destroying it again would be an
  // X error.
  if (parent_ != 0) XDestroyWindow(display_, parent_);
  XCloseDisplay(display_);
}

host::VeltraneModule& SettingsHost::Module() {
  // Loaded once per process and never deleted, so the module stays loaded until the program ends.
  static auto* loaded = new host::VeltraneModule(VELTRANE_MODULE_PATH);
  return *loaded;
}

unsigned long SettingsHost::Open() {
  window_ = reinterpret_cast<std::uintptr_t>(
      Module().CreateSettingsWindow(reinterpret_cast<VeltraneWindow>(std::uintptr_t{parent_}), instance_));
  if (window_ != 0) XMapWindow(display_, window_);
  XSync(display_, False);
  return window_;
}

void SettingsHost::Destroy(bool parent) {
  XDestroyWindow(display_, parent ? std::exchange(parent_, 0) : window_);
  XSync(display_, False);
}

unsigned SettingsHost::Children() const {
  Window root, parent;
  Window* children = nullptr;
  unsigned count = 0;
  XQueryTree(display_, parent_, &root, &parent, &children, &count);
  if (children != nullptr) XFree(children);
  return count;
}

// An id the server knows, but of a pixmap and not a window.
unsigned long SettingsHost::NewPixmap() const { return XCreatePixmap(display_, parent_, 8, 8, 24); }

unsigned long SettingsHost::DestroyedWindow() const {
  const Window gone = XCreateSimpleWindow(display_, parent_, 0, 0, 8, 8, 0, 0, 0);
  XDestroyWindow(display_, gone);
  // Once this returns the server has destroyed the window, so the id no longer names one.
  XSync(display_, False);
  return gone;
}

void SettingsHost::KillWindowsClient() {
  // Makes the server close the connection of whichever client created the window.
  XKillClient(display_, window_);
  XSync(display_, False);
}

std::string SettingsHost::Save() const {
  const host::OwnedXmlTree tree(host::kPresetRootName);
  if (Module().SavePresetXml(tree.root(), instance_) != 1) throw std::runtime_error("not saved");
  return host::PresetXmlText(tree);
}

// Points pass on unchanged as screen pixels; the parent is created at 0, 0 without a border.
void SettingsHost::MoveTo(POINT at) { FakeMove(display_, at); }
void SettingsHost::Press(unsigned button, POINT at, bool control) {
  FakePress(display_, button, at, control);
}
void SettingsHost::Release(unsigned button, POINT at) { FakeRelease(display_, button, at); }
void SettingsHost::Click(unsigned button, POINT at) { FakeClick(display_, button, at); }

void SettingsHost::TakeNotices(int milliseconds) {
  pollfd ready = {ConnectionNumber(display_), POLLIN, 0};
  // Events Xlib has already read no longer wake poll, so its queue is checked first.
  if (XPending(display_) == 0 && poll(&ready, 1, milliseconds) <= 0) return;
  while (XPending(display_) > 0) {
    XEvent event;
    XNextEvent(display_, &event);
    const XClientMessageEvent& message = event.xclient;
    // Counts only notices that reach the parent and name the settings window in their first value.
    if (event.type == ClientMessage && message.window == parent_ && message.message_type == noticeType_ &&
        message.format == 32 && static_cast<unsigned long>(message.data.l[0]) == window_) {
      ++notices_;
    }
  }
}

bool SettingsHost::AwaitNotices(int count) {
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
  while (notices_ < count) {
    const auto left = deadline - std::chrono::steady_clock::now();
    if (left <= std::chrono::steady_clock::duration::zero()) return false;
    // The cast rounds down, so the added 1 keeps a last 0.4 ms from becoming a wait of zero.
    TakeNotices(static_cast<int>(std::chrono::duration_cast<std::chrono::milliseconds>(left).count()) + 1);
  }
  // Extra notices stay for the next call: 3 received and 2 awaited leave 1.
  notices_ -= count;
  return true;
}

int SettingsHost::NoticesSoFar() {
  // Repeats until a round of up to 200 ms brings no new notice; starting from -1 forces the first
  // round. The count is not reduced.
  for (int before = -1; before != notices_;) {
    before = notices_;
    TakeNotices(200);
  }
  return notices_;
}

}  // namespace veltrane::test
