/*
 * Turns the argument list into an Options, or throws a UsageError that names the argument at
 * fault. Two tables drive it: kCommands holds the commands and kOptions the options with a mask of
 * the commands that take them, and the help text is built from the same rows. ParseCommandLine
 * looks at the first argument and hands the rest to a CommandParser, which registers that
 * command's rows with CLI11. Parse then works in a fixed order: help, unknown arguments, repeats,
 * option values, file names, rules between options, and last the file of --curve @FILE. Later
 * steps rely on what earlier ones have refused or stored.
 */
#include "command_line/CommandLine.h"

#include <CLI/CLI.hpp>
#include <algorithm>
#include <charconv>
#include <map>
#include <optional>

#include "output_files/FileNameKey.h"
#include "output_files/OutputFormat.h"
#include "platform/AsciiCase.h"
#include "presets/CurveFile.h"
#include "presets/PresetXmlFile.h"

namespace veltrane::host {

namespace {

// 1 << 20 is 1048576; the help text of --block spells the number out, so the two change together.
constexpr std::uint32_t kMaxBlockFrames = 1u << 20;
// The help text of --jobs repeats this limit.
constexpr std::uint32_t kMaxJobs = 1024;

// The commands an option belongs to.
enum CommandBits : unsigned {
  kInfo = 1,
  kProcess = 2,
  kPreset = 4,
  kEdit = 8,
  // 2 | 4 | 8 = 14, the commands that take a preset. info has bit 1, so CommandHelp prints no
  // PRESET list for it.
  kWithPreset = kProcess | kPreset | kEdit,
};

// One row per command. bit is matched against OptionEntry::commands, both when options are
// registered and when help is printed.
struct CommandEntry {
  const char* name;
  Command command;
  unsigned bit;
  const char* usage;  // one line per form, each after "veltrane-host "
  const char* about;
};

// The rows live as long as the program: FindCommand returns pointers into this table and
// CommandParser keeps a reference to its row. Their order is the order in the global help.
const CommandEntry kCommands[] = {
    {"info", Command::Info, kInfo, "info\n", "Prints the module's name, maker, version and latency.\n"},
    {"process", Command::Process, kProcess,
     "process IN OUT [PRESET] [OPTIONS]\n"
     "process IN... -o DIR [PRESET] [OPTIONS]\n",
     "Runs audio files (1 to 8 channels) through the effect and writes each in the container its output's\n"
     "name (or --format) says: WAV, RF64, W64, AIFF, FLAC, CAF, AU or Ogg, in 32-bit float (or the input's\n"
     "encoding with --same-format), aligned with the input unless --no-latency-compensation.\n"},
    {"preset", Command::Preset, kPreset,
     "preset [PRESET] --out FILE.xml|FILE.ini [--section S] [--show]\n"
     "preset [PRESET] --out-registry KEY [--show]   (Windows build)\n"
     "preset FILE.xml|FILE.ini --show\n",
     "Writes the preset to a file or a registry key, or prints its values and its points in Hz with\n"
     "--show; given both, it writes first. PRESET may also be a FILE.xml or FILE.ini on its own.\n"},
    {"edit", Command::Edit, kEdit, "edit [PRESET] [--out FILE.xml|FILE.ini] [--play IN [--record OUT]]\n",
     "Opens the settings window; Ctrl+S saves to --out, or to the preset's own file. --play streams IN in\n"
     "a loop through the edited instance to the default audio output; --record writes what is played (the\n"
     "raw stream, 3072 frames behind) to OUT, also without an output device. PRESET may also be a\n"
     "FILE.xml or FILE.ini on its own.\n"},
};

// Each option by what it does, whatever its names: Take handles every one (the compiler checks the
// switch), so an option renamed in the table still works.
enum class OptionId {
  Preset,
  Ini,
  Section,
  Registry,
  Curve,
  Db,
  OutputFolder,
  Jobs,
  Format,
  Block,
  NoLatencyCompensation,
  SameFormat,
  Mode,
  Out,
  OutRegistry,
  Show,
  Play,
  Record,
  Help,
};

// A null value makes the option a flag: it is registered with add_flag, may not be given a value,
// and is listed without one in the help.
struct OptionEntry {
  OptionId id;
  const char* names;  // as CLI11 takes them
  const char* value;  // the value's name in the help; nullptr for a flag
  unsigned commands;
  bool presetSource;  // listed under PRESET
  const char* help;
};

// Within one command, ids and names must be unique, since Given stops at the first row with its id
// and CLI11 refuses a name added twice. --out may appear twice because one row belongs to preset
// and the other to edit, each with its own help text.
const OptionEntry kOptions[] = {
    {OptionId::Preset, "--preset", "FILE.xml", kWithPreset, true, "a preset file in Veltrane's XML format"},
    {OptionId::Ini, "--ini", "FILE", kWithPreset, true, "a section of an INI file (Windows build)"},
    {OptionId::Section, "--section", "S", kWithPreset, true,
     "the section of --ini or --out FILE.ini (default Veltrane)"},
    {OptionId::Registry, "--registry", "KEY", kWithPreset, true,
     "a registry key below HKEY_CURRENT_USER (Windows build)"},
    {OptionId::Curve, "--curve", "CURVE", kWithPreset, true,
     "\"x1:y1,x2:y2,...\", input to output frequency in Hz; @FILE reads it from FILE"},
    {OptionId::Db, "--db", nullptr, kWithPreset, true,
     "with --curve: keep the curve on dB axes (20*log10 of Hz)"},
    {OptionId::OutputFolder, "-o,--output-folder", "DIR", kProcess, false,
     "writes each input to DIR under its own file name"},
    {OptionId::Jobs, "-j,--jobs", "N", kProcess, false,
     "threads for the whole run, 1 to 1024 (default: one per core)"},
    {OptionId::Format, "--format", "NAME", kProcess, false, "the output container (wav, aiff, ...)"},
    {OptionId::Block, "--block", "N", kProcess, false,
     "frames per ProcessStream call, 1 to 1048576 (default 1024)"},
    {OptionId::NoLatencyCompensation, "--no-latency-compensation", nullptr, kProcess, false,
     "writes the raw stream, 3072 frames behind"},
    {OptionId::SameFormat, "--same-format", nullptr, kProcess, false,
     "writes the input's own format, clipped at full scale"},
    {OptionId::Mode, "--mode", "exact|coherent", kProcess, false,
     "the sound: exact keeps each bin's phase; coherent keeps tones clean (default: the preset file's, or "
     "exact)"},
    {OptionId::Out, "--out", "FILE.xml|FILE.ini", kPreset, false, "writes the preset to the file"},
    {OptionId::OutRegistry, "--out-registry", "KEY", kPreset, false,
     "writes it to a key below HKEY_CURRENT_USER (Windows build)"},
    {OptionId::Show, "--show", nullptr, kPreset, false, "prints the preset's values and its points in Hz"},
    {OptionId::Out, "--out", "FILE.xml|FILE.ini", kEdit, false,
     "where Ctrl+S saves (default: the preset's own file)"},
    {OptionId::Play, "--play", "IN", kEdit, false, "streams IN in a loop to the default audio output"},
    {OptionId::Record, "--record", "OUT", kEdit, false, "with --play: writes what is played to OUT"},
    {OptionId::Help, "-h,--help", nullptr, kInfo | kWithPreset, false, "prints this help"},
};

constexpr const char* kOnce = "Each option may be given once.\n";

// "-o, --output-folder" in the help, "-o/--output-folder" in messages.
std::string Names(const OptionEntry& entry, const char* separator) {
  std::string names = entry.names;
  const std::size_t comma = names.find(',');
  // Replaces the first comma alone, so an entry has at most two names.
  if (comma != std::string::npos) names.replace(comma, 1, separator);
  return names;
}

bool HasName(const OptionEntry& entry, const std::string& name) {
  // The added commas make only whole names match: ",--out," is not found in ",--out-registry,",
  // while ",-o," is found in ",-o,--output-folder,".
  const std::string names = std::string(",") + entry.names + ",";
  return names.find("," + name + ",") != std::string::npos;
}

// Puts first before the first line and rest before the following ones. Each line of the result
// ends in a newline, whether or not the last line of the input had one; empty input gives empty
// text.
std::string Indented(const char* lines, const char* first, const char* rest) {
  std::string text;
  const char* prefix = first;
  for (const char* line = lines; *line != '\0';) {
    const char* end = line;
    while (*end != '\n' && *end != '\0') ++end;
    text += std::string(prefix) + std::string(line, end) + "\n";
    prefix = rest;
    // Steps past a newline, but stays on the terminator so that the loop ends there.
    line = *end == '\n' ? end + 1 : end;
  }
  return text;
}

// Builds all labels first, because the column of the help texts depends on the longest. In the
// PRESET list that is "--preset FILE.xml" with 17 characters, so "--db" is followed by 17 + 2 - 4
// = 15 spaces.
std::string OptionLines(const CommandEntry& command, bool presetSource) {
  std::vector<std::pair<std::string, const char*>> rows;
  for (const OptionEntry& entry : kOptions) {
    if ((entry.commands & command.bit) == 0 || entry.presetSource != presetSource) continue;
    rows.emplace_back(Names(entry, ", ") + (entry.value != nullptr ? std::string(" ") + entry.value : ""),
                      entry.help);
  }
  // Being the maximum of the label sizes, width keeps width + 2 - label.size() at 2 or more, so
  // the unsigned subtraction cannot wrap.
  std::size_t width = 0;
  for (const auto& row : rows) width = std::max(width, row.first.size());
  std::string text;
  for (const auto& [label, help] : rows)
    text += "  " + label + std::string(width + 2 - label.size(), ' ') + help + "\n";
  return text;
}

std::string CommandHelp(const CommandEntry& command) {
  std::string text =
      Indented(command.usage, "usage: veltrane-host ", "       veltrane-host ") + "\n" + command.about;
  if ((command.bit & kWithPreset) != 0) {
    text +=
        "\nPRESET, one of (without one, every frequency stays where it is):\n" + OptionLines(command, true);
  }
  return text + "\noptions:\n" + OptionLines(command, false) + "\n" + kOnce;
}

std::string GlobalHelp() {
  std::string text = "usage:\n";
  for (const CommandEntry& command : kCommands)
    text += Indented(command.usage, "  veltrane-host ", "  veltrane-host ");
  return text +
         "  veltrane-host help [COMMAND] | --help | --version\n"
         "\n"
         "PRESET is one of --preset FILE.xml, --ini FILE [--section S], --registry KEY and\n"
         "--curve \"x1:y1,x2:y2,...\"|@FILE [--db]; without one, every frequency stays where it is.\n"
         "veltrane-host COMMAND --help lists the command's options. " +
         kOnce;
}

// Compares exactly, case included; returns nullptr when no command has the name.
const CommandEntry* FindCommand(const std::string& name) {
  for (const CommandEntry& command : kCommands) {
    if (name == command.name) return &command;
  }
  return nullptr;
}

// A lone "-" does not count as an option. The size test also lets RefuseExtra read the second
// character of what passes.
bool LooksLikeOption(const std::string& argument) { return argument.size() > 1 && argument[0] == '-'; }

// A preset file's store follows from its name.
PresetAddress FileAddress(const std::string& path) {
  // The lowercase copy serves the extension test, so "A.XML" counts as an .xml file; the address
  // keeps the path as it was typed.
  const std::string name = AsciiLowercase(path);
  PresetAddress address;
  address.path = path;
  if (name.ends_with(".xml")) {
    address.kind = PresetKind::XmlFile;
  } else if (name.ends_with(".ini")) {
    address.kind = PresetKind::IniFile;
  } else {
    throw UsageError(path + ": a preset file name ends in .xml or .ini");
  }
  return address;
}

// Reads a whole decimal number from 1 to max. Zero is refused like other bad input, which leaves
// jobs == 0 free to mean that --jobs was not given.
std::uint32_t ParseCount(const std::string& option, const std::string& text, std::uint32_t max,
                         const char* what) {
  std::uint32_t value = 0;
  const char* end = text.data() + text.size();
  auto [ptr, ec] = std::from_chars(text.data(), end, value);
  // Three kinds of bad input meet here: "x" or a number too big for 32 bits sets ec, "8x" stops
  // with ptr before end, and "2000" for --jobs is read well but exceeds 1024. from_chars skips no
  // spaces and takes no sign for an unsigned type.
  if (ec != std::errc() || ptr != end || value == 0 || value > max) {
    throw UsageError(option + ": '" + text + "' is not " + what + " from 1 to " + std::to_string(max));
  }
  return value;
}

// One command's arguments. CLI11 sorts them into options, values and the rest; everything it would
// say itself is said here in the host's words.
class CommandParser {
 public:
  // Registers the command's options and notes in entries_ which table row each CLI11 option came
  // from; Parse gets back from option to row through that map. CLI11's own help flag has to go
  // before the loop, as its names would clash with the table's -h,--help.
  explicit CommandParser(const CommandEntry& command) : command_(command) {
    app_.set_help_flag();  // -h/--help is an option of ours: it returns the help instead of throwing
    app_.allow_extras();   // unknown options come back to be named here
    app_.allow_windows_style_options(false);  // a path such as /tmp/in.wav is a file, also on Windows
    // Repeats are counted and refused here, flags as well.
    app_.option_defaults()->multi_option_policy(CLI::MultiOptionPolicy::TakeAll);
    // CLI11 copies the defaults into an option when it is added, so the repeat policy above has to
    // be set before this loop.
    for (const OptionEntry& entry : kOptions) {
      if ((entry.commands & command.bit) == 0) continue;
      CLI::Option* option =
          entry.value != nullptr ? app_.add_option(entry.names) : app_.add_flag(entry.names);
      entries_[option] = &entry;
    }
    // Files are taken one at a time up to a count no command line reaches: an open count would also
    // split an argument like "[a,b]" into two.
    if (command.command != Command::Info) files_ = app_.add_option("FILE")->expected(1 << 20);
  }

  // Takes the arguments after the command word. A parser serves one call, since options_, section_
  // and the other members collect the results.
  Options Parse(const std::vector<std::string>& arguments) {
    // CLI11 takes a vector of arguments from its back, so the first argument has to come last.
    std::vector<std::string> reversed(arguments.rbegin(), arguments.rend());
    try {
      app_.parse(reversed);
    } catch (const CLI::ArgumentMismatch&) {
      // Only an option that needs a value and ends the command line gets here.
      const std::string& last = arguments.back();
      // Cuts off "=..." to leave the option's name; without a "=", find returns npos and substr
      // keeps the whole argument.
      throw UsageError(last.substr(0, last.find('=')) + " needs a value");
    } catch (const CLI::ParseError&) {
      throw UsageError(std::string("cannot read the arguments of '") + command_.name + "'" + SeeHelp());
    }
    options_.command = command_.command;
    // Asked before the checks below, so "process --help --bogus" prints the help instead of
    // complaining about --bogus.
    if (Given(OptionId::Help)) {
      options_.command = Command::Help;
      options_.message = CommandHelp(command_);
      return options_;
    }
    for (const std::string& extra : app_.remaining()) {
      // A bare "--" ends the options and is no argument itself, so it is let through.
      if (extra != "--") RefuseExtra(extra);
    }
    // Has to precede Take, which simply overwrites fields such as outputFolder and would let the
    // last of several values win.
    RefuseRepeats();
    // parse_order names an option once per occurrence, and taken counts how many of its results
    // have been used. For "a.wav --jobs 4 b.wav" the order is files, jobs, files: the files yield
    // result 0, a.wav, then result 1, b.wav.
    std::map<const CLI::Option*, std::size_t> taken;
    for (const CLI::Option* option : app_.parse_order()) {
      const std::string& value = option->results()[taken[option]++];
      if (option == files_) {
        files_given_.push_back(value);
      } else {
        Take(*entries_.at(option), value);
      }
    }
    // Waits until all options are taken, because -o decides what the files mean: in "process a.wav
    // b.wav -o DIR" both are inputs, without -o the second is the output.
    TakeFiles();
    Check();
    // Comes last, so a mistake in the arguments is reported before the curve file is opened. The
    // text read lands in the same field as a curve typed on the command line.
    if (!options_.source.curveFile.empty()) options_.source.curve = ReadCurveFile(options_.source.curveFile);
    return options_;
  }

 private:
  std::string SeeHelp() const { return std::string(" (see veltrane-host ") + command_.name + " --help)"; }

  // Looks through this command's options only, so an id that the command does not have counts as
  // not given.
  bool Given(OptionId id) const {
    for (const auto& [option, entry] : entries_) {
      if (entry->id == id) return option->count() > 0;
    }
    return false;
  }

  // Chooses between three messages: a stray word, an option that belongs to another command, and
  // an option that no command has.
  [[noreturn]] void RefuseExtra(const std::string& extra) const {
    if (!LooksLikeOption(extra)) throw UsageError("unexpected argument '" + extra + "'" + SeeHelp());
    // Keeps the bare name: "--bogus=3" becomes "--bogus", and "-x5" becomes "-x", as a short name
    // is two characters long.
    const std::string name = extra.substr(0, extra[1] == '-' ? extra.find('=') : 2);
    // Searches the whole table, not just this command's rows, so "info --jobs" is told that --jobs
    // is not an option of 'info'.
    for (const OptionEntry& entry : kOptions) {
      if (HasName(entry, name)) {
        throw UsageError(name + " is not an option of '" + command_.name + "'" + SeeHelp());
      }
    }
    throw UsageError("unknown option " + name + SeeHelp());
  }

  void RefuseRepeats() const {
    for (const CLI::Option* option : app_.parse_order()) {
      if (option == files_) continue;
      const OptionEntry& entry = *entries_.at(option);
      // Both names of an entry count together: "-j 2 --jobs 4" gives a count of 2.
      if (option->count() > 1) {
        throw UsageError(Names(entry, "/") + " is given more than once; each option may be given once");
      }
      // A flag given plainly comes back from CLI11 as "true". With "--show=false" the result
      // differs, and the value is refused instead of being ignored.
      if (entry.value == nullptr && option->results().front() != "true") {
        throw UsageError(Names(entry, "/") + " takes no value");
      }
    }
  }

  // Defaults stands for "no source yet", so a second source is refused whichever came first. A
  // preset file given without an option also comes through here, with its own name as the label in
  // the message.
  void SetSource(const std::string& option, PresetAddress address) {
    if (options_.source.kind != PresetKind::Defaults) {
      throw UsageError(option + ": give only one of --preset, --ini, --registry, --curve");
    }
    options_.source = std::move(address);
  }

  // --out and --out-registry share this one target, so preset writes to one place per run.
  void SetTarget(const std::string& option, PresetAddress address) {
    if (options_.target.kind != PresetKind::Defaults) throw UsageError(option + ": give only one output");
    options_.target = std::move(address);
  }

  void Take(const OptionEntry& entry, const std::string& value) {
    const std::string option = Names(entry, "/");
    // Guards the cases below, which may then count on a character being there, as value.front()
    // does for --curve.
    if (entry.value != nullptr && value.empty()) throw UsageError(option + " needs a value");
    switch (entry.id) {
      case OptionId::Preset: {
        PresetAddress address = FileAddress(value);
        // FileAddress accepts .ini names too; those are turned away here so that --preset stays
        // with XML.
        if (address.kind != PresetKind::XmlFile) throw UsageError("--preset takes an .xml file; use --ini");
        SetSource(option, address);
        break;
      }
      // The option itself settles the kind, so --ini takes a file name with any extension, unlike
      // a preset file given on its own.
      case OptionId::Ini:
      case OptionId::Registry: {
        PresetAddress address;
        address.kind = entry.id == OptionId::Ini ? PresetKind::IniFile : PresetKind::Registry;
        (entry.id == OptionId::Ini ? address.path : address.key) = value;
        SetSource(option, address);
        break;
      }
      case OptionId::Curve: {
        PresetAddress address;
        address.kind = PresetKind::Curve;
        // A leading "@" marks a file name. Just the name is stored here; Parse reads the file at
        // its end.
        if (value.front() == '@') {
          address.curveFile = value.substr(1);
          if (address.curveFile.empty()) throw UsageError("--curve @FILE needs a file name");
        } else {
          address.curve = value;
        }
        SetSource(option, address);
        break;
      }
      case OptionId::Section:
        // Kept aside, like db_, because the option it applies to may still follow: in "--section S
        // --ini FILE" the source is not known yet. Check assigns both.
        section_ = value;
        break;
      case OptionId::Db:
        db_ = true;
        break;
      case OptionId::OutputFolder:
        options_.outputFolder = value;
        break;
      case OptionId::Jobs:
        options_.jobs = ParseCount(option, value, kMaxJobs, "a thread count");
        break;
      case OptionId::Format:
        // UnknownContainer answers with the text of its refusal; an empty answer means that the
        // name is accepted.
        if (const std::string refusal = UnknownContainer(value); !refusal.empty()) throw UsageError(refusal);
        options_.container = value;
        break;
      case OptionId::Block:
        options_.blockFrames = ParseCount(option, value, kMaxBlockFrames, "a frame count");
        break;
      case OptionId::NoLatencyCompensation:
        options_.compensateLatency = false;
        break;
      case OptionId::SameFormat:
        options_.sameFormat = true;
        break;
      case OptionId::Mode:
        if (value != "exact" && value != "coherent")
          throw UsageError("--mode: '" + value + "' is neither exact nor coherent");
        options_.mode = value;
        break;
      case OptionId::Out:
        SetTarget(option, FileAddress(value));
        break;
      case OptionId::OutRegistry: {
        PresetAddress address;
        address.kind = PresetKind::Registry;
        address.key = value;
        SetTarget(option, address);
        break;
      }
      case OptionId::Show:
        options_.show = true;
        break;
      case OptionId::Play:
        options_.play = value;
        break;
      case OptionId::Record:
        options_.record = value;
        break;
      case OptionId::Help:
        break;  // answered before any option is taken
    }
  }

  // Gives the file arguments their meaning. For process they are audio files and a preset has to
  // come from an option; for preset and edit a single one is the preset itself. info registers no
  // files, so the list is empty there.
  void TakeFiles() {
    const std::vector<std::string>& files = files_given_;
    if (command_.command == Command::Process) {
      if (!options_.outputFolder.empty()) {
        if (files.empty()) throw UsageError("process -o DIR needs at least one input file" + SeeHelp());
        options_.inputs = files;
        RefuseCollidingNames();
        return;
      }
      // Without -o the count must be exactly two, input then output; three files are refused
      // rather than guessed at.
      if (files.size() != 2) {
        throw UsageError("process needs an input and an output file, or inputs and -o DIR" + SeeHelp());
      }
      if (files[0].empty()) throw UsageError("process: the input file name is empty");
      if (files[1].empty()) throw UsageError("process: the output file name is empty");
      options_.inputs = {files[0]};
      options_.output = files[1];
    } else if (files.size() > 1) {
      throw UsageError(std::string(command_.name) + " takes at most one preset file, got '" + files[1] + "'");
    } else if (files.size() == 1) {
      if (files[0].empty()) throw UsageError(std::string(command_.name) + ": the preset file name is empty");
      // Goes through the same gate as the options, so "edit a.xml --curve ..." is refused as two
      // sources.
      SetSource(files[0], FileAddress(files[0]));
    }
  }

  // Each input's output is DIR/<its file name> (its extension --format's): two inputs of one output
  // name would write one file.
  void RefuseCollidingNames() const {
    // Maps the key of each output name to the input that claimed it first. The pointers go into
    // options_.inputs, which stays unchanged while the map lives.
    std::map<std::string, const std::string*> seen;
    for (const std::string& input : options_.inputs) {
      if (FileNameKey(input).empty()) throw UsageError("process -o: '" + input + "' names no file");
      const std::string output = OutputNameFor(input, options_.outputFolder, options_.container);
      // emplace leaves an existing entry alone, so on a clash it->second is the earlier input.
      // With -o DIR, a/x.wav and b/x.wav both lead to x.wav in DIR and are refused before any
      // audio is processed.
      const auto [it, added] = seen.emplace(FileNameKey(output), &input);
      if (!added) {
        throw UsageError("process -o: '" + *it->second + "' and '" + input + "' would both be written to " +
                         output);
      }
    }
  }

  // Checks the rules that span several options, once source and target are final.
  void Check() {
    if (db_) {
      if (options_.source.kind != PresetKind::Curve) throw UsageError("--db goes with --curve");
      options_.source.db = true;
    }
    const bool sectionUsed =
        options_.source.kind == PresetKind::IniFile || options_.target.kind == PresetKind::IniFile;
    if (section_) {
      if (!sectionUsed) throw UsageError("--section goes with an .ini preset");
      // One --section serves both ends: "preset --ini a.ini --out b.ini --section S" reads S from
      // the one and writes S in the other. Without it both keep the default from PresetAddress.
      if (options_.source.kind == PresetKind::IniFile) options_.source.section = *section_;
      if (options_.target.kind == PresetKind::IniFile) options_.target.section = *section_;
    }
    // With neither a target nor --show the command would have nothing to do.
    if (command_.command == Command::Preset && options_.target.kind == PresetKind::Defaults &&
        !options_.show) {
      throw UsageError("preset needs --out, --out-registry or --show" + SeeHelp());
    }
    // Runs after the section has been assigned, because CheckEdit may copy the source, section
    // included, to the target.
    if (command_.command == Command::Edit) CheckEdit();
  }

  void CheckEdit() {
    if (!options_.record.empty() && options_.play.empty()) throw UsageError("--record goes with --play");
    if (options_.target.kind != PresetKind::Defaults) return;
    // Without --out, Ctrl+S saves where the preset came from; a curve or the defaults have no such place.
    if (options_.source.kind == PresetKind::Curve || options_.source.kind == PresetKind::Defaults) {
      throw UsageError("edit needs --out FILE.xml|FILE.ini to save a preset that is not a file");
    }
    // Copies the whole address, so "edit --ini a.ini --section S" saves back into section S, and a
    // registry preset into its own key.
    options_.target = options_.source;
  }

  // Must be declared before app_, whose initializer reads command_.name; members are initialized
  // in the order of declaration.
  const CommandEntry& command_;
  CLI::App app_{"", std::string("veltrane-host ") + command_.name};
  // Does not contain files_, so loops over parse_order have to sort out files_ before calling
  // entries_.at, which throws for an unknown key.
  std::map<const CLI::Option*, const OptionEntry*> entries_;
  // Stays null for info, where a file argument ends up among the extras and is refused.
  const CLI::Option* files_ = nullptr;
  std::vector<std::string> files_given_;
  Options options_;
  // Empty until --section is given, which lets Check tell an explicit section from the default.
  std::optional<std::string> section_;
  bool db_ = false;
};

// help [COMMAND], --help [COMMAND], -h [COMMAND]
Options Help(const std::vector<std::string>& arguments) {
  // arguments[0] is the help word itself, so a size of 1 means no command was named and a size of
  // 3 is one argument too many.
  Options options;
  options.command = Command::Help;
  if (arguments.size() > 2)
    throw UsageError("unexpected argument '" + arguments[2] + "' (see veltrane-host --help)");
  if (arguments.size() == 1) {
    options.message = GlobalHelp();
    return options;
  }
  // help --help asks for this help again.
  if (arguments[1] == "--help" || arguments[1] == "-h" || arguments[1] == "help") {
    options.message = GlobalHelp();
    return options;
  }
  const CommandEntry* command = FindCommand(arguments[1]);
  if (command == nullptr)
    throw UsageError("unknown command '" + arguments[1] + "' (see veltrane-host --help)");
  options.message = CommandHelp(*command);
  return options;
}

}  // namespace

// Expects the arguments without the program's name: arguments[0] is already the command.
Options ParseCommandLine(const std::vector<std::string>& arguments) {
  if (arguments.empty()) throw UsageError("no command given (see veltrane-host --help)");
  // The command comes first, so that a file named like a command is never taken for one.
  const std::string& first = arguments[0];
  if (first == "help" || first == "--help" || first == "-h") return Help(arguments);
  if (first == "--version") {
    if (arguments.size() > 1)
      throw UsageError("unexpected argument '" + arguments[1] + "' (see veltrane-host --help)");
    Options options;
    options.command = Command::Version;
    // Joined from adjacent literals at compile time, so VELTRANE_VERSION has to be defined as a
    // string literal.
    options.message = "veltrane-host " VELTRANE_VERSION "\n";
    return options;
  }
  const CommandEntry* command = FindCommand(first);
  if (command == nullptr) {
    // Options before the command are refused, even ones the command would take: "--jobs 4 process
    // ..." ends here.
    if (LooksLikeOption(first)) throw UsageError("unknown option " + first + " (see veltrane-host --help)");
    throw UsageError("unknown command '" + first + "' (see veltrane-host --help)");
  }
  return CommandParser(*command).Parse({arguments.begin() + 1, arguments.end()});
}

// --mode wins without the preset file being consulted. Only an XML preset is asked for a mode of
// its own; INI files, registry keys, curves and the defaults give "exact".
std::string ChosenMode(const Options& options) {
  if (!options.mode.empty()) return options.mode;
  return options.source.kind == PresetKind::XmlFile ? PresetFileMode(options.source.path) : "exact";
}

}  // namespace veltrane::host
