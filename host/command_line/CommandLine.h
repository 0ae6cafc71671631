#pragma once

#include <cstdint>
#include <stdexcept>
#include <string>
#include <vector>

namespace veltrane::host {

// A mistake on the command line; its message names the option or argument at fault.
class UsageError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// Help and Version print Options::message and succeed.
enum class Command { Help, Version, Info, Process, Preset, Edit };

// Where a preset lives. Registry keys are below HKEY_CURRENT_USER.
enum class PresetKind { Defaults, XmlFile, IniFile, Registry, Curve };

// A preset as the command line names it: the store it is read from or written to, or a curve.
struct PresetAddress {
  PresetKind kind = PresetKind::Defaults;
  std::string path;                  // XmlFile, IniFile
  std::string section = "Veltrane";  // IniFile
  std::string key;                   // Registry
  std::string curve;                 // Curve: "x1:y1,x2:y2,..." in Hz
  std::string curveFile;             // Curve: the file the text was read from (--curve @FILE), else empty
  bool db = false;                   // Curve: dB axes
};

struct Options {
  Command command = Command::Help;
  std::string message;              // Help, Version: the text to print
  std::vector<std::string> inputs;  // process: one or more audio files
  std::string output;               // process: the output file of a single input (empty with -o)
  std::string outputFolder;         // process -o DIR: each input's output is DIR/<its file name>
  unsigned jobs = 0;                // process -j N: threads for the whole run; 0 = the machine's cores
  std::string container;            // process --format NAME: forces the output container (wav, aiff, ...)
  PresetAddress source;
  PresetAddress target;  // preset: where to write (Defaults when --show); edit: where Ctrl+S saves
  std::string play;      // edit: the audio file streamed in a loop (none when empty)
  std::string record;    // edit: where what is played is written (none when empty)
  bool show = false;
  std::uint32_t blockFrames = 1024;
  bool compensateLatency = true;
  bool sameFormat = false;
  std::string
      mode;  // process --mode: "exact" or "coherent" (the coherent module); empty: the preset file's own
};

// Throws UsageError; std::runtime_error when the file of --curve @FILE cannot be read.
Options ParseCommandLine(const std::vector<std::string>& arguments);

// process's sound: --mode, else the preset file's own, else exact. Throws as PresetFileMode does.
std::string ChosenMode(const Options& options);

}  // namespace veltrane::host
