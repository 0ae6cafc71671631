#pragma once

#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <ostream>
#include <string>
#include <vector>

#include "StreamHost.h"
#include "veltrane/veltrane.h"
#include "veltrane/xml_tree.h"

namespace veltrane::test {

// The exports a preset test drives: those of the module loaded as a host loads it, or those linked
// into the test program.
struct PresetExports {
  InitializeXmlProc InitializeXml;
  LoadPresetProc LoadPreset;
  SavePresetXmlProc SavePresetXml;
  FreeProc Free;
  SetStreamCallBackProc SetStreamCallBack;
  OpenStreamProc OpenStream;
  ProcessStreamProc ProcessStream;

  template <class Module>
  static PresetExports Of(const Module& m) {
    return {m.InitializeXml,     m.LoadPreset, m.SavePresetXml, m.Free,
            m.SetStreamCallBack, m.OpenStream, m.ProcessStream};
  }
};

struct Pair {
  double x;
  double y;
};

// The bytes of a stored point block: each pair as two little-endian doubles, then extra bytes.
inline std::vector<std::uint8_t> PointBytes(const std::vector<Pair>& pairs, std::size_t extra = 0) {
  std::vector<std::uint8_t> bytes(pairs.size() * sizeof(Pair) + extra, 0xEE);
  if (!pairs.empty()) std::memcpy(bytes.data(), pairs.data(), pairs.size() * sizeof(Pair));
  return bytes;
}

// Two upper-case hex digits per byte, as the stores write them.
inline std::string Hex(const std::vector<std::uint8_t>& bytes) {
  static constexpr char kDigits[] = "0123456789ABCDEF";
  std::string text;
  for (const std::uint8_t b : bytes) {
    text += kDigits[b >> 4];
    text += kDigits[b & 15];
  }
  return text;
}

// What a load leaves in an instance, as the host sees it: the values SavePresetXml writes (numbers as
// their six-digit texts read back), the number of points and the curve's ends. The members start at
// what a load of an empty store gives.
struct LoadedState {
  std::uint32_t isDB_Scale = 0;
  double Left = 1.0;
  double Right = 22050.0;
  double Top = 22050.0;
  double Bottom = 1.0;
  double LogXStep = 10.0;
  double LogYStep = 10.0;
  double LinXStep = 2000.0;
  double LinYStep = 2000.0;
  std::size_t points = 2;
  Pair first = {10.0, 10.0};
  Pair last = {22050.0, 22050.0};
};

inline bool SameValue(double a, double b) { return a == b || (std::isnan(a) && std::isnan(b)); }

inline bool operator==(const LoadedState& a, const LoadedState& b) {
  const double as[] = {a.Left,     a.Right,    a.Top,     a.Bottom,  a.LogXStep, a.LogYStep,
                       a.LinXStep, a.LinYStep, a.first.x, a.first.y, a.last.x,   a.last.y};
  const double bs[] = {b.Left,     b.Right,    b.Top,     b.Bottom,  b.LogXStep, b.LogYStep,
                       b.LinXStep, b.LinYStep, b.first.x, b.first.y, b.last.x,   b.last.y};
  for (std::size_t i = 0; i < std::size(as); ++i) {
    if (!SameValue(as[i], bs[i])) return false;
  }
  return a.isDB_Scale == b.isDB_Scale && a.points == b.points;
}

inline std::ostream& operator<<(std::ostream& out, const LoadedState& s) {
  return out << "{isDB_Scale " << s.isDB_Scale << ", Left " << s.Left << ", Right " << s.Right << ", Top "
             << s.Top << ", Bottom " << s.Bottom << ", steps " << s.LogXStep << ' ' << s.LogYStep << ' '
             << s.LinXStep << ' ' << s.LinYStep << ", " << s.points << " points from (" << s.first.x << ", "
             << s.first.y << ") to (" << s.last.x << ", " << s.last.y << ")}";
}

// The instance's state, saved into a tree of this program's own.
inline LoadedState StateOf(const PresetExports& exports, CEffectInstance* instance) {
  enXml* saved = enXml::New();
  exports.SavePresetXml(saved, instance);
  LoadedState s;
  std::int32_t scale = -1;
  saved->ReadInt(VELTRANE_U16("isDB_Scale"), &scale);
  s.isDB_Scale = static_cast<std::uint32_t>(scale);
  saved->ReadDouble(VELTRANE_U16("Left"), &s.Left);
  saved->ReadDouble(VELTRANE_U16("Right"), &s.Right);
  saved->ReadDouble(VELTRANE_U16("Top"), &s.Top);
  saved->ReadDouble(VELTRANE_U16("Bottom"), &s.Bottom);
  saved->ReadDouble(VELTRANE_U16("LogXStep"), &s.LogXStep);
  saved->ReadDouble(VELTRANE_U16("LogYStep"), &s.LogYStep);
  saved->ReadDouble(VELTRANE_U16("LinXStep"), &s.LinXStep);
  saved->ReadDouble(VELTRANE_U16("LinYStep"), &s.LinYStep);
  std::int32_t size = 0;
  saved->ReadInt(VELTRANE_U16("SIZE_LSS_PointArray"), &size);
  std::vector<Pair> pairs(static_cast<std::size_t>(size) / sizeof(Pair));
  saved->ReadHex(VELTRANE_U16("DATA_LSS_PointArray"), reinterpret_cast<std::uint8_t*>(pairs.data()), size);
  saved->tree.Delete();
  s.points = pairs.size();
  s.first = pairs.empty() ? Pair{} : pairs.front();
  s.last = pairs.empty() ? Pair{} : pairs.back();
  return s;
}

// Whether a stream opened on the instance turns a few hops of noise into finite samples.
inline bool StreamsFinite(const PresetExports& exports, CEffectInstance* instance) {
  TestHost host;
  exports.SetStreamCallBack(&TestHost::Deliver, &host, instance);
  const StreamFormat mono{1, 1, 44100};
  exports.OpenStream(instance, &mono);
  std::vector<float> samples = Noise(4 * 512, 7);
  for (std::size_t done = 0; done < samples.size(); done += 512) {
    host.pointers = {samples.data() + done};
    host.frameCount = 512;
    StreamBuffer buffer{};
    if (exports.ProcessStream(&buffer, instance) != 512) return false;
  }
  for (const float s : samples) {
    if (!std::isfinite(s)) return false;
  }
  return true;
}

// A table row: what is stored, and the state it loads to.
template <class Stored>
struct StoreCase {
  const char* what;
  Stored stored;
  LoadedState loaded;
};

// What the malformed-store tables of every store share: the numbers no store should keep, and a curve
// whose ends are not the corners, so that the rows tell the stored points from the defaults.
inline constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
inline constexpr double kInf = std::numeric_limits<double>::infinity();
inline const std::vector<Pair> kCurve = {{10, 20}, {5000, 9000}, {22050, 21000}};
inline const LoadedState kCurveLoaded = {.points = 3, .first = {10, 20}, .last = {22050, 21000}};

// Q to V in place of A to F: the decoding takes each unit's low four bits after subtracting 55.
inline std::string BeyondF(std::string hex) {
  for (char& c : hex) c = c >= 'A' && c <= 'F' ? static_cast<char>(c + 16) : c;
  return hex;
}

}  // namespace veltrane::test
