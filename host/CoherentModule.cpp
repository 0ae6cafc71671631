/*
 * Builds a module table from the effect's linked export functions and swaps in a wrapper for
 * OpenStream. The wrapper puts the instance's stream into the coherent sound, so callers use the
 * table like any other module.
 */
#include "CoherentModule.h"

#include "plugin/CEffectInstance.h"

namespace veltrane::host {

namespace {

int32_t VELTRANE_CALL OpenCoherentStream(CEffectInstance* instance, const StreamFormat* format) {
  const int32_t result = ::OpenStream(instance, format);
  // Done at every open, whatever the result, which goes back to the caller unchanged.
  if (instance != nullptr) instance->stream.SetSoundMode(dsp::SoundMode::coherent);
  return result;
}

}  // namespace

std::unique_ptr<VeltraneModule> CoherentModule() {
  auto module = std::make_unique<VeltraneModule>(VeltraneModule::Linked{});
  // Every export but the settings window's, which lives with the editor.
  module->PlugInInfo = &::PlugInInfo;
  module->Initialize = &::Initialize;
  module->InitializeXml = &::InitializeXml;
  module->LoadPreset = &::LoadPreset;
  module->SavePreset = &::SavePreset;
  module->SavePresetXml = &::SavePresetXml;
  module->CopySettings = &::CopySettings;
  module->Free = &::Free;
  module->OpenStream = &OpenCoherentStream;
  module->SetStreamCallBack = &::SetStreamCallBack;
  module->ProcessStream = &::ProcessStream;
  module->GetDelay = &::GetDelay;
  module->CloseStream = &::CloseStream;
  return module;
}

}  // namespace veltrane::host
