/*
 * Decides how an output file is written before any audio is processed. The container comes from
 * the --format name or the extension, the encoding from the container's default or the input, and
 * the expected size may then turn WAV into RF64. libsndfile is asked both which containers this
 * build writes and whether the final combination of format, channels and rate is valid, so a bad
 * choice fails here with a message that lists alternatives where there are some.
 */
#include "OutputFormat.h"

#include <cstdio>
#include <filesystem>
#include <stdexcept>
#include <vector>

#include "AsciiCase.h"
#include "AudioFile.h"
#include "PendingFile.h"
#include "Utf8Path.h"

namespace veltrane::host {

namespace {

struct Container {
  const char* names[2];  // the extension and --format name, and another one or nullptr
  const char* title;
  int major;
  int encoding;  // without --same-format
  bool sizesOf32Bits;
};

// AU writes "size unknown" past 2 GB, which readers take as "to the end of the file".
constexpr Container kContainers[] = {
    {{"wav", nullptr}, "WAV", SF_FORMAT_WAV, SF_FORMAT_FLOAT, true},
    {{"rf64", nullptr}, "RF64", SF_FORMAT_RF64, SF_FORMAT_FLOAT, false},
    {{"w64", nullptr}, "W64", SF_FORMAT_W64, SF_FORMAT_FLOAT, false},
    {{"aiff", "aif"}, "AIFF", SF_FORMAT_AIFF, SF_FORMAT_FLOAT, true},
    {{"flac", nullptr}, "FLAC", SF_FORMAT_FLAC, SF_FORMAT_PCM_24, false},
    {{"caf", nullptr}, "CAF", SF_FORMAT_CAF, SF_FORMAT_FLOAT, false},
    {{"au", nullptr}, "AU", SF_FORMAT_AU, SF_FORMAT_FLOAT, false},
    {{"ogg", "oga"}, "Ogg Vorbis", SF_FORMAT_OGG, SF_FORMAT_VORBIS, false},
};

// The 32-bit size fields count the whole file less 8 bytes; the headers libsndfile writes for the host
// take less than 200 bytes.
constexpr std::uint64_t kMaxSizeOf32Bits = 0xFFFFFFFFull;
// Well above what the headers take, so that an output close to the limit counts as too large
// before the work instead of overflowing after it.
constexpr std::uint64_t kHeaderRoom = 4096;

// The list is read from libsndfile at run time, since its builds differ in the containers they
// include. Each query takes an index in info.format and overwrites it with the container's format
// word.
bool Writable(const Container& container) {
  int count = 0;
  sf_command(nullptr, SFC_GET_FORMAT_MAJOR_COUNT, &count, sizeof count);
  for (int i = 0; i < count; ++i) {
    SF_FORMAT_INFO info{};
    info.format = i;
    sf_command(nullptr, SFC_GET_FORMAT_MAJOR, &info, sizeof info);
    if ((info.format & SF_FORMAT_TYPEMASK) == container.major) return true;
  }
  return false;
}

// Compares exactly, so callers lowercase the name first. The pointer is into the static table and
// stays valid.
const Container* Find(const std::string& name) {
  for (const Container& container : kContainers) {
    for (const char* own : container.names) {
      if (own != nullptr && name == own) return &container;
    }
  }
  return nullptr;
}

// "wav, rf64, ... or oga" (prefix "." for extensions), each container accepted by `fits`.
template <typename Fits>
std::string Choices(const char* prefix, Fits fits) {
  std::vector<std::string> names;
  for (const Container& container : kContainers) {
    if (!Writable(container) || !fits(container)) continue;
    for (const char* name : container.names) {
      if (name != nullptr) names.push_back(std::string(prefix).append(name));
    }
  }
  std::string text;
  for (std::size_t i = 0; i < names.size(); ++i) {
    // Three names read "wav, rf64 or w64": only the last one is preceded by "or".
    if (i > 0) text += i + 1 == names.size() ? " or " : ", ";
    text += names[i];
  }
  return text;
}

std::string AllChoices(const char* prefix) {
  return Choices(prefix, [](const Container&) { return true; });
}

// A given name wins over the extension, so "out.wav" with --format caf is written as CAF under the
// name out.wav.
const Container& ChooseContainer(const std::string& outputPath, const std::string& name) {
  if (!name.empty()) {
    const Container* container = Find(AsciiLowercase(name));
    if (container == nullptr) throw std::runtime_error(UnknownContainer(name));
    return *container;
  }
  const std::string extension = TextOf(PathOf(outputPath).extension());
  // The extension includes its dot, so a name ending in a bare "." has length 1 and counts as
  // having none.
  if (extension.size() < 2) {
    throw std::runtime_error(outputPath + ": no extension to choose the container by; name it " +
                             AllChoices(".") + ", or give --format");
  }
  const Container* container = Find(AsciiLowercase(extension.substr(1)));
  if (container == nullptr) {
    throw std::runtime_error(outputPath + ": unknown extension '" + extension + "'; name the output " +
                             AllChoices(".") + ", or give --format");
  }
  return *container;
}

// Asks libsndfile about the whole combination, because a container may take an encoding yet refuse
// a channel count or sample rate.
bool Holds(int format, int channels, int sampleRate) {
  SF_INFO info{};
  info.format = format;
  info.channels = channels;
  info.samplerate = sampleRate;
  return sf_format_check(&info) != 0;
}

// An upper bound for the compressed encodings, which --same-format can ask of WAV and AIFF.
std::uint64_t BytesPerSample(int encoding) {
  switch (encoding) {
    case SF_FORMAT_PCM_S8:
    case SF_FORMAT_PCM_U8:
    case SF_FORMAT_ULAW:
    case SF_FORMAT_ALAW:
      return 1;
    case SF_FORMAT_PCM_16:
      return 2;
    case SF_FORMAT_PCM_24:
      return 3;
    case SF_FORMAT_DOUBLE:
      return 8;
    default:
      return 4;
  }
}

std::string EncodingWords(int encoding) {
  switch (encoding) {
    case SF_FORMAT_PCM_S8:
    case SF_FORMAT_PCM_U8:
      return "8-bit";
    case SF_FORMAT_PCM_16:
      return "16-bit";
    case SF_FORMAT_PCM_24:
      return "24-bit";
    case SF_FORMAT_PCM_32:
      return "32-bit integer";
    case SF_FORMAT_FLOAT:
      return "32-bit float";
    case SF_FORMAT_DOUBLE:
      return "64-bit float";
    default:
      break;
  }
  // For the remaining encodings libsndfile's own name for the subtype is used; the lookup goes by
  // the format word put in here.
  SF_FORMAT_INFO info{};
  info.format = encoding;
  if (sf_command(nullptr, SFC_GET_FORMAT_INFO, &info, sizeof info) != 0 || info.name == nullptr)
    return "encoded";
  return info.name;
}

std::string SizeWords(std::uint64_t bytes) {
  char text[32];
  std::snprintf(text, sizeof text, "%.1f GB", static_cast<double>(bytes) / 1e9);
  return text;
}

}  // namespace

OutputFormat ChooseOutputFormat(const std::string& outputPath, const std::string& container,
                                const AudioReader& input, bool sameFormat, std::int64_t outputFrames) {
  WritableTarget(outputPath);  // a folder is named as such rather than for its lack of an extension
  const Container& chosen = ChooseContainer(outputPath, container);
  if (!Writable(chosen)) {
    throw std::runtime_error(outputPath + ": this build of veltrane-host cannot write " + chosen.title +
                             "; choose " + AllChoices("."));
  }
  // The input's encoding is taken without its container bits, which are replaced by those of the
  // chosen container.
  const int encoding = sameFormat ? (input.format() & SF_FORMAT_SUBMASK) : chosen.encoding;
  int major = chosen.major;
  // The input's WAV may be WAVE_FORMAT_EXTENSIBLE, which the WAV of --same-format keeps.
  if (sameFormat && major == SF_FORMAT_WAV && (input.format() & SF_FORMAT_TYPEMASK) == SF_FORMAT_WAVEX)
    major = SF_FORMAT_WAVEX;
  // Stereo float takes 8 bytes a frame, so 536870399 frames give 4294967288 bytes and still fit,
  // while one frame more gives 4294967296 and exceeds the limit. At 48 kHz that is a little over
  // three hours.
  const std::uint64_t bytes = static_cast<std::uint64_t>(outputFrames) *
                                  static_cast<std::uint64_t>(input.channels()) * BytesPerSample(encoding) +
                              kHeaderRoom;
  if (chosen.sizesOf32Bits && bytes > kMaxSizeOf32Bits) {
    // Tests chosen.major and not major, which may have become WAVEX above; both move to RF64 if it
    // holds the encoding.
    if (chosen.major == SF_FORMAT_WAV &&
        Holds(SF_FORMAT_RF64 | encoding, input.channels(), input.sampleRate())) {
      major = SF_FORMAT_RF64;
    } else {
      // WAV is offered in spite of its 32-bit sizes, since choosing it would lead to RF64 by the
      // branch above. The chosen container itself is left out, as are those that cannot hold this
      // encoding, channel count and rate.
      const std::string choices = Choices(".", [&](const Container& other) {
        return (!other.sizesOf32Bits || other.major == SF_FORMAT_WAV) && &other != &chosen &&
               Holds(other.major | encoding, input.channels(), input.sampleRate());
      });
      throw std::runtime_error(outputPath + ": " + chosen.title + " cannot hold " + SizeWords(bytes) +
                               (choices.empty() ? "" : "; use " + choices));
    }
  }
  if (!Holds(major | encoding, input.channels(), input.sampleRate())) {
    // Mono at 44100 Hz serves as a probe: if even that fails, the encoding is to blame, as with
    // float samples in FLAC, and dropping --same-format helps. Otherwise the message names the
    // channels and the rate.
    if (sameFormat && !Holds(major | encoding, 1, 44100)) {
      throw std::runtime_error(outputPath + ": " + chosen.title + " cannot hold the input's " +
                               EncodingWords(encoding) + " samples; leave out --same-format");
    }
    throw std::runtime_error(outputPath + ": " + chosen.title + " cannot hold " +
                             std::to_string(input.channels()) + " channels of " + EncodingWords(encoding) +
                             " samples at " + std::to_string(input.sampleRate()) + " Hz");
  }
  // Only float kept from the input by --same-format is limited; the default float output may go
  // beyond full scale.
  return {major | encoding, sameFormat && (encoding == SF_FORMAT_FLOAT || encoding == SF_FORMAT_DOUBLE)};
}

// Checks the name alone: a known container that this build cannot write passes here and is refused
// by ChooseOutputFormat, though the choices listed here leave it out.
std::string UnknownContainer(const std::string& name) {
  if (Find(AsciiLowercase(name)) != nullptr) return "";
  return "--format: unknown container '" + name + "'; choose " + AllChoices("");
}

std::string OutputNameFor(const std::string& inputPath, const std::string& folder,
                          const std::string& container) {
  // Only the last extension is replaced, so "take.v2.flac" with wav becomes "take.v2.wav", and a
  // name without one gains it. Inputs from different folders with the same file name get the same
  // output name.
  std::filesystem::path name = PathOf(inputPath).filename();
  if (!container.empty()) name.replace_extension(std::string(".").append(AsciiLowercase(container)));
  return TextOf(PathOf(folder) / name);
}

}  // namespace veltrane::host
