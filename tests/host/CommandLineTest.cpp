#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "CommandLine.h"

namespace veltrane::host {
namespace {

using ::testing::HasSubstr;

TEST(CommandLine, ProcessTakesFilesPresetAndStreamOptions) {
  const Options options = ParseCommandLine({"process", "in.wav", "out.wav", "--preset", "up.XML", "--block",
                                            "7", "--no-latency-compensation", "--same-format"});
  EXPECT_EQ(options.command, Command::Process);
  EXPECT_EQ(options.inputs, std::vector<std::string>{"in.wav"});
  EXPECT_EQ(options.output, "out.wav");
  EXPECT_EQ(options.source.kind, PresetKind::XmlFile);
  EXPECT_EQ(options.source.path, "up.XML");
  EXPECT_EQ(options.blockFrames, 7u);
  EXPECT_FALSE(options.compensateLatency);
  EXPECT_TRUE(options.sameFormat);
}

TEST(CommandLine, PresetChoosesItsStoresFromFileNames) {
  Options options =
      ParseCommandLine({"preset", "--curve", "0:0,1:1", "--db", "--out", "a.ini", "--section", "S"});
  EXPECT_EQ(options.source.kind, PresetKind::Curve);
  EXPECT_TRUE(options.source.db);
  EXPECT_EQ(options.target.kind, PresetKind::IniFile);
  EXPECT_EQ(options.target.section, "S");

  options = ParseCommandLine({"preset", "saved.ini", "--show"});
  EXPECT_EQ(options.source.kind, PresetKind::IniFile);
  EXPECT_EQ(options.source.section, "Veltrane");
  EXPECT_TRUE(options.show);

  options = ParseCommandLine({"preset", "--registry", "Software\\Me", "--out-registry", "Software\\You"});
  EXPECT_EQ(options.source.key, "Software\\Me");
  EXPECT_EQ(options.target.kind, PresetKind::Registry);
}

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
      {{"preset", "--curve", "0:0,1:1"}, "either --out, --out-registry or --show"},
      {{"preset", "p.xml", "--show", "--out", "q.xml"}, "either --out"},
      {{"preset", "p.xml", "--section", "S", "--show"}, "--section goes with an .ini preset"},
      {{"info", "--block", "4"}, "unknown option --block for 'info'"},
      {{"edit"}, "edit needs --out"},
      {{"edit", "--curve", "0:0,1:1"}, "edit needs --out"},
      {{"edit", "p.xml", "--record", "r.wav"}, "--record goes with --play"},
      {{"edit", "p.xml", "q.xml"}, "edit takes at most one preset file, got 'q.xml'"},
      {{"edit", "p.xml", "--show"}, "--show is not an option of 'edit'"},
      {{"process", "a.wav", "b.wav", "--play", "c.wav"}, "--play is not an option of 'process'"},
  };
  for (const auto& c : cases) {
    try {
      ParseCommandLine(c.arguments);
      ADD_FAILURE() << "accepted: " << c.message;
    } catch (const UsageError& error) {
      EXPECT_THAT(error.what(), HasSubstr(c.message));
    }
  }
}

}  // namespace
}  // namespace veltrane::host
