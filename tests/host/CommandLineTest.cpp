/*
 * Hands argument lists, without the program's name, to ParseCommandLine and checks the Options it
 * returns or the exception it throws; no host process is started. The audio and preset files named
 * here are not created, since parsing only sorts their names into inputs, output, preset source
 * and preset target. A curve file given as @FILE is different: it is read during parsing, so the
 * last test makes real files in a temporary folder. Help and version come back as commands with
 * their text in the message, while mistakes arrive as UsageError. The tests share no state and may
 * run in any order.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <random>
#include <stdexcept>

#include "CommandLine.h"

namespace veltrane::host {
namespace {

using ::testing::HasSubstr;
using ::testing::Not;

// With two plain arguments and no output folder, the first is the input and the second the output.
TEST(CommandLine, ProcessTakesFilesPresetAndStreamOptions) {
  const Options options = ParseCommandLine({"process", "in.wav", "out.wav", "--preset", "up.XML", "--block",
                                            "7", "--no-latency-compensation", "--same-format"});
  EXPECT_EQ(options.command, Command::Process);
  EXPECT_EQ(options.inputs, std::vector<std::string>{"in.wav"});
  EXPECT_EQ(options.output, "out.wav");
  // The file name's ending chooses the kind whatever its case, so up.XML is an XML preset, and the
  // path keeps its spelling.
  EXPECT_EQ(options.source.kind, PresetKind::XmlFile);
  EXPECT_EQ(options.source.path, "up.XML");
  EXPECT_EQ(options.blockFrames, 7u);
  EXPECT_FALSE(options.compensateLatency);
  EXPECT_TRUE(options.sameFormat);
  EXPECT_EQ(options.mode, "");  // the preset file's sound, or the exact one
  // The value may follow as an argument of its own or be joined with an equals sign.
  EXPECT_EQ(ParseCommandLine({"process", "in.wav", "out.wav", "--mode", "coherent"}).mode, "coherent");
  EXPECT_EQ(ParseCommandLine({"process", "in.wav", "out.wav", "--mode=exact"}).mode, "exact");
}

// Source and target are chosen independently: a curve may be written to an .ini file, and one
// registry key to another. Here --section belongs to the target, because the source is a curve.
TEST(CommandLine, PresetChoosesItsStoresFromFileNames) {
  Options options =
      ParseCommandLine({"preset", "--curve", "0:0,1:1", "--db", "--out", "a.ini", "--section", "S"});
  EXPECT_EQ(options.source.kind, PresetKind::Curve);
  EXPECT_TRUE(options.source.db);
  EXPECT_EQ(options.target.kind, PresetKind::IniFile);
  EXPECT_EQ(options.target.section, "S");

  options = ParseCommandLine({"preset", "saved.ini", "--show"});
  EXPECT_EQ(options.source.kind, PresetKind::IniFile);
  // Without --section an .ini preset uses the section Veltrane.
  EXPECT_EQ(options.source.section, "Veltrane");
  EXPECT_TRUE(options.show);

  // Only the parsing is checked, with no registry touched. The doubled backslashes are C++ escapes
  // for one.
  options = ParseCommandLine({"preset", "--registry", "Software\\Me", "--out-registry", "Software\\You"});
  EXPECT_EQ(options.source.key, "Software\\Me");
  EXPECT_EQ(options.target.kind, PresetKind::Registry);

  options = ParseCommandLine({"preset", "p.xml", "--out", "q.xml", "--show"});
  EXPECT_EQ(options.target.path, "q.xml");
  EXPECT_TRUE(options.show);
}

// With -o every plain argument is an input and the single output name stays empty; without it the
// last of two would be the output.
TEST(CommandLine, ProcessWritesSeveralInputsIntoAFolder) {
  const Options options =
      ParseCommandLine({"process", "a.wav", "takes/b.wav", "-o", "out", "-j", "4", "--format", "aiff"});
  EXPECT_EQ(options.inputs, (std::vector<std::string>{"a.wav", "takes/b.wav"}));
  EXPECT_EQ(options.output, "");
  EXPECT_EQ(options.outputFolder, "out");
  EXPECT_EQ(options.jobs, 4u);
  EXPECT_EQ(options.container, "aiff");
  // 0 stands for no -j given. It cannot be confused with a user's choice, as an explicit 0 is
  // refused.
  EXPECT_EQ(ParseCommandLine({"process", "a.wav", "b.wav"}).jobs, 0u);
}

// What CLI11 reads besides the plain forms, and what it must leave alone.
TEST(CommandLine, OptionValuesMayBeJoinedAndFilesNeedNoGuessing) {
  // A long option joins its value with an equals sign, a short one directly: -j8 is 8 jobs and
  // -oout the folder out. One input is enough here because -o gives the place for the output.
  Options options = ParseCommandLine({"process", "--block=7", "-j8", "-oout", "x.wav"});
  EXPECT_EQ(options.blockFrames, 7u);
  EXPECT_EQ(options.jobs, 8u);
  EXPECT_EQ(options.outputFolder, "out");

  // After a bare -- nothing is an option: -in.wav is the input and --block the output file's name,
  // not an option that lacks its value.
  options = ParseCommandLine({"process", "--", "-in.wav", "--block"});
  EXPECT_EQ(options.inputs, std::vector<std::string>{"-in.wav"});
  EXPECT_EQ(options.output, "--block");

  // File names that look like commands or lists are file names, and so are absolute paths, also on
  // Windows, where /tmp/in.wav could be taken for an option /tmp.
  options = ParseCommandLine({"process", "info", "[a,b]"});
  EXPECT_EQ(options.inputs, std::vector<std::string>{"info"});
  EXPECT_EQ(options.output, "[a,b]");
  options = ParseCommandLine({"process", "/tmp/in.wav", "/o"});
  EXPECT_EQ(options.inputs, std::vector<std::string>{"/tmp/in.wav"});
  EXPECT_EQ(options.output, "/o");
}

// Help is returned as a command, not thrown as an error, and needs none of the files that the
// command itself would ask for.
TEST(CommandLine, HelpAndVersionCarryTheirText) {
  for (const char* command : {"info", "process", "preset", "edit"}) {
    const Options options = ParseCommandLine({command, "--help"});
    EXPECT_EQ(options.command, Command::Help);
    EXPECT_THAT(options.message, HasSubstr(std::string("usage: veltrane-host ") + command));
    EXPECT_THAT(options.message, HasSubstr("-h, --help"));
    EXPECT_THAT(options.message, HasSubstr("Each option may be given once"));
    // "help process" and "process --help" must give the same text, so neither form can drift from
    // the other.
    EXPECT_EQ(ParseCommandLine({"help", command}).message, options.message);
  }
  EXPECT_THAT(ParseCommandLine({"process", "-h"}).message, HasSubstr("-o, --output-folder DIR"));
  // A command's help lists its own options only: --block belongs to process.
  EXPECT_THAT(ParseCommandLine({"preset", "--help"}).message, Not(HasSubstr("--block")));
  // Help wins over what else is wrong.
  EXPECT_EQ(ParseCommandLine({"process", "in.wav", "--frobnicate", "--help"}).command, Command::Help);

  for (const char* help : {"help", "--help", "-h"}) {
    const Options options = ParseCommandLine({help});
    EXPECT_EQ(options.command, Command::Help);
    for (const char* command : {"info", "process", "preset", "edit"}) {
      EXPECT_THAT(options.message, HasSubstr(std::string("veltrane-host ") + command));
    }
    // "help help", "help --help" and "help -h" give the general text, not an unknown command,
    // although "help mix" is refused as one.
    EXPECT_EQ(ParseCommandLine({"help", help}).message, options.message) << "help " << help;
  }
  // It writes every container it knows, not only WAV.
  EXPECT_THAT(ParseCommandLine({"process", "--help"}).message, HasSubstr("FLAC"));
  const Options version = ParseCommandLine({"--version"});
  EXPECT_EQ(version.command, Command::Version);
  EXPECT_EQ(version.message, "veltrane-host " VELTRANE_VERSION "\n");
}

// Without --out, the target is a copy of the source's address, section included, so that saving
// goes back to the same place. A curve from the command line has no such place and needs --out;
// the table of mistakes below holds the refusals.
TEST(CommandLine, EditSavesWhereThePresetCameFromUnlessToldOtherwise) {
  Options options = ParseCommandLine({"edit", "up.xml", "--play", "in.wav", "--record", "rec.wav"});
  EXPECT_EQ(options.command, Command::Edit);
  EXPECT_EQ(options.source.path, "up.xml");
  EXPECT_EQ(options.target.kind, PresetKind::XmlFile);
  EXPECT_EQ(options.target.path, "up.xml");
  EXPECT_EQ(options.play, "in.wav");
  EXPECT_EQ(options.record, "rec.wav");

  options = ParseCommandLine({"edit", "--ini", "p.ini", "--section", "S"});
  EXPECT_EQ(options.target.kind, PresetKind::IniFile);
  EXPECT_EQ(options.target.section, "S");

  options = ParseCommandLine({"edit", "--curve", "10:20,22050:22050", "--out", "new.xml"});
  EXPECT_EQ(options.source.kind, PresetKind::Curve);
  EXPECT_EQ(options.target.path, "new.xml");
}

// Each row is an argument list that must be refused and a part of the message that must name the
// cause. Some rows mark limits: -j is refused at 0 and at 1025, just outside 1 to 1024. Others
// mark clashes: a.flac and a.aiff with --format wav would both become a.wav in the folder out. An
// option counts as repeated across its spellings, as with -j and --jobs, and even when the value
// is the same.
TEST(CommandLine, MistakesNameTheirOption) {
  const struct {
    std::vector<std::string> arguments;
    const char* message;
  } cases[] = {
      {{}, "no command"},
      {{"mix"}, "unknown command 'mix'"},
      {{"process", "a.wav", "b.wav", "--speed"}, "unknown option --speed"},
      {{"process", "a.wav"}, "an input and an output"},
      {{"process", "a.wav", "b.wav", "--block"}, "--block needs a value"},
      {{"process", "a.wav", "b.wav", "--block", "0"}, "--block: '0'"},
      {{"process", "a.wav", "b.wav", "--block", "12x"}, "--block: '12x'"},
      {{"process", "a.wav", "b.wav", "--preset", "p.xml", "--curve", "0:0,1:1"}, "--curve: give only one"},
      {{"process", "a.wav", "b.wav", "--preset", "p.txt"}, "p.txt: a preset file name ends in .xml or .ini"},
      {{"process", "a.wav", "b.wav", "--db"}, "--db goes with --curve"},
      {{"process", "a.wav", "b.wav", "--show"}, "--show is not an option of 'process'"},
      {{"preset", "--block", "4"}, "--block is not an option of 'preset'"},
      {{"preset", "--curve", "0:0,1:1"}, "needs --out, --out-registry or --show"},
      {{"preset", "p.xml", "--section", "S", "--show"}, "--section goes with an .ini preset"},
      {{"info", "--block", "4"}, "--block is not an option of 'info'"},
      {{"edit"}, "edit needs --out"},
      {{"edit", "--curve", "0:0,1:1"}, "edit needs --out"},
      {{"edit", "p.xml", "--record", "r.wav"}, "--record goes with --play"},
      {{"edit", "p.xml", "q.xml"}, "edit takes at most one preset file, got 'q.xml'"},
      {{"edit", "p.xml", "--show"}, "--show is not an option of 'edit'"},
      {{"process", "a.wav", "b.wav", "--play", "c.wav"}, "--play is not an option of 'process'"},
      {{"process", "a.wav", "b.wav", "--frobnicate"},
       "unknown option --frobnicate (see veltrane-host process"},
      {{"process", "a.wav", "b.wav", "--block=4", "--block", "4"}, "--block is given more than once"},
      {{"process", "a.wav", "b.wav", "-j", "2", "--jobs", "2"}, "-j/--jobs is given more than once"},
      {{"process", "a.wav", "b.wav", "--same-format", "--same-format"},
       "--same-format is given more than once"},
      {{"preset", "--out", "a.xml", "--out", "b.xml"}, "--out is given more than once"},
      {{"process", "a.wav", "b.wav", "--db=no", "--curve", "0:0,1:1"}, "--db takes no value"},
      {{"process", "a.wav", "b.wav", "-o"}, "-o needs a value"},
      {{"process", "a.wav", "b.wav", "-j", "0"}, "-j/--jobs: '0' is not a thread count from 1 to 1024"},
      {{"process", "a.wav", "b.wav", "--mode", "Coherent"},
       "--mode: 'Coherent' is neither exact nor coherent"},
      {{"preset", "--mode", "coherent"}, "--mode is not an option of 'preset'"},
      {{"process", "a.wav", "b.wav", "-j", "1025"}, "-j/--jobs: '1025'"},
      {{"process", "a.wav", "b.wav", "--format", ""}, "--format needs a value"},
      {{"process", "a.wav", "b.wav", "--format", "bogus"}, "--format: unknown container 'bogus'; choose wav"},
      {{"process", "a.wav", ""}, "the output file name is empty"},
      {{"process", "", "b.wav"}, "the input file name is empty"},
      {{"process", "a.wav", "-o", ""}, "-o/--output-folder needs a value"},
      {{"process", "-o", "out"}, "needs at least one input file"},
      {{"process", "x/a.wav", "y/a.wav", "-o", "out"},
       "'x/a.wav' and 'y/a.wav' would both be written to out"},
      {{"process", "a.flac", "a.aiff", "-o", "out", "--format", "wav"}, "would both be written to out"},
      {{"process", "a.wav", "b.wav", "takes/", "-o", "out"}, "'takes/' names no file"},
      {{"process", "a.wav", "b.wav", "c.wav"}, "an input and an output file, or inputs and -o DIR"},
      {{"preset", "--curve", "@", "--show"}, "--curve @FILE needs a file name"},
      {{"preset", "--registry", "", "--show"}, "--registry needs a value"},
      {{"info", "x"}, "unexpected argument 'x'"},
      {{"--version", "x"}, "unexpected argument 'x'"},
      {{"help", "mix"}, "unknown command 'mix'"},
      {{"--frobnicate"}, "unknown option --frobnicate (see veltrane-host --help)"},
  };
  for (const auto& c : cases) {
    // A list that is accepted reaches ADD_FAILURE, which records the row and lets the loop go on.
    // An exception of a type other than UsageError is not caught here and fails the test.
    try {
      ParseCommandLine(c.arguments);
      ADD_FAILURE() << "accepted: " << c.message;
    } catch (const UsageError& error) {
      EXPECT_THAT(error.what(), HasSubstr(c.message));
    }
  }
}

TEST(CommandLine, CurveFromAFileIsReadWhole) {
  // The random number keeps runs at the same time out of each other's folder.
  const std::filesystem::path folder = std::filesystem::temp_directory_path() /
                                       ("veltrane-curve-file-" + std::to_string(std::random_device()()));
  std::filesystem::create_directories(folder);
  const std::string path = (folder / "c.txt").string();
  const std::string text = "# octave up\n10:20,\n11025:22050\n";
  // Binary mode writes the line feeds unchanged, so the text read back can be compared byte for
  // byte on Windows too.
  std::ofstream(path, std::ios::binary) << text;
  const Options options = ParseCommandLine({"preset", "--curve", "@" + path, "--show"});
  EXPECT_EQ(options.source.kind, PresetKind::Curve);
  // Parsing the command line keeps the file's text as it is, comment line and line breaks
  // included. The path is kept beside it.
  EXPECT_EQ(options.source.curve, text);
  EXPECT_EQ(options.source.curveFile, path);
  // An editor's UTF-8 byte-order mark is no part of it.
  std::ofstream(path, std::ios::binary) << "\xEF\xBB\xBF" << text;
  // Opening the file again emptied it first, so it now holds the three bytes of the mark and then
  // the same text; only the text may come back.
  EXPECT_EQ(ParseCommandLine({"preset", "--curve", "@" + path, "--show"}).source.curve, text);

  const std::string large = (folder / "large.txt").string();
  // 16 x 1048576 + 1 = 16777217 bytes, the smallest size over the limit.
  std::ofstream(large, std::ios::binary) << std::string((16u << 20) + 1, ' ');
  const struct {
    std::string file;
    const char* message;
  } refused[] = {
      {(folder / "none.txt").string(), "none.txt: no such curve file"},
      {folder.string(), "is a folder, not a curve file"},
      {large, "large.txt: larger than 16 MiB"},
  };
  // These are faults of the file and not of the arguments' form, so the catch is for
  // std::runtime_error and does not ask for UsageError as the table of mistakes does. Run from the
  // command line, a folder in a curve file's place exits with 1, not 2.
  for (const auto& c : refused) {
    try {
      ParseCommandLine({"preset", "--curve", "@" + c.file, "--show"});
      ADD_FAILURE() << "accepted: " << c.message;
    } catch (const std::runtime_error& error) {
      EXPECT_THAT(error.what(), HasSubstr(c.message));
    }
  }
  // The checks above are EXPECT and not ASSERT, so a failed one does not leave the function before
  // the folder is removed.
  std::filesystem::remove_all(folder);
}

}  // namespace
}  // namespace veltrane::host
