/*
 * Embeds a plug-in's X11 UI in a window of its own and carries messages both ways until the two
 * fall quiet. What the UI writes arrives in Write, which counts it and passes atoms to the
 * plug-in; Settle hands the plug-in's answers back through suil. The constructor and each mouse
 * method end in Settle, so the caller returns to a finished exchange, or gets an exception if
 * there is none.
 */
#include "UiHost.h"

#include <X11/Xlib.h>
#include <lv2/atom/atom.h>

#include <stdexcept>
#include <string>

#include "XTestInput.h"

namespace veltrane::test {

namespace {

std::string PathOf(const LilvNode* fileUri) {
  // A URI that is no file path parses to null and gives an empty string; lilv allocated the text,
  // so lilv_free releases it after the copy.
  char* path = lilv_file_uri_parse(lilv_node_as_uri(fileUri), nullptr);
  std::string result = path != nullptr ? path : "";
  lilv_free(path);
  return result;
}

}  // namespace

UiHost::UiHost(LilvHost& host, TestInstance& plugin)
    : host_(host),
      plugin_(plugin),
      display_(XOpenDisplay(nullptr)),
      mapFeature_{LV2_URID__map, host.map()},
      unmapFeature_{LV2_URID__unmap, host.unmap()} {
  if (display_ == nullptr) throw std::runtime_error("no X display");
  parent_ = XCreateSimpleWindow(display_, DefaultRootWindow(display_), 0, 0, 400, 340, 0, 0,
                                WhitePixel(display_, DefaultScreen(display_)));
  XMapRaised(display_, parent_);
  // The server must know the window before its id goes to a UI that may use its own connection.
  XSync(display_, False);
  // The id itself travels in the pointer, not its address.
  parentFeature_.data = reinterpret_cast<void*>(parent_);
  features_ = {&parentFeature_, &mapFeature_, &unmapFeature_, &idleFeature_, nullptr};

  LilvUIs* uis = lilv_plugin_get_uis(plugin.plugin());
  const LilvUI* ui = uis != nullptr ? lilv_uis_get(uis, lilv_uis_begin(uis)) : nullptr;
  if (ui == nullptr) {
    lilv_uis_free(uis);
    throw std::runtime_error("the plug-in has no UI");
  }
  suil_ = suil_host_new(Write, Index, nullptr, nullptr);
  // Suil hands `this` back as the controller, which is how the static callbacks find their object.
  ui_ = suil_instance_new(suil_, this, LV2_UI__X11UI, lilv_node_as_uri(lilv_plugin_get_uri(plugin.plugin())),
                          lilv_node_as_uri(lilv_ui_get_uri(ui)), LV2_UI__X11UI,
                          PathOf(lilv_ui_get_bundle_uri(ui)).c_str(),
                          PathOf(lilv_ui_get_binary_uri(ui)).c_str(), features_.data());
  // Only now, since `ui` belongs to this collection.
  lilv_uis_free(uis);
  if (ui_ == nullptr) throw std::runtime_error("suil could not instantiate the UI");
  Settle();
}

UiHost::~UiHost() {
  // The UI goes before the suil host and the parent window it lives in.
  if (ui_ != nullptr) suil_instance_free(ui_);
  if (suil_ != nullptr) suil_host_free(suil_);
  XDestroyWindow(display_, parent_);
  XCloseDisplay(display_);
}

void UiHost::Write(SuilController controller, std::uint32_t port, std::uint32_t size, std::uint32_t protocol,
                   const void* buffer) {
  auto* self = static_cast<UiHost*>(controller);
  // Counted under every protocol, so Settle notices writes that are not forwarded too.
  ++self->writes_;
  if (protocol == self->host_.Map(LV2_ATOM__eventTransfer)) self->plugin_.SendAtom(buffer, size);
  (void)port;
}

std::uint32_t UiHost::Index(SuilController controller, const char* symbol) {
  const auto* self = static_cast<UiHost*>(controller);
  LilvNode* node = lilv_new_string(self->host_.world(), symbol);
  const LilvPort* port = lilv_plugin_get_port_by_symbol(self->plugin_.plugin(), node);
  lilv_node_free(node);
  return port != nullptr ? lilv_port_get_index(self->plugin_.plugin(), port) : LV2UI_INVALID_PORT_INDEX;
}

void UiHost::Idle() {
  const auto* idle =
      static_cast<const LV2UI_Idle_Interface*>(suil_instance_extension_data(ui_, LV2_UI__idleInterface));
  if (idle == nullptr || idle->idle(suil_instance_get_handle(ui_)) != 0)
    throw std::runtime_error("UI idle failed");
}

void UiHost::Settle() {
  const std::uint32_t notify = Index(this, "notify");
  const std::uint32_t shift = Index(this, "shift");
  const float shiftValue = plugin_.shift();
  // Format 0 means a plain float.
  suil_instance_port_event(ui_, shift, sizeof shiftValue, 0, &shiftValue);
  for (int round = 0; round < 1000; ++round) {
    const int writes = writes_;
    Idle();
    plugin_.Settle();
    const auto atoms = plugin_.TakeNotifyAtoms();
    for (const auto& atom : atoms) {
      suil_instance_port_event(ui_, notify, static_cast<std::uint32_t>(atom.size()),
                               host_.Map(LV2_ATOM__eventTransfer), atom.data());
    }
    // A quiet round needs one more idle: if the count stays 3 but that idle makes it 4, another
    // round runs to deliver the write.
    if (atoms.empty() && writes == writes_) {
      Idle();
      if (writes == writes_) return;
    }
  }
  throw std::runtime_error("the UI and the plug-in do not settle");
}

void UiHost::MoveTo(POINT at) {
  FakeMove(display_, at);
  Settle();
}

void UiHost::Press(unsigned button, POINT at, bool control) {
  FakePress(display_, button, at, control);
  Settle();
}

void UiHost::Release(unsigned button, POINT at) {
  FakeRelease(display_, button, at);
  Settle();
}

void UiHost::Click(unsigned button, POINT at) {
  FakeClick(display_, button, at);
  Settle();
}

}  // namespace veltrane::test
