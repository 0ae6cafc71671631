/*
 * Renders a signal through the built module and returns the raw stream. Each call loads the module
 * afresh, makes one instance with or without a preset tree, opens a stream in the signal's own
 * channel count, feeds it fixed-size blocks, then closes the stream before freeing the instance.
 */
#include "ModuleReference.h"

#include <memory>
#include <optional>
#include <stdexcept>

#include "StreamHost.h"
#include "module/VeltraneModule.h"
#include "presets/OwnedXmlTree.h"
#include "presets/PresetXmlFile.h"

namespace veltrane::test {

Channels ModuleOutput(const Channels& signal, const std::string& presetPath, std::uint32_t block,
                      int sampleRate) {
  const host::VeltraneModule module(VELTRANE_MODULE_PATH);
  CEffectInstance* instance = nullptr;
  {
    // The tree is destroyed before the module that added to it.
    std::optional<host::OwnedXmlTree> tree;
    if (!presetPath.empty()) tree.emplace(host::LoadPresetXmlFile(presetPath));
    // An empty path leaves tree unset, so the plain Initialize runs with null arguments instead.
    const int loaded = tree ? module.InitializeXml(tree->root(), &instance)
                            : module.Initialize(nullptr, nullptr, nullptr, &instance);
    if (loaded != 1) throw std::runtime_error("the module does not load " + presetPath);
  }
  TestHost host;
  module.SetStreamCallBack(TestHost::Deliver, &host, instance);
  const StreamFormat format{1, static_cast<std::uint16_t>(signal.size()), sampleRate};
  module.OpenStream(instance, &format);
  Channels out = StreamThrough(module.ProcessStream, instance, host, signal, [block] { return block; });
  module.CloseStream(instance);
  module.Free(instance);
  return out;
}

}  // namespace veltrane::test
