// The output's container and encoding, chosen from its name, --format, --same-format and its size.
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <sndfile.h>

#include <cstdint>
#include <filesystem>
#include <stdexcept>
#include <string>
#include <vector>

#include "AudioFixtures.h"
#include "audio_files/AudioFile.h"
#include "output_files/OutputFormat.h"

namespace veltrane::host {
namespace {

using testing::Audio;
using ::testing::HasSubstr;
using testing::TemporaryFolder;
using testing::WriteAudio;

// Minutes of 96 kHz.
constexpr std::int64_t kMinute = 60 * 96000;

// One short file for each kind of input, named by the key.
struct Inputs {
  TemporaryFolder folder;
  // The file holds just 64 frames whatever case it serves: the output's length reaches
  // ChooseOutputFormat as a separate argument, so outputs of several gigabytes can be tested
  // without writing them. A second call with the same name writes the file again.
  std::string Make(const std::string& name, int channels, int format) {
    Audio audio;
    audio.sampleRate = 96000;
    audio.channels.assign(static_cast<std::size_t>(channels), std::vector<float>(64, 0.25f));
    WriteAudio(folder / name, audio, format);
    return folder / name;
  }
};

// One call of ChooseOutputFormat and its outcome. The input is described by channels and
// inputFormat, the length of the output by frames, which need not match the input file.
struct Case {
  std::string output;
  // Empty leaves the choice of container to the output's extension.
  std::string container;  // --format
  int channels;
  int inputFormat;
  bool sameFormat;
  std::int64_t frames;
  // A whole libsndfile format, container and encoding together.
  int expected;  // 0: refused with `message`
  std::string message;
};

// Makes the input, then takes one of two paths: a refusal is checked by its message, a choice by
// its format and its limiting flag. The input's name is built from channels and format, so 2
// channels of kWav16 (0x10002) give in-2-65538.wav, and cases with equal inputs share a file.
void Check(Inputs& inputs, const Case& c) {
  const std::string path =
      inputs.Make("in-" + std::to_string(c.channels) + "-" + std::to_string(c.inputFormat) + ".wav",
                  c.channels, c.inputFormat);
  const AudioReader reader(path);
  const std::string label =
      c.output + " --format '" + c.container + "'" + (c.sameFormat ? " --same-format" : "");
  // Only a std::runtime_error counts as a refusal; an exception of another type leaves Check and
  // fails the whole test.
  if (c.expected == 0) {
    try {
      ChooseOutputFormat(c.output, c.container, reader, c.sameFormat, c.frames);
      // Records the failure without ending the test, so the remaining cases still run.
      ADD_FAILURE() << label << " was not refused";
    } catch (const std::runtime_error& error) {
      EXPECT_THAT(error.what(), HasSubstr(c.message)) << label;
    }
    return;
  }
  const OutputFormat format = ChooseOutputFormat(c.output, c.container, reader, c.sameFormat, c.frames);
  // Hexadecimal shows the two parts apart: 0x10006 is WAV (0x10000) with float samples (6).
  EXPECT_EQ(format.format, c.expected) << label << std::hex << " gave 0x" << format.format;
  // Limiting is expected just where --same-format leads to a float or double output. Float that is
  // merely the default encoding must come back unlimited, and so must integer encodings.
  const int encoding = c.expected & SF_FORMAT_SUBMASK;
  EXPECT_EQ(format.limitToFullScale,
            c.sameFormat && (encoding == SF_FORMAT_FLOAT || encoding == SF_FORMAT_DOUBLE))
      << label;
}

constexpr int kWav16 = SF_FORMAT_WAV | SF_FORMAT_PCM_16;
constexpr int kWavFloat = SF_FORMAT_WAV | SF_FORMAT_FLOAT;
constexpr int kWavDouble = SF_FORMAT_WAV | SF_FORMAT_DOUBLE;
// WAVEX is WAV with the extensible header; libsndfile counts it as a container of its own, so the
// cases can tell whether that header is kept.
constexpr int kWavex24 = SF_FORMAT_WAVEX | SF_FORMAT_PCM_24;

// The input is 16-bit, yet every accepted case expects float, the default encoding. --format wins
// over the extension and makes one unnecessary, as with /dev/null; both are read without regard to
// case. A minute of stereo float is about 46 MB, so size plays no part here.
TEST(OutputFormat, TheContainerFollowsTheExtensionOrFormat) {
  Inputs inputs;
  const Case cases[] = {
      {"out.wav", "", 2, kWav16, false, kMinute, SF_FORMAT_WAV | SF_FORMAT_FLOAT, ""},
      {"OUT.WAV", "", 2, kWav16, false, kMinute, SF_FORMAT_WAV | SF_FORMAT_FLOAT, ""},
      {"out.aif", "", 2, kWav16, false, kMinute, SF_FORMAT_AIFF | SF_FORMAT_FLOAT, ""},
      {"out.Aiff", "", 2, kWav16, false, kMinute, SF_FORMAT_AIFF | SF_FORMAT_FLOAT, ""},
      {"out.rf64", "", 2, kWav16, false, kMinute, SF_FORMAT_RF64 | SF_FORMAT_FLOAT, ""},
      {"out.w64", "", 2, kWav16, false, kMinute, SF_FORMAT_W64 | SF_FORMAT_FLOAT, ""},
      {"out.caf", "", 2, kWav16, false, kMinute, SF_FORMAT_CAF | SF_FORMAT_FLOAT, ""},
      {"out.au", "", 2, kWav16, false, kMinute, SF_FORMAT_AU | SF_FORMAT_FLOAT, ""},
      {"a.b.wav", "aiff", 2, kWav16, false, kMinute, SF_FORMAT_AIFF | SF_FORMAT_FLOAT, ""},
      {"out.wav", "CAF", 2, kWav16, false, kMinute, SF_FORMAT_CAF | SF_FORMAT_FLOAT, ""},
      {"/dev/null", "w64", 2, kWav16, false, kMinute, SF_FORMAT_W64 | SF_FORMAT_FLOAT, ""},
      {"out.mp3", "", 2, kWav16, false, kMinute, 0,
       "out.mp3: unknown extension '.mp3'; name the output .wav, .rf64, .w64, .aiff, .aif, "},
      {"out", "", 2, kWav16, false, kMinute, 0,
       "out: no extension to choose the container by; name it .wav, "},
      {"out.wav", "mp3", 2, kWav16, false, kMinute, 0,
       "--format: unknown container 'mp3'; choose wav, rf64, "},
      {"", "", 2, kWav16, false, kMinute, 0, "the output file's name is empty"},
  };
  for (const Case& c : cases) Check(inputs, c);
}

TEST(OutputFormat, FlacAndOggWhereLibsndfileHasThem) {
  Inputs inputs;
  // An ordinary if, so both branches are compiled in every build and the macro must always be
  // defined with a value.
  if (VELTRANE_HOST_HAS_XIPH) {
    // With --same-format the 16-bit input stays 16-bit in FLAC, while float is refused rather than
    // reduced to the 24 bits that the default would give.
    const Case cases[] = {
        // Neither holds float: FLAC takes 24 bits, Ogg its Vorbis.
        {"out.flac", "", 2, kWavFloat, false, kMinute, SF_FORMAT_FLAC | SF_FORMAT_PCM_24, ""},
        {"out.OGG", "", 2, kWav16, false, kMinute, SF_FORMAT_OGG | SF_FORMAT_VORBIS, ""},
        {"out.oga", "", 2, kWav16, false, kMinute, SF_FORMAT_OGG | SF_FORMAT_VORBIS, ""},
        {"out.flac", "", 2, kWav16, true, kMinute, SF_FORMAT_FLAC | SF_FORMAT_PCM_16, ""},
        {"out.flac", "", 2, kWavFloat, true, kMinute, 0,
         "out.flac: FLAC cannot hold the input's 32-bit float samples; leave out --same-format"},
    };
    for (const Case& c : cases) Check(inputs, c);
  } else {
    // The refusal holds whether the container was asked for by extension or by --format, and in
    // both cases the message starts with the output's name.
    const Case cases[] = {
        {"out.flac", "", 2, kWav16, false, kMinute, 0,
         "out.flac: this build of veltrane-host cannot write FLAC; choose .wav, .rf64, .w64, .aiff, .aif, "
         ".caf or "
         ".au"},
        {"out.wav", "ogg", 2, kWav16, false, kMinute, 0,
         "out.wav: this build of veltrane-host cannot write Ogg"},
    };
    for (const Case& c : cases) Check(inputs, c);
  }
}

// Only the encoding comes from the input; the container still follows the output's name. WAVEX is
// the exception: a .wav output keeps it, while the same input sent to .aiff becomes plain AIFF. An
// encoding that the container cannot hold is refused, not converted.
TEST(OutputFormat, SameFormatKeepsTheInputsEncodingAndLimitsFloat) {
  Inputs inputs;
  const Case cases[] = {
      {"out.aiff", "", 2, kWav16, true, kMinute, SF_FORMAT_AIFF | SF_FORMAT_PCM_16, ""},
      {"out.wav", "", 2, kWavFloat, true, kMinute, SF_FORMAT_WAV | SF_FORMAT_FLOAT, ""},
      {"out.w64", "", 2, kWavDouble, true, kMinute, SF_FORMAT_W64 | SF_FORMAT_DOUBLE, ""},
      {"out.wav", "", 8, kWavex24, true, kMinute, SF_FORMAT_WAVEX | SF_FORMAT_PCM_24, ""},
      {"out.aiff", "", 8, kWavex24, true, kMinute, SF_FORMAT_AIFF | SF_FORMAT_PCM_24, ""},
      {"out.rf64", "", 2, SF_FORMAT_WAV | SF_FORMAT_IMA_ADPCM, true, kMinute, 0,
       "out.rf64: RF64 cannot hold the input's IMA ADPCM samples; leave out --same-format"},
  };
  for (const Case& c : cases) Check(inputs, c);
}

// 24 minutes are 138,240,000 frames; at 32 bytes each that makes 4,423,680,000 bytes, more than
// the 4,294,967,295 a 32-bit size field can hold, so WAV turns into RF64. Half of that,
// 2,211,840,000 bytes, must stay WAV although it exceeds the signed 32-bit range. The size depends
// on the output's encoding: 16-bit samples reach the limit only in the 48-minute case. WAVEX input
// also moves to RF64, keeping its 24 bits.
TEST(OutputFormat, AWavBeyondItsSizeFieldsBecomesRf64AndAiffRefuses) {
  Inputs inputs;
  // 24 minutes of 8 channels at 96 kHz in float: 4.4 GB; in 16 bits half as much.
  const Case cases[] = {
      {"out.wav", "", 8, kWavFloat, false, 24 * kMinute, SF_FORMAT_RF64 | SF_FORMAT_FLOAT, ""},
      {"out.wav", "", 8, kWavFloat, false, 12 * kMinute, SF_FORMAT_WAV | SF_FORMAT_FLOAT, ""},
      {"out.wav", "", 8, kWav16, true, 24 * kMinute, SF_FORMAT_WAV | SF_FORMAT_PCM_16, ""},
      {"out.wav", "", 8, kWav16, true, 48 * kMinute, SF_FORMAT_RF64 | SF_FORMAT_PCM_16, ""},
      {"out.wav", "", 8, kWavex24, true, 48 * kMinute, SF_FORMAT_RF64 | SF_FORMAT_PCM_24, ""},
      {"out.w64", "", 8, kWavFloat, false, 24 * kMinute, SF_FORMAT_W64 | SF_FORMAT_FLOAT, ""},
      {"out.caf", "", 8, kWavFloat, false, 24 * kMinute, SF_FORMAT_CAF | SF_FORMAT_FLOAT, ""},
      {"out.au", "", 8, kWavFloat, false, 24 * kMinute, SF_FORMAT_AU | SF_FORMAT_FLOAT, ""},
      {"out.aiff", "", 8, kWavFloat, false, 24 * kMinute, 0,
       "out.aiff: AIFF cannot hold 4.4 GB; use .wav, .rf64, .w64, .caf or .au"},
      {"out.aiff", "", 8, kWav16, true, 12 * kMinute, SF_FORMAT_AIFF | SF_FORMAT_PCM_16, ""},
  };
  for (const Case& c : cases) Check(inputs, c);
}

// The input's own folder is dropped. Without a container the extension stays; with one, only the
// last extension is replaced, in lower case, or added where there was none.
TEST(OutputFormat, AnOutputFolderNamesEachOutputAfterItsInput) {
  const struct {
    std::string input, folder, container, expected;
  } cases[] = {
      {"takes/take.flac", "out", "", "out/take.flac"},
      {"take.flac", "out", "wav", "out/take.wav"},
      {"a.b.wav", "out/", "AIFF", "out/a.b.aiff"},
      {"noext", "out", "w64", "out/noext.w64"},
  };
  // Comparing as paths rather than strings ignores which separator the platform writes.
  for (const auto& c : cases) {
    EXPECT_EQ(std::filesystem::path(OutputNameFor(c.input, c.folder, c.container)),
              std::filesystem::path(c.expected))
        << c.input << " " << c.container;
  }
}

}  // namespace
}  // namespace veltrane::host
