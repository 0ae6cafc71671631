// The plug-ins' entry points. Nothing thrown gets out to the host: a failed instantiation returns null.
#include <lv2/core/lv2.h>

#include <cstring>
#include <new>

#include "EffectPlugin.h"
#include "Uris.h"

namespace {

using veltrane::lv2::EffectPlugin;

// The handle is the EffectPlugin pointer that Instantiate returned, so casting it straight back is
// valid in every callback below.
EffectPlugin* Of(LV2_Handle instance) { return static_cast<EffectPlugin*>(instance); }

// The channel count is a template argument because the descriptor's function pointer has no place
// for it: each table row names its own instantiation.
template <int kChannels>
LV2_Handle Instantiate(const LV2_Descriptor* /*descriptor*/, double sampleRate, const char* /*bundlePath*/,
                       const LV2_Feature* const* features) {
  try {
    return new EffectPlugin(kChannels, sampleRate, features);
  } catch (...) {
    return nullptr;
  }
}

void ConnectPort(LV2_Handle instance, uint32_t port, void* data) { Of(instance)->ConnectPort(port, data); }

// The callback returns nothing, so a failure can't be reported to the host and must end here.
void Activate(LV2_Handle instance) {
  try {
    Of(instance)->Activate();
  } catch (...) {
    // A stream that could not be set up stays closed and the plug-in outputs silence.
  }
}

void Run(LV2_Handle instance, uint32_t frames) { Of(instance)->Run(frames); }

// Pairs with the new in Instantiate; the handle is dead afterwards.
void Cleanup(LV2_Handle instance) { delete Of(instance); }

// LV2 passes size before data, while EffectPlugin takes data before size; the same swap happens in
// WorkResponse.
LV2_Worker_Status Work(LV2_Handle instance, LV2_Worker_Respond_Function respond,
                       LV2_Worker_Respond_Handle handle, uint32_t size, const void* data) {
  return Of(instance)->Work(respond, handle, data, size);
}

LV2_Worker_Status WorkResponse(LV2_Handle instance, uint32_t size, const void* body) {
  return Of(instance)->TakeReply(body, size);
}

LV2_State_Status Save(LV2_Handle instance, LV2_State_Store_Function store, LV2_State_Handle handle,
                      uint32_t /*flags*/, const LV2_Feature* const* /*features*/) {
  return Of(instance)->Save(store, handle);
}

LV2_State_Status Restore(LV2_Handle instance, LV2_State_Retrieve_Function retrieve, LV2_State_Handle handle,
                         uint32_t /*flags*/, const LV2_Feature* const* /*features*/) {
  return Of(instance)->Restore(retrieve, handle);
}

const void* ExtensionData(const char* uri) {
  // Both tables are static because the host keeps the returned pointers after the call. The null
  // slot means there is no end-of-run callback.
  static const LV2_Worker_Interface worker{Work, WorkResponse, nullptr};
  static const LV2_State_Interface state{Save, Restore};
  if (std::strcmp(uri, LV2_WORKER__interface) == 0) return &worker;
  if (std::strcmp(uri, LV2_STATE__interface) == 0) return &state;
  return nullptr;
}

// Position is the index the host asks for: 0 is mono, 1 is stereo. The null between Run and
// Cleanup means deactivation runs no code here.
const LV2_Descriptor kDescriptors[] = {
    {VELTRANE_LV2_MONO_URI, Instantiate<1>, ConnectPort, Activate, Run, nullptr, Cleanup, ExtensionData},
    {VELTRANE_LV2_STEREO_URI, Instantiate<2>, ConnectPort, Activate, Run, nullptr, Cleanup, ExtensionData},
};

}  // namespace

// A host counts up from 0 until it gets null, so index 2 ends the listing.
extern "C" LV2_SYMBOL_EXPORT const LV2_Descriptor* lv2_descriptor(uint32_t index) {
  return index < std::size(kDescriptors) ? &kDescriptors[index] : nullptr;
}
