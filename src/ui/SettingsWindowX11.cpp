#include "ui/SettingsWindowX11.h"

#include <poll.h>
#include <sys/eventfd.h>
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <stdexcept>

#include "ui/BlockedSigpipe.h"
#include "ui/InstanceScale.h"
#include "ui/LogScaleBox.h"
#include "veltrane/veltrane.h"

SettingsWindowX11::SettingsWindowX11(unsigned long parent, CEffectInstance& instance)
    : instance_(instance),
      parent_(parent),
      view_(std::make_unique<PlotViewX11>(parent, instance.map(), static_cast<PlotViewX11::Listener&>(*this),
                                          PlotViewX11::StatusLine::Without)),
      window_(view_->window()) {
  const BlockedSigpipe quiet;
  xcb_connection_t* c = view_->connection().get();
  auto* atom = xcb_intern_atom_reply(
      c,
      xcb_intern_atom(c, 0, static_cast<std::uint16_t>(std::strlen(VELTRANE_CHANGE_NOTICE)),
                      VELTRANE_CHANGE_NOTICE),
      nullptr);
  if (atom == nullptr) throw std::runtime_error("no atom for the change notice");
  noticeType_ = atom->atom;
  std::free(atom);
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
  const BlockedSigpipe quiet;
  xcb_connection_t* c = view_->connection().get();
  for (; notices_ > 0; --notices_) {
    xcb_client_message_event_t notice = {};
    notice.response_type = XCB_CLIENT_MESSAGE;
    notice.format = 32;
    notice.window = static_cast<xcb_window_t>(parent_);
    notice.type = static_cast<xcb_atom_t>(noticeType_);
    notice.data.data32[0] = static_cast<std::uint32_t>(window_);
    // No event mask: to the client that made the parent, the host.
    xcb_send_event(c, 0, notice.window, XCB_EVENT_MASK_NO_EVENT, reinterpret_cast<const char*>(&notice));
  }
  xcb_flush(c);
}

void SettingsWindowX11::Wait() {
  // The connection may hold events it has read already, which poll would not see.
  if (view_->closed() || view_->EventWaiting()) return;
  pollfd ready[2] = {{xcb_get_file_descriptor(view_->connection().get()), POLLIN, 0}, {wake_, POLLIN, 0}};
  if (poll(ready, 2, -1) > 0 && (ready[1].revents & POLLIN) != 0) {
    std::uint64_t count;
    [[maybe_unused]] const ssize_t read_ = read(wake_, &count, sizeof count);
  }
}
