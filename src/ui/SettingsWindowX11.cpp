#include "ui/SettingsWindowX11.h"

#include <X11/Xlib.h>
#include <poll.h>
#include <sys/eventfd.h>
#include <unistd.h>

#include <cstdint>
#include <stdexcept>

#include "ui/LogScaleBox.h"
#include "veltrane/veltrane.h"

SettingsWindowX11::SettingsWindowX11(unsigned long parent, CEffectInstance& instance)
    : instance_(instance),
      parent_(parent),
      view_(
          std::make_unique<PlotViewX11>(parent, instance.map(), static_cast<PlotViewX11::Listener&>(*this))),
      window_(view_->window()) {
  noticeType_ = XInternAtom(view_->connection().display(), VELTRANE_CHANGE_NOTICE, False);
  {
    const auto hold = instance_.HoldPreset();
    Open();
  }
  wake_ = eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK);
  if (wake_ < 0) throw std::runtime_error("no eventfd");
  try {
    thread_ = std::thread([this] { Serve(); });
  } catch (...) {
    close(wake_);
    throw;
  }
}

SettingsWindowX11::~SettingsWindowX11() {
  stop_ = true;
  Wake();
  thread_.join();
  close(wake_);
}

void SettingsWindowX11::PresetLoaded() noexcept {
  reload_ = true;
  Wake();
}

void SettingsWindowX11::Wake() noexcept {
  const std::uint64_t one = 1;
  [[maybe_unused]] const ssize_t written = write(wake_, &one, sizeof one);  // a full counter is awake too
}

void SettingsWindowX11::Serve() {
  while (!stop_ && !view_->closed()) {
    {
      const auto hold = instance_.HoldPreset();
      if (reload_.exchange(false)) Open();
      view_->Idle();
    }
    SendNotices();  // after the edit, so a host that saves on the notice finds it whole
    Wait();
  }
  view_.reset();  // the window, unless it is gone already, and the connection
  ended_ = true;
}

// As the Windows window opens: the box shows the stored scale, the map and the instance take it, a
// curve without points gets its corners, and all of it is drawn.
void SettingsWindowX11::Open() {
  const bool db = ScaleBoxChecked(instance_.Settings().isDB_Scale);
  ApplyScale(instance_, db);
  if (instance_.map().IsEmpty()) instance_.map().AddCornerPoints();
  view_->Reload(db);
}

void SettingsWindowX11::CurveEdited(int notices) { notices_ += notices; }

void SettingsWindowX11::ScaleSwitched(bool db) { ApplyScale(instance_, db); }

void SettingsWindowX11::SendNotices() {
  XConnection& connection = view_->connection();
  Display* display = connection.display();
  connection.CheckClosed();
  for (; notices_ > 0 && !connection.broken(); --notices_) {
    XEvent notice = {};
    notice.xclient.type = ClientMessage;
    notice.xclient.window = parent_;
    notice.xclient.message_type = noticeType_;
    notice.xclient.format = 32;
    notice.xclient.data.l[0] = static_cast<long>(window_);
    // No event mask: to the client that made the parent, the host.
    XSendEvent(display, parent_, False, NoEventMask, &notice);
  }
  notices_ = 0;
  if (!connection.broken()) XFlush(display);
}

void SettingsWindowX11::Wait() {
  Display* display = view_->connection().display();
  view_->connection().CheckClosed();
  // Xlib may hold events it has read already, which poll would not see.
  if (view_->closed() || XPending(display) > 0) return;
  pollfd ready[2] = {{ConnectionNumber(display), POLLIN | POLLRDHUP, 0}, {wake_, POLLIN, 0}};
  if (poll(ready, 2, -1) > 0 && (ready[1].revents & POLLIN) != 0) {
    std::uint64_t count;
    [[maybe_unused]] const ssize_t read_ = read(wake_, &count, sizeof count);
  }
}
