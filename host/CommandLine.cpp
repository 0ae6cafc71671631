/*
 * Turns the argument list into Options, or throws UsageError with words for the user. The first
 * argument sets the command; one pass then stores options and collects positional arguments, and
 * the rules that span several options are checked at the end, so options may come in any order. A
 * source or target whose kind is still Defaults counts as not given, which is how duplicates and
 * missing outputs are noticed.
 */
#include "CommandLine.h"

#include <charconv>
#include <optional>

namespace veltrane::host {

namespace {

// 1048576 frames.
constexpr std::uint32_t kMaxBlockFrames = 1u << 20;

// The suffix must be in lower case: just the text's ASCII capitals are folded, so "Voice.XML" ends
// with ".xml".
bool EndsWith(const std::string& text, const std::string& suffix) {
  if (text.size() < suffix.size()) return false;
  for (std::size_t i = 0; i < suffix.size(); ++i) {
    char c = text[text.size() - suffix.size() + i];
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    if (c != suffix[i]) return false;
  }
  return true;
}

// A preset file's store follows from its name.
PresetAddress FileAddress(const std::string& path) {
  PresetAddress address;
  address.path = path;
  if (EndsWith(path, ".xml")) {
    address.kind = PresetKind::XmlFile;
  } else if (EndsWith(path, ".ini")) {
    address.kind = PresetKind::IniFile;
  } else {
    throw UsageError(path + ": a preset file name ends in .xml or .ini");
  }
  return address;
}

// Takes plain decimal digits and nothing else. "1024x" stops short of the end, "-5" does not parse
// and a number too large for 32 bits gives an error code, so all three are refused, as is 0.
std::uint32_t ParseBlockFrames(const std::string& text) {
  std::uint32_t value = 0;
  const char* end = text.data() + text.size();
  auto [ptr, ec] = std::from_chars(text.data(), end, value);
  if (ec != std::errc() || ptr != end || value == 0 || value > kMaxBlockFrames) {
    throw UsageError("--block: '" + text + "' is not a frame count from 1 to " +
                     std::to_string(kMaxBlockFrames));
  }
  return value;
}

// Good for one Parse call. It holds a reference to the arguments, which must outlive it.
class Parser {
 public:
  explicit Parser(const std::vector<std::string>& arguments) : arguments_(arguments) {}

  Options Parse() {
    if (arguments_.empty()) throw UsageError("no command given (see veltrane-host --help)");
    const std::string& command = arguments_[0];
    // Help wins at once: whatever follows it is not looked at, and the message carries the text.
    if (command == "--help" || command == "-h" || command == "help") {
      options_.message = UsageText();
      return options_;
    }
    if (command == "info") {
      options_.command = Command::Info;
    } else if (command == "process") {
      options_.command = Command::Process;
    } else if (command == "preset") {
      options_.command = Command::Preset;
    } else if (command == "edit") {
      options_.command = Command::Edit;
    } else {
      throw UsageError("unknown command '" + command + "' (see veltrane-host --help)");
    }
    std::vector<std::string> positional;
    // No step in the loop header, because an option that takes a value moves next_ on by itself,
    // through Value.
    for (next_ = 1; next_ < arguments_.size();) {
      const std::string& argument = arguments_[next_++];
      // A lone "-" counts as positional.
      if (argument.size() > 1 && argument[0] == '-') {
        ParseOption(argument);
      } else {
        positional.push_back(argument);
      }
    }
    // Comes before Check, since a positional preset file sets the source that Check looks at.
    TakePositional(positional);
    Check();
    return options_;
  }

 private:
  // Takes the next argument as it stands, even one that starts with a dash, and moves past it so
  // that the loop in Parse does not see it again.
  const std::string& Value(const std::string& option) {
    if (next_ >= arguments_.size()) throw UsageError(option + " needs a value");
    return arguments_[next_++];
  }

  // Refuses a second source instead of letting the later one win. A positional preset file comes
  // through here too, so "preset a.xml --ini b.ini" fails.
  void SetSource(const std::string& option, PresetAddress address) {
    if (options_.source.kind != PresetKind::Defaults) {
      throw UsageError(option + ": give only one of --preset, --ini, --registry, --curve");
    }
    options_.source = std::move(address);
  }

  // Shared by --out and --out-registry, which therefore exclude each other.
  void SetTarget(const std::string& option, PresetAddress address) {
    if (options_.target.kind != PresetKind::Defaults) throw UsageError(option + ": give only one output");
    options_.target = std::move(address);
  }

  // For an option that belongs to two commands; the shorter overload passes the same command
  // twice.
  void RequireCommand(const std::string& option, Command command, Command orCommand) {
    if (options_.command != command && options_.command != orCommand) {
      throw UsageError(option + " is not an option of '" + arguments_[0] + "'");
    }
  }
  void RequireCommand(const std::string& option, Command command) {
    RequireCommand(option, command, command);
  }

  void ParseOption(const std::string& option) {
    // info takes no options, so even a known one is refused here.
    if (options_.command == Command::Info) throw UsageError("unknown option " + option + " for 'info'");
    if (option == "--preset") {
      PresetAddress address = FileAddress(Value(option));
      // FileAddress accepts .ini names as well, so the kind has to be checked again.
      if (address.kind != PresetKind::XmlFile) throw UsageError("--preset takes an .xml file; use --ini");
      SetSource(option, address);
    } else if (option == "--ini") {
      PresetAddress address;
      address.kind = PresetKind::IniFile;
      // Any file name will do here, as the option already says what the file is; a positional
      // preset has to show it by its ending.
      address.path = Value(option);
      SetSource(option, address);
    } else if (option == "--registry") {
      PresetAddress address;
      address.kind = PresetKind::Registry;
      address.key = Value(option);
      SetSource(option, address);
    } else if (option == "--curve") {
      PresetAddress address;
      address.kind = PresetKind::Curve;
      address.curve = Value(option);
      SetSource(option, address);
    } else if (option == "--section") {
      // Kept aside until Check: the .ini file it belongs to may come later on the line, and may be
      // the source, the target or both.
      section_ = Value(option);
    } else if (option == "--db") {
      db_ = true;
    } else if (option == "--block") {
      RequireCommand(option, Command::Process);
      options_.blockFrames = ParseBlockFrames(Value(option));
    } else if (option == "--no-latency-compensation") {
      RequireCommand(option, Command::Process);
      options_.compensateLatency = false;
    } else if (option == "--same-format") {
      RequireCommand(option, Command::Process);
      options_.sameFormat = true;
    } else if (option == "--out") {
      RequireCommand(option, Command::Preset, Command::Edit);
      // The ending picks the kind of file, so --out with an .ini name can take --section.
      SetTarget(option, FileAddress(Value(option)));
    } else if (option == "--out-registry") {
      RequireCommand(option, Command::Preset);
      PresetAddress address;
      address.kind = PresetKind::Registry;
      address.key = Value(option);
      SetTarget(option, address);
    } else if (option == "--show") {
      RequireCommand(option, Command::Preset);
      options_.show = true;
    } else if (option == "--play") {
      RequireCommand(option, Command::Edit);
      options_.play = Value(option);
    } else if (option == "--record") {
      RequireCommand(option, Command::Edit);
      options_.record = Value(option);
    } else {
      throw UsageError("unknown option " + option + " (see veltrane-host --help)");
    }
  }

  void TakePositional(const std::vector<std::string>& positional) {
    if (options_.command == Command::Process) {
      // Both places are taken by sound files, so process gets its preset through an option.
      if (positional.size() != 2) throw UsageError("process needs an input and an output file");
      options_.inputs = {positional[0]};
      options_.output = positional[1];
    } else if (options_.command == Command::Preset || options_.command == Command::Edit) {
      if (positional.size() > 1)
        throw UsageError(arguments_[0] + " takes at most one preset file, got '" + positional[1] + "'");
      if (positional.size() == 1) SetSource(positional[0], FileAddress(positional[0]));
    } else if (!positional.empty()) {
      throw UsageError("unexpected argument '" + positional[0] + "'");
    }
  }

  // Runs after all arguments are in, because these rules depend on which source and target were
  // chosen in the end.
  void Check() {
    if (db_) {
      if (options_.source.kind != PresetKind::Curve) throw UsageError("--db goes with --curve");
      options_.source.db = true;
    }
    const bool sectionUsed =
        options_.source.kind == PresetKind::IniFile || options_.target.kind == PresetKind::IniFile;
    // The optional tells a --section that was not given from one given with an empty name, which
    // is an error.
    if (section_) {
      if (!sectionUsed) throw UsageError("--section goes with an .ini preset");
      if (section_->empty()) throw UsageError("--section needs a name");
      // One section name serves both ends: with an .ini source and an .ini target, it is read from
      // and written to under the same name.
      if (options_.source.kind == PresetKind::IniFile) options_.source.section = *section_;
      if (options_.target.kind == PresetKind::IniFile) options_.target.section = *section_;
    }
    for (const PresetAddress* address : {&options_.source, &options_.target}) {
      if (address->kind == PresetKind::Registry && address->key.empty()) {
        throw UsageError("--registry needs a key name");
      }
    }
    if (options_.command == Command::Preset) {
      const bool hasTarget = options_.target.kind != PresetKind::Defaults;
      // Equal means both or neither. With --out and --show the two are true, with none of the
      // outputs both are false, and either way the command is refused.
      if (hasTarget == options_.show) throw UsageError("preset needs either --out, --out-registry or --show");
    }
    // Last, because CheckEdit may copy the source into the target, and by now the source has its
    // section.
    if (options_.command == Command::Edit) CheckEdit();
  }

  void CheckEdit() {
    if (!options_.record.empty() && options_.play.empty()) throw UsageError("--record goes with --play");
    // An output was named, so where the preset came from does not matter.
    if (options_.target.kind != PresetKind::Defaults) return;
    // Without --out, Ctrl+S saves where the preset came from; a curve or the defaults have no such place.
    if (options_.source.kind == PresetKind::Curve || options_.source.kind == PresetKind::Defaults) {
      throw UsageError("edit needs --out FILE.xml|FILE.ini to save a preset that is not a file");
    }
    // Copies the whole address, section or key included, so that saving goes back to the very
    // place that was read.
    options_.target = options_.source;
  }

  const std::vector<std::string>& arguments_;
  std::size_t next_ = 0;
  Options options_;
  std::optional<std::string> section_;
  bool db_ = false;
};

}  // namespace

Options ParseCommandLine(const std::vector<std::string>& arguments) { return Parser(arguments).Parse(); }

// The adjacent literals join into one static string, which the caller must not free.
const char* UsageText() {
  return "usage:\n"
         "  veltrane-host info\n"
         "  veltrane-host process IN OUT [PRESET] [--block N] [--no-latency-compensation] [--same-format]\n"
         "  veltrane-host preset [PRESET] (--out FILE.xml|FILE.ini [--section S] | --out-registry KEY | "
         "--show)\n"
         "  veltrane-host preset FILE.xml|FILE.ini --show\n"
         "  veltrane-host edit [PRESET] [--out FILE.xml|FILE.ini] [--play IN [--record OUT]]   (Windows "
         "build)\n"
         "\n"
         "PRESET is one of:\n"
         "  --preset FILE.xml            a preset file in Veltrane's XML format\n"
         "  --ini FILE [--section S]     an INI file section (default section Veltrane; Windows build)\n"
         "  --registry KEY               a registry key below HKEY_CURRENT_USER (Windows build)\n"
         "  --curve \"x1:y1,x2:y2,...\"    a curve from input to output frequency, in Hz\n"
         "  --db                         with --curve: keep the curve on dB axes (20*log10 of Hz)\n"
         "Without a preset the default curve applies (every frequency stays where it is).\n"
         "\n"
         "process reads WAV or AIFF (1 to 8 channels) and writes 32-bit float WAV (or the input's\n"
         "format with --same-format), aligned with the input unless --no-latency-compensation.\n"
         "--block N sets the frames per ProcessStream call (default 1024).\n"
         "\n"
         "edit opens the settings window; Ctrl+S saves to --out, or to the preset's own file. --play\n"
         "streams IN in a loop through the edited instance to the default audio output; --record writes\n"
         "what is played (the raw stream, 3072 frames behind) to OUT, also without an output device.\n";
}

}  // namespace veltrane::host
