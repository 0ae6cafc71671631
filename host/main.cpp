// veltrane-host: runs audio files through the Veltrane module and reads and writes its presets.
#include <cstdio>
#include <exception>
#include <memory>
#include <string>
#include <vector>

#include "audio_files/FileBatch.h"
#include "command_line/CommandLine.h"
#include "editor/Editor.h"
#include "module/EffectInstance.h"
#include "module/VeltraneModule.h"
#include "output_files/TemporaryFiles.h"
#include "platform/ExecutableDirectory.h"
#include "platform/Utf16.h"
#include "presets/PresetReport.h"
#include "presets/PresetStore.h"

namespace veltrane::host {

namespace {

// Returns a module only when every listed export was found, so the callers here can use its
// function pointers without testing them.
std::unique_ptr<VeltraneModule> LoadModule(bool coherent) {
  const char* fileName = VeltraneModule::DefaultFileName(coherent);
  auto module = std::make_unique<VeltraneModule>(ExecutableDirectory() + fileName);
// Applied to each name in VELTRANE_EXPORTS, this yields a pair of the name as text and whether its
// pointer is set, so an export added to that list is checked without a change here.
#define VELTRANE_EXPORT_FOUND(name) {#name, module->name != nullptr},
  const std::pair<const char*, bool> exports[] = {VELTRANE_EXPORTS(VELTRANE_EXPORT_FOUND)};
#undef VELTRANE_EXPORT_FOUND
  for (const auto& [name, present] : exports) {
    if (!present) throw std::runtime_error(std::string(fileName) + " lacks the export " + name);
  }
  return module;
}

// Opens a stream just to ask for the latency and processes no audio; the figure printed is the one
// given for two channels at 44100 Hz.
int RunInfo(const VeltraneModule& module) {
  PlugInInfoRecord info{};
  info.recordSize = VELTRANE_INFO_RECORD_SIZE;
  if (module.PlugInInfo(&info) != 1) throw std::runtime_error("the module refused PlugInInfo");
  const EffectInstance instance = LoadPresetInstance(module, PresetAddress{});
  StreamFormat format{};
  format.channelCount = 2;
  format.sampleRate = 44100;
  module.OpenStream(instance.get(), &format);
  const std::int32_t latency = module.GetDelay(instance.get(), 0);
  module.CloseStream(instance.get());
  std::printf("name:    %s\n", ToUtf8(info.effectName).c_str());
  std::printf("maker:   %s\n", ToUtf8(info.makerName).c_str());
  // The upper 16 bits are the major number and the lower 16 the minor: 0x00020005 prints as 2.5.
  std::printf("version: %u.%u\n", info.version >> 16, info.version & 0xffffu);
  std::printf("latency: %d samples\n", static_cast<int>(latency));
  return 0;
}

int RunPreset(const VeltraneModule& module, const Options& options) {
  const EffectInstance instance = LoadPresetInstance(module, options.source);
  // A target of kind Defaults stands for no target, so nothing is written then. The values shown
  // below are read from the instance, not back from the saved preset.
  if (options.target.kind != PresetKind::Defaults) {
    SavePresetInstance(instance, options.target);
    std::printf("wrote %s\n", DescribeAddress(options.target).c_str());
  }
  if (options.show) std::fputs(DescribePreset(ReadPresetValues(instance)).c_str(), stdout);
  return 0;
}

int Run(const std::vector<std::string>& arguments) {
  const Options options = ParseCommandLine(arguments);
  // Answered before the module is loaded, so help and version work even where it is absent or
  // incomplete.
  if (options.command == Command::Help || options.command == Command::Version) {
    std::fputs(options.message.c_str(), stdout);
    return 0;
  }
  // Read once: the module loaded and how its streams may be cut follow from the same answer.
  const bool coherent = options.command == Command::Process && ChosenMode(options) == "coherent";
  // Commands other than Process load the module chosen for coherent = false. The pointer lives to
  // the end of Run, so the module outlasts the instances that RunInfo and RunPreset create and
  // destroy within their calls.
  const std::unique_ptr<VeltraneModule> module = LoadModule(coherent);
  switch (options.command) {
    case Command::Info:
      return RunInfo(*module);
    case Command::Process:
      return ProcessFiles(*module, options, coherent);
    case Command::Preset:
      return RunPreset(*module, options);
    case Command::Edit:
      return RunEditor(*module, options);
    // Both have returned above; they are listed so that the switch names each command.
    case Command::Help:
    case Command::Version:
      break;
  }
  return 0;
}

}  // namespace

}  // namespace veltrane::host

int main(int argc, char** argv) {
  // Comes before Run so that the cleanup is in place before a command can begin writing files.
  veltrane::host::InstallTemporaryFileCleanup();
  try {
    return veltrane::host::Run(std::vector<std::string>(argv + 1, argv + argc));
  } catch (const veltrane::host::UsageError& error) {
    // The handler for usage errors stands before the general one, so a mistake on the command line
    // exits with 2 and other exceptions with 1, which lets scripts tell them apart.
    std::fprintf(stderr, "veltrane-host: %s\n", error.what());
    return 2;
  } catch (const std::exception& error) {
    std::fprintf(stderr, "veltrane-host: %s\n", error.what());
    return 1;
  }
}
