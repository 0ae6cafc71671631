// The UI's entry points. Nothing thrown gets out to the host: a failed instantiation returns null.
#include <lv2/ui/ui.h>

#include <cstdint>
#include <cstring>

#include "EditorUi.h"
#include "Uris.h"

namespace {

using veltrane::lv2::EditorUi;

// Instantiate hands the host an EditorUi* as void*, so the cast back must name exactly that type.
EditorUi* Of(LV2UI_Handle handle) { return static_cast<EditorUi*>(handle); }

LV2UI_Handle Instantiate(const LV2UI_Descriptor* /*descriptor*/, const char* pluginUri,
                         const char* /*bundlePath*/, LV2UI_Write_Function write, LV2UI_Controller controller,
                         LV2UI_Widget* widget, const LV2_Feature* const* features) {
  // The URI decides the channel count: stereo gives 2, mono 1, and any other 0, which is refused
  // before anything is allocated.
  const int channels = std::strcmp(pluginUri, VELTRANE_LV2_STEREO_URI) == 0 ? 2
                       : std::strcmp(pluginUri, VELTRANE_LV2_MONO_URI) == 0 ? 1
                                                                            : 0;
  if (channels == 0) return nullptr;
  try {
    // The widget is written only once construction has succeeded; it carries the window's number
    // itself, cast to a pointer.
    auto* ui = new EditorUi(channels, write, controller, features);
    *widget = reinterpret_cast<LV2UI_Widget>(static_cast<std::uintptr_t>(ui->window()));
    return ui;
  } catch (...) {
    return nullptr;
  }
}

void Cleanup(LV2UI_Handle handle) { delete Of(handle); }

void PortEvent(LV2UI_Handle handle, uint32_t port, uint32_t size, uint32_t format, const void* buffer) {
  try {
    Of(handle)->PortEvent(port, size, format, buffer);
  } catch (...) {
    // A preset that cannot be shown leaves the one shown.
  }
}

int Idle(LV2UI_Handle handle) {
  try {
    // LV2 takes non-zero as closed, so true from EditorUi becomes 0 and keeps the calls coming.
    return Of(handle)->Idle() ? 0 : 1;
  } catch (...) {
    return 1;  // the UI is to be closed
  }
}

const void* ExtensionData(const char* uri) {
  // Static, since the host uses the returned pointer after this call ends.
  static const LV2UI_Idle_Interface idle{Idle};
  return std::strcmp(uri, LV2_UI__idleInterface) == 0 ? &idle : nullptr;
}

const LV2UI_Descriptor kDescriptor = {VELTRANE_LV2_UI_URI, Instantiate, Cleanup, PortEvent, ExtensionData};

}  // namespace

// Hosts count index up from 0 until they get null, so this announces one UI.
extern "C" LV2_SYMBOL_EXPORT const LV2UI_Descriptor* lv2ui_descriptor(uint32_t index) {
  return index == 0 ? &kDescriptor : nullptr;
}
