// The built veltrane-host's output files: containers and encodings, the RF64 of a WAV past 4 GiB,
// hard links, and its own words for what goes wrong.
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <sndfile.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <filesystem>
#include <numbers>
#include <string>
#include <vector>

#include "AudioFixtures.h"
#include "RunHost.h"

namespace veltrane::host::testing {
namespace {

using ::testing::HasSubstr;
using ::testing::Not;

// Each test builds small inputs in a temporary folder, runs the built host on them and judges what
// is left on disk: the format and samples as they read back, whole files byte by byte, or the
// error text and the folder's file names. Expected results mostly come from another run of the
// same host, so a comparison isolates the one thing that differs, such as the container, the link
// or the file's length. Files made by one step feed the next, so the order of runs inside a test
// matters, above all where a file is written over.
constexpr int kRate = 44100;
// Pairs of numbers joined by commas: the second is twice the first up to 11025:22050, and the last
// pair holds 22050, half of kRate, where it is. Tests also use it to get an output that differs
// from the default one.
const std::string kOctaveUp = "10:20,11025:22050,22050:22050";

// The channels carry different tones, so swapped or mixed channels show up in a sample comparison.
// The default amplitude stays well below full scale; the limiting test passes 1.6 to go beyond it.
Audio Stereo(std::size_t frames, float amplitude = 0.4f) {
  Audio audio;
  audio.sampleRate = kRate;
  audio.channels = {Tone(440.0, kRate, frames, amplitude), Tone(2500.0, kRate, frames, amplitude)};
  return audio;
}

// A refusal: status 1, one line of errors holding `message`, and neither the output nor a temporary
// file left in the folder.
void ExpectRefused(const HostResult& result, const std::string& message, const TemporaryFolder& folder,
                   const std::vector<std::string>& before) {
  EXPECT_EQ(result.exitCode, 1) << message;
  EXPECT_THAT(result.errors, HasSubstr(message));
  // Counting newlines demands that the single line is also ended by one; an empty error text fails
  // here too.
  EXPECT_EQ(std::count(result.errors.begin(), result.errors.end(), '\n'), 1) << result.errors;
  std::vector<std::string> after = folder.FileNames();
  std::vector<std::string> expected = before;
  // Both lists are sorted, so the order in which the folder is listed has no effect. Comparing
  // whole lists catches a lost input as well as a leftover file.
  std::sort(after.begin(), after.end());
  std::sort(expected.begin(), expected.end());
  EXPECT_EQ(after, expected) << message;
}

TEST(HostOutputFiles, TheOutputsExtensionChoosesItsContainer) {
  TemporaryFolder folder;
  const Audio input = Stereo(kRate / 2);
  WriteAudio(folder / "in.wav", input, SF_FORMAT_WAV | SF_FORMAT_PCM_16);
  // The reference goes through the same curve as the outputs below, so any difference between them
  // comes from the container or its encoding.
  Process(folder / "in.wav", folder / "reference.wav", {"--curve", kOctaveUp});
  const Audio reference = ReadAudio(folder / "reference.wav");

  struct Output {
    std::string name;
    int container;
    float tolerance;  // against the float WAV
  };
  // OUT.AIF is in capitals on purpose: the extension has to be matched whatever its case. A
  // tolerance of 0 demands samples equal to the reference.
  std::vector<Output> outputs = {
      {"out.aiff", SF_FORMAT_AIFF, 0.0f}, {"OUT.AIF", SF_FORMAT_AIFF, 0.0f}, {"out.w64", SF_FORMAT_W64, 0.0f},
      {"out.rf64", SF_FORMAT_RF64, 0.0f}, {"out.caf", SF_FORMAT_CAF, 0.0f},  {"out.au", SF_FORMAT_AU, 0.0f},
  };
  if (VELTRANE_HOST_HAS_XIPH) {
    // FLAC stores integers, so its samples cannot all equal the float ones. The tolerance of
    // 2^-22, about 0.00000024, is two steps of a 24-bit sample.
    outputs.push_back({"out.flac", SF_FORMAT_FLAC, 1.0f / (1 << 22)});
    // Vorbis is lossy: with a tolerance this wide, the container and the frame count are the real
    // checks.
    outputs.push_back({"out.ogg", SF_FORMAT_OGG, 1.0f});
  }
  for (const Output& output : outputs) {
    Process(folder / "in.wav", folder / output.name, {"--curve", kOctaveUp});
    const Audio written = ReadAudio(folder / output.name);
    // The mask keeps the container and drops the encoding and byte order, which vary among these
    // outputs.
    EXPECT_EQ(written.format & SF_FORMAT_TYPEMASK, output.container) << output.name;
    // Fatal, because the loops below index the written samples up to the input's length.
    ASSERT_EQ(written.frames(), input.frames()) << output.name;
    for (std::size_t c = 0; c < 2; ++c) {
      for (std::size_t n = 0; n < input.frames(); ++n) {
        // Also fatal, so a bad output reports its first wrong sample rather than thousands of
        // them.
        ASSERT_NEAR(written.channels[c][n], reference.channels[c][n], output.tolerance)
            << output.name << " channel " << c << " frame " << n;
      }
    }
  }
}

// File names are UTF-8 text on both systems: a name beyond ASCII is read and written as it is, not
// as its bytes taken one by one (café.wav once came out as cafÃ©.wav under Windows).
TEST(HostOutputFiles, NamesBeyondAsciiAreReadAndWrittenAsTheyAre) {
  TemporaryFolder folder;
  WriteAudio(folder / "in.wav", Stereo(kRate / 8));
  Process(folder / "in.wav", folder / "expected.wav");
  const std::filesystem::path base(folder / "");
  // The input gets its name through a u8 literal, which std::filesystem converts to the system's
  // own form. The host is then given the same name as raw UTF-8 bytes, so the two agree only if it
  // reads its arguments as UTF-8.
  std::filesystem::copy_file(base / "in.wav",
                             base / std::filesystem::path(u8"\u00fcn\u00ef-\u97f3\u58f0.wav"));
  // Joined as text: the test's own std::filesystem on Windows would take the names byte by byte.
  const std::string prefix = folder / "";
  // C3 BC is U+00FC, C3 AF is U+00EF, and the two groups of three bytes are U+97F3 and U+58F0. A
  // hex escape swallows every hex digit after it; here each run is followed by 'n', '-' or '.',
  // which are none. Keep that in mind when changing the names.
  Process(prefix + "\xC3\xBCn\xC3\xAF-\xE9\x9F\xB3\xE5\xA3\xB0.wav", prefix + "caf\xC3\xA9.wav");
  const std::filesystem::path written = base / std::filesystem::path(u8"caf\u00e9.wav");
  ASSERT_TRUE(std::filesystem::exists(written));
  // Compared inside EXPECT_TRUE so that a failure does not print whole binary files.
  EXPECT_TRUE(ReadBytes(written) == ReadBytes(folder / "expected.wav"));
}

TEST(HostOutputFiles, SameFormatWritesTheInputsEncodingInTheOutputsContainer) {
  TemporaryFolder folder;
  const Audio input = Stereo(kRate / 4);
  // Both used to come out in the input's container whatever the output's name said.
  std::vector<std::pair<std::string, int>> inputs = {{"in.aiff", SF_FORMAT_AIFF | SF_FORMAT_PCM_16}};
  if (VELTRANE_HOST_HAS_XIPH) inputs.push_back({"in.flac", SF_FORMAT_FLAC | SF_FORMAT_PCM_16});
  for (const auto& [name, format] : inputs) {
    WriteAudio(folder / name, input, format);
    Process(folder / name, folder / "out.wav", {"--same-format"});
    // The full format is compared, not just the container: the 16 bits of the input must survive
    // the change to WAV.
    EXPECT_EQ(ReadAudio(folder / "out.wav").format, SF_FORMAT_WAV | SF_FORMAT_PCM_16) << name;
  }
  // The opposite direction, with 24 bits, so that an output fixed at 16 bits could not pass both
  // halves.
  WriteAudio(folder / "in.wav", input, SF_FORMAT_WAV | SF_FORMAT_PCM_24);
  Process(folder / "in.wav", folder / "out.aiff", {"--same-format"});
  EXPECT_EQ(ReadAudio(folder / "out.aiff").format, SF_FORMAT_AIFF | SF_FORMAT_PCM_24);
}

// IMA ADPCM is written in whole blocks, of 2041 frames in a stereo WAV and of 64 in an AIFF: the
// line names the frames the output holds as it reads back, and those processed when they differ.
TEST(HostOutputFiles, TheLineNamesTheFramesTheOutputHolds) {
  TemporaryFolder folder;
  WriteAudio(folder / "in.wav", Stereo(44440), SF_FORMAT_WAV | SF_FORMAT_IMA_ADPCM);
  // Counted from the file, since block padding can make it hold more than the 44440 frames
  // written. Those fill 21 blocks of 2041 and part of another; 22 whole blocks are 44902 frames,
  // which is not a multiple of 64, so an AIFF of whole blocks cannot hold the same number.
  const std::size_t processed = ReadAudio(folder / "in.wav").frames();
  const HostResult result = Process(folder / "in.wav", folder / "out.aiff", {"--same-format"});
  const std::size_t held = ReadAudio(folder / "out.aiff").frames();
  // With equal counts the test would say nothing about the "processed" part of the line.
  ASSERT_NE(held, processed);
  EXPECT_THAT(result.output, HasSubstr("out.aiff: " + std::to_string(held) + " frames (" +
                                       std::to_string(processed) + " processed"));
}

TEST(HostOutputFiles, SameFormatLimitsFloatToFullScaleAndTheDefaultDoesNot) {
  TemporaryFolder folder;
  // 1.6 of full scale in, some 1.5 out.
  const Audio input = Stereo(kRate / 2, 1.6f);
  WriteAudio(folder / "float.wav", input, SF_FORMAT_WAV | SF_FORMAT_FLOAT);
  WriteAudio(folder / "double.wav", input, SF_FORMAT_WAV | SF_FORMAT_DOUBLE);
  Process(folder / "float.wav", folder / "free.wav");
  const Audio free = ReadAudio(folder / "free.wav");
  float peak = 0.0f;
  for (const std::vector<float>& channel : free.channels) {
    for (float sample : channel) peak = std::max(peak, std::fabs(sample));
  }
  // This also keeps the comparison below meaningful: if no sample went past 1.0, clamping would
  // change nothing and an unlimited output would pass.
  EXPECT_GT(peak, 1.2f) << "the float output of the default is not limited";

  for (const auto& [name, encoding] :
       {std::pair{"float.wav", SF_FORMAT_FLOAT}, {"double.wav", SF_FORMAT_DOUBLE}}) {
    Process(folder / name, folder / "same.wav", {"--same-format"});
    const Audio same = ReadAudio(folder / "same.wav");
    EXPECT_EQ(same.format, SF_FORMAT_WAV | encoding) << name;
    // One free output serves both inputs, which were written from the same float samples.
    ASSERT_EQ(same.frames(), free.frames());
    // Every sample is the free output's, held at full scale where it went beyond.
    for (std::size_t c = 0; c < 2; ++c) {
      for (std::size_t n = 0; n < same.frames(); ++n) {
        // Exact equality tells clamping from turning the whole sound down: a free sample of 1.5
        // must become 1.0 while one of 0.7 stays 0.7.
        ASSERT_EQ(same.channels[c][n], std::clamp(free.channels[c][n], -1.0f, 1.0f))
            << name << " channel " << c << " frame " << n;
      }
    }
  }
}

TEST(HostOutputFiles, AFileWithMoreHardLinksGetsTheNewContentThroughEveryLink) {
  TemporaryFolder folder;
  WriteAudio(folder / "in.wav", Stereo(kRate / 4));
  // Made before anything touches in.wav, because the last step of this test writes over that
  // input.
  Process(folder / "in.wav", folder / "expected.wav", {"--curve", kOctaveUp});
  // The first output is made without the curve, so the old content differs from the new. Otherwise
  // the checks through both names would pass even if the second run wrote nothing.
  Process(folder / "in.wav", folder / "out.wav");
  // A rename would leave the other name with the old content.
  std::filesystem::create_hard_link(folder / "out.wav", folder / "other-name.wav");
  Process(folder / "in.wav", folder / "out.wav", {"--curve", kOctaveUp});
  EXPECT_TRUE(ReadBytes(folder / "out.wav") == ReadBytes(folder / "expected.wav"));
  EXPECT_TRUE(ReadBytes(folder / "other-name.wav") == ReadBytes(folder / "expected.wav"));

  // The input itself, in place.
  std::filesystem::create_hard_link(folder / "in.wav", folder / "in-link.wav");
  // Read through the other link afterwards: it shows the new content only if the shared file
  // itself was rewritten.
  Process(folder / "in.wav", folder / "in.wav", {"--curve", kOctaveUp});
  EXPECT_TRUE(ReadBytes(folder / "in-link.wav") == ReadBytes(folder / "expected.wav"));
}

// Assembles a WAV byte by byte so that its header can hold values a sound library would not write,
// such as 0 channels. The data chunk is silence of dataBytes bytes.
std::string WavHeader(int channels, std::uint32_t rate, int bits, int tag, std::uint32_t dataBytes) {
  auto le = [](std::uint32_t value, int bytes) {
    std::string text;
    // Lowest byte first: 44100 is 0xAC44, so four bytes of it come out as 44 AC 00 00.
    for (int i = 0; i < bytes; ++i) text += static_cast<char>((value >> (8 * i)) & 0xff);
    return text;
  };
  // Bytes in one frame: 2 channels of 16 bits give 4. The byte rate below is an unsigned product,
  // so for a rate of 2^31 and a block of 2 it wraps to 0, which is well defined.
  const int block = channels * bits / 8;
  const std::string fmt = le(static_cast<std::uint32_t>(tag), 2) +
                          le(static_cast<std::uint32_t>(channels), 2) + le(rate, 4) +
                          le(rate * static_cast<std::uint32_t>(block), 4) +
                          le(static_cast<std::uint32_t>(block), 2) + le(static_cast<std::uint32_t>(bits), 2);
  const std::string body =
      "WAVEfmt " + le(16, 4) + fmt + "data" + le(dataBytes, 4) + std::string(dataBytes, '\0');
  // The RIFF size leaves out the tag and the size field themselves: 400 bytes of data give 436,
  // the other 36 being the WAVE tag, the fmt chunk and the data chunk's own header.
  return "RIFF" + le(static_cast<std::uint32_t>(body.size()), 4) + body;
}

TEST(HostOutputFiles, WhatGoesWrongIsSaidInTheHostsWords) {
  TemporaryFolder folder;
  const std::string in = folder / "in.wav";
  WriteAudio(in, Stereo(kRate / 8));
  WriteText(folder / "text.wav", "this is not a sound\n");
  WriteText(folder / "take.raw", std::string(4000, '\x11'));
  WriteText(folder / "no-channels.wav", WavHeader(0, kRate, 16, 1, 400));
  WriteText(folder / "no-rate.wav", WavHeader(2, 0, 16, 1, 400));
  // 2^31 is one more than a signed 32-bit integer holds; the message expected below shows it as
  // the positive number 2147483648.
  WriteText(folder / "huge-rate.wav", WavHeader(1, 1u << 31, 16, 1, 400));
  // A frame here takes 4000 bytes, so the 8000 bytes are two whole frames.
  WriteText(folder / "crowd.wav", WavHeader(2000, kRate, 16, 1, 8000));
  WriteText(folder / "codec.wav", WavHeader(2, kRate, 16, 0x1234, 400));
  // The explicit length of 12 is needed because the literal holds zero bytes, at the first of
  // which the string would otherwise end. The size of 4 covers the WAVE tag alone, so no chunk
  // follows.
  WriteText(folder / "no-data.wav", std::string("RIFF\4\0\0\0WAVE", 12));
  std::filesystem::create_directory(folder / "a-folder");
  // Taken once all the inputs exist and before the first run. The cases share this folder, so a
  // file left behind by one of them makes the later ones fail as well.
  const std::vector<std::string> before = folder.FileNames();

  struct Case {
    std::vector<std::string> arguments;
    std::string message;
  };
  // Messages are matched as substrings, and those ending in a comma and a space stop within a list
  // of extensions, whose remainder is not checked.
  std::vector<Case> cases = {
      {{folder / "text.wav", folder / "out.wav"},
       "text.wav: not an audio file veltrane-host reads (no known header)"},
      {{folder / "take.raw", folder / "out.wav"},
       "take.raw: not an audio file veltrane-host reads (no known header)"},
      {{folder / "no-channels.wav", folder / "out.wav"}, "no-channels.wav: its header gives 0 channels"},
      {{folder / "no-rate.wav", folder / "out.wav"}, "no-rate.wav: its header gives a sample rate of 0 Hz"},
      {{folder / "huge-rate.wav", folder / "out.wav"},
       "huge-rate.wav: its header gives a sample rate of 2147483648 Hz"},
      {{folder / "crowd.wav", folder / "out.wav"}, "crowd.wav: 2000 channels; the effect takes 1 to 8"},
      {{folder / "codec.wav", folder / "out.wav"},
       "codec.wav: not an audio file veltrane-host reads (its header is damaged or incomplete)"},
      {{folder / "no-data.wav", folder / "out.wav"},
       "no-data.wav: not an audio file veltrane-host reads (its header is damaged or incomplete)"},
      {{folder / "a-folder", folder / "out.wav"}, "a-folder: is a folder"},
      {{in, folder / "a-folder"}, "a-folder: cannot write: is a folder"},
      {{in, folder / "missing/out.wav"}, "out.wav: cannot write: no such file or folder"},
      {{in, folder / "out.mp3"},
       "out.mp3: unknown extension '.mp3'; name the output .wav, .rf64, .w64, .aiff, .aif, "},
      {{in, folder / "out"}, "out: no extension to choose the container by; name it .wav, "},
  };
  // These refusals hold only for a build without the Xiph codecs; with them the same names are
  // valid outputs, as the container test shows.
  if (!VELTRANE_HOST_HAS_XIPH) {
    cases.push_back(
        {{in, folder / "out.flac"}, "out.flac: this build of veltrane-host cannot write FLAC; choose "});
    cases.push_back(
        {{in, folder / "out.OGG"}, "out.OGG: this build of veltrane-host cannot write Ogg Vorbis"});
  }
  // libsndfile's own sentences, which used to reach the user.
  const char* const libraryWords[] = {"SF_INFO",        "Internal error", "Format not recognised",
                                      "unknown format", "System error",   "Error in WAV",
                                      "chunk",          "Channel count"};
  for (const Case& c : cases) {
    std::vector<std::string> arguments = {"process"};
    arguments.insert(arguments.end(), c.arguments.begin(), c.arguments.end());
    const HostResult result = RunHost(arguments);
    ExpectRefused(result, c.message, folder, before);
    for (const char* words : libraryWords) EXPECT_THAT(result.errors, Not(HasSubstr(words))) << c.message;
  }
}

// A 16-bit input of 2^27 + 4096 frames of 8 channels at 96 kHz, 2 GiB: its float output is 4 GiB and
// 128 KiB, past what a WAV's size fields count. The sound repeats every 512 frames, the effect's hop,
// so the end of a short file of that sound is the end of the long one, and its output the same.
constexpr std::int64_t kLargeFrames = (std::int64_t{1} << 27) + 4096;
constexpr int kLargeChannels = 8;
constexpr int kPeriod = 512;

// Writes one period over and over, so a 2 GiB file needs a buffer of only 8 KiB. `frames` must be
// a multiple of kPeriod, since whole periods are written: kLargeFrames is 262152 of them. Channel
// c completes c + 1 cycles per period, so the repeats join without a step.
void WritePeriodicInput(const std::string& path, std::int64_t frames) {
  SF_INFO info{};
  info.channels = kLargeChannels;
  info.samplerate = 96000;
  info.format = SF_FORMAT_WAV | SF_FORMAT_PCM_16;
  SNDFILE* file = sf_open(path.c_str(), SFM_WRITE, &info);
  ASSERT_NE(file, nullptr) << sf_strerror(nullptr);
  std::vector<short> period(static_cast<std::size_t>(kPeriod * kLargeChannels));
  for (int n = 0; n < kPeriod; ++n) {
    for (int c = 0; c < kLargeChannels; ++c) {
      period[static_cast<std::size_t>(n * kLargeChannels + c)] =
          static_cast<short>(std::lround(9000.0 * std::sin(2.0 * std::numbers::pi * (c + 1) * n / kPeriod)));
    }
  }
  for (std::int64_t written = 0; written < frames; written += kPeriod)
    ASSERT_EQ(sf_writef_short(file, period.data(), kPeriod), kPeriod);
  sf_close(file);
}

// The last `count` frames, interleaved, and the file's format and frames.
std::vector<float> LastFrames(const std::string& path, std::int64_t count, SF_INFO& info) {
  // The caller passes `info` zeroed, as libsndfile wants when opening for reading; the call fills
  // it in, and the seek below relies on its frame count.
  SNDFILE* file = sf_open(path.c_str(), SFM_READ, &info);
  EXPECT_NE(file, nullptr) << sf_strerror(nullptr);
  // ASSERT cannot be used in a function that returns a value, so a failed open is recorded above
  // and an empty vector returned.
  if (file == nullptr) return {};
  std::vector<float> frames(static_cast<std::size_t>(count * info.channels));
  // sf_seek returns the new position, or -1 on failure, so a file shorter than `count` frames is
  // reported here.
  EXPECT_EQ(sf_seek(file, info.frames - count, SEEK_SET), info.frames - count);
  EXPECT_EQ(sf_readf_float(file, frames.data(), count), count);
  sf_close(file);
  return frames;
}

TEST(HostOutputFiles, AWavOutputPastFourGiBIsWrittenAsRf64) {
  if (!VELTRANE_HOST_LARGE_FILE_TEST) GTEST_SKIP() << "writes 6 GiB; run in the native build alone";
  TemporaryFolder folder;
  WritePeriodicInput(folder / "long.wav", kLargeFrames);
  // 32768 frames, of which the last 8192 are compared; the 24576 before them keep the start of the
  // sound out of the comparison.
  WritePeriodicInput(folder / "short.wav", 64 * kPeriod);
  Process(folder / "short.wav", folder / "short-out.wav");
  const HostResult result = Process(folder / "long.wav", folder / "long-out.wav");
  EXPECT_THAT(result.output, HasSubstr(std::to_string(kLargeFrames) + " frames, 8 channels"));
  // Gives back 2 GiB of disk as soon as the input is no longer needed.
  std::filesystem::remove(folder / "long.wav");

  constexpr std::int64_t kCompared = 16 * kPeriod;
  SF_INFO shortInfo{};
  SF_INFO longInfo{};
  const std::vector<float> expected = LastFrames(folder / "short-out.wav", kCompared, shortInfo);
  const std::vector<float> got = LastFrames(folder / "long-out.wav", kCompared, longInfo);
  EXPECT_EQ(shortInfo.format, SF_FORMAT_WAV | SF_FORMAT_FLOAT);
  // The name still ends in .wav: the length of the output, not its extension, brings about RF64,
  // and the short file above stays a plain WAV.
  EXPECT_EQ(longInfo.format, SF_FORMAT_RF64 | SF_FORMAT_FLOAT);
  EXPECT_EQ(longInfo.frames, kLargeFrames);
  EXPECT_EQ(longInfo.channels, kLargeChannels);
  // The samples alone take 4295098368 bytes, so a file that holds them all and a header must be
  // larger.
  EXPECT_GT(std::filesystem::file_size(folder / "long-out.wav"),
            static_cast<std::uintmax_t>(kLargeFrames * kLargeChannels * 4));
  ASSERT_EQ(got.size(), expected.size());
  EXPECT_TRUE(got == expected) << "the last frames differ from the short file's";
  // Two silent endings would also be equal, so the sound must really be there.
  EXPECT_GT(*std::max_element(got.begin(), got.end()), 0.1f);
}

}  // namespace
}  // namespace veltrane::host::testing
