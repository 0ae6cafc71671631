// Hostile and careless INI sections through Initialize of the module: each loads to the state its row
// states, and the instance then streams finite samples. The files are written as text, so that a row
// can hold what the profile functions would never write.
#include <gtest/gtest.h>
#include <windows.h>

#include <filesystem>
#include <fstream>
#include <limits>
#include <string>
#include <vector>

#include "LoadedState.h"
#include "WinStoreSupport.h"
#include "module/VeltraneModule.h"

namespace {

using veltrane::test::BeyondF;
using veltrane::test::Hex;
using veltrane::test::kCurve;
using veltrane::test::kCurveLoaded;
using veltrane::test::kInf;
using veltrane::test::kNaN;
using veltrane::test::LoadedState;
using veltrane::test::Pair;
using veltrane::test::PointBytes;
using veltrane::test::PresetExports;
using Lines = std::vector<std::string>;

// The struct text the profile functions write: two hex digits per byte, then the bytes' sum.
std::string StructText(const std::vector<std::uint8_t>& bytes, int checksumError = 0) {
  // The sum wraps at 256: bytes FF and 02 give 01. A checksumError of 1 makes the last byte wrong
  // by one and leaves the data bytes as they are.
  std::uint8_t sum = 0;
  for (const std::uint8_t b : bytes) sum = static_cast<std::uint8_t>(sum + b);
  return Hex(bytes) + Hex({static_cast<std::uint8_t>(sum + checksumError)});
}
// Takes finished text rather than bytes, so a row can pass a block without its checksum, with a
// letter added or with digits that are not hex.
std::string Data(const std::string& text) { return "DATA_LSS_PointArray=" + text; }
// Text as well, for sizes such as "48abc". A point takes 16 bytes, so 48 fits the three points of
// kCurve, 32 is one point short of them and 96 claims three more than are there.
std::string Size(const std::string& text) { return "SIZE_LSS_PointArray=" + text; }

// Lines of the section [Preset], or of the sections they name; no lines: no file at all.
const veltrane::test::StoreCase<Lines> kCases[] = {
    {"no file", {}, {}},
    {"no section of that name", {"[Other]", "Right=5"}, {}},
    {"Right not a number", {"Right=nan"}, {}},
    {"Top beyond the double range", {"Top=1e999"}, {}},
    {"Left infinite: kept, the map never takes it", {"Left=-inf"}, {.Left = -kInf}},
    {"a negative Right: the corner goes in front",
     {"Right=-5"},
     {.Right = -5, .first = {-5, 22050}, .last = {10, 10}}},
    {"a reversed range clamps every point onto (Right, 10)",
     {"Right=5", "Top=5", Size("48"), Data(StructText(PointBytes(kCurve)))},
     {.Right = 5, .Top = 5, .points = 1, .first = {5, 10}, .last = {5, 10}}},
    {"zero, negative and tiny steps are kept",
     {"LinXStep=0", "LinYStep=-2000", "LogXStep=-0", "LogYStep=1e-300"},
     {.LogXStep = 0, .LogYStep = 1e-300, .LinXStep = 0, .LinYStep = -2000}},
    {"isDB_Scale not a number", {"isDB_Scale=abc"}, {}},
    {"isDB_Scale -1: all bits, dB", {"isDB_Scale=-1"}, {.isDB_Scale = 0xFFFFFFFFu}},
    {"isDB_Scale beyond 32 bits: the profile function keeps its low 32 bits",
     {"isDB_Scale=99999999999"},
     {.isDB_Scale = 1215752191}},
    {"a negative size", {Size("-16"), Data(StructText(PointBytes(kCurve)))}, kCurveLoaded},
    {"a size of all bits", {Size("4294967295"), Data(StructText(PointBytes(kCurve)))}, kCurveLoaded},
    {"a size with text after it", {Size("48abc"), Data(StructText(PointBytes(kCurve)))}, kCurveLoaded},
    {"a size that is not a number", {Size("abc"), Data(StructText(PointBytes(kCurve)))}, {}},
    {"data without a size", {Data(StructText(PointBytes(kCurve)))}, {}},
    {"data shorter than its size", {Size("96"), Data(StructText(PointBytes(kCurve)))}, kCurveLoaded},
    {"data longer than its size: the struct read fails, no points",
     {Size("32"), Data(StructText(PointBytes(kCurve)))},
     {}},
    {"a broken checksum: no points", {Size("48"), Data(StructText(PointBytes(kCurve), 1))}, {}},
    {"no checksum byte: no points", {Size("48"), Data(Hex(PointBytes(kCurve)))}, {}},
    {"one unit after the checksum: the profile function still reads the block",
     {Size("48"), Data(StructText(PointBytes(kCurve)) + "A")},
     kCurveLoaded},
    {"letters beyond F: no points", {Size("48"), Data(BeyondF(StructText(PointBytes(kCurve))))}, {}},
    {"points not a number are refused, infinite ones clamped",
     {Size("96"), Data(StructText(PointBytes(
                      {{10, 20}, {kNaN, 500}, {3000, kNaN}, {kInf, 700}, {-kInf, kInf}, {22050, 21000}})))},
     {.points = 4, .first = {10, 20}, .last = {22050, 21000}}},
    {"a Right of 2005 digits is beyond the double range", {"Right=11025" + std::string(2000, '0')}, {}},
    {"a Top after 2000 spaces",
     {"Top=" + std::string(2000, ' ') + "11025"},
     {.Top = 11025, .last = {22050, 11025}}},
    {"unknown and repeated keys: the first wins, whatever its case",
     {"Other=1", "right=3000", "Right=9000", "Top=5000", "Top=7000"},
     {.Right = 3000, .Top = 5000, .last = {3000, 5000}}},
};

// No lines leave the file unwritten, which is the row "no file"; the early return also keeps
// front() off an empty vector. The first line must not be an empty string, as its first character
// decides about the header.
void WriteSection(const std::wstring& path, const Lines& lines) {
  if (lines.empty()) return;
  // Binary, so that the line endings written below reach the file as they are; text mode on
  // Windows would add a second carriage return. The stream closes on return, before the module
  // reads the file.
  std::ofstream file(std::filesystem::path(path), std::ios::binary);
  // A row that starts with a section of its own gets no [Preset] header, so a lookup of that
  // section finds nothing.
  if (lines.front().front() != '[') file << "[Preset]\r\n";
  for (const std::string& line : lines) file << line << "\r\n";
}

// Every row goes the same way: write the section, load it through Initialize, compare the state,
// stream, free. A row that states {} must end like the one without a file, at the defaults.
TEST(MalformedIniStore, EachSectionLoadsToItsStatedState) {
  static const auto* module = new veltrane::host::VeltraneModule("veltrane.dll");  // kept: its FFT plans
  const PresetExports exports = PresetExports::Of(*module);
  for (const auto& c : kCases) {
    veltrane::test::TestIniFile ini;
    WriteSection(ini.path, c.stored);
    CEffectInstance* instance = nullptr;
    // Even a missing file or a damaged block must return 1. A failure here ends the whole test, as
    // the steps below need an instance; the later checks only record theirs and let the other rows
    // run.
    ASSERT_EQ(module->Initialize(ini.path.c_str(), L"Preset", nullptr, &instance), 1) << c.what;
    // Fields a row does not name are compared too, at their defaults, so a bad key must not
    // disturb its neighbours. For isDB_Scale=99999999999 the stated value is what is left after
    // taking away 23 times 4294967296: 1215752191.
    EXPECT_EQ(veltrane::test::StateOf(exports, instance), c.loaded) << c.what;
    // A state can match and still be awkward to compute with, such as a step of zero, an infinite
    // Left or a curve of a single point, so the output is checked as well.
    EXPECT_TRUE(veltrane::test::StreamsFinite(exports, instance)) << c.what;
    // Given back through the module's own export, since the module made the instance.
    exports.Free(instance);
  }
}

}  // namespace
