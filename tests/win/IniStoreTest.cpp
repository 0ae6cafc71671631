/*
 * Checks how preset parameters travel to and from an INI file, through the whole preset's Save and
 * Load and through WriteParameterList and ReadParameterList directly. The tests look at the file
 * by other routes too, as raw lines or through the Windows profile functions, so that a writer and
 * a reader sharing one mistake cannot hide it. Names, a string of type words and untyped value
 * pointers run in parallel: entry i of each describes the same parameter. Variables are cleared or
 * given known values before a read, so that what is compared can be told from what was there.
 */
#include <gtest/gtest.h>
#include <windows.h>

#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "WinStoreSupport.h"
#include "preset/LssBlock.h"
#include "preset/ParameterList.h"
#include "veltrane/xml_tree.h"

namespace {

using veltrane::plugin::PresetLocation;
using veltrane::preset::LssBlock;
using veltrane::preset::ReadParameterList;
using veltrane::preset::WriteParameterList;
using veltrane::test::TestIniFile;

// Reads in binary and takes the carriage return off each line, so the expected lines can be given
// without their endings. A file that cannot be opened gives no lines.
std::vector<std::string> FileLines(const std::wstring& path) {
  std::ifstream file(std::filesystem::path(path), std::ios::binary);
  std::stringstream text;
  text << file.rdbuf();
  std::vector<std::string> lines;
  std::string line;
  while (std::getline(text, line)) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    lines.push_back(line);
  }
  return lines;
}

// High half of the byte first, always two digits: 10 gives "0A". Letters are capitals because the
// result is compared with the stored text as it stands.
std::string Hex(const std::uint8_t* bytes, std::size_t count) {
  static const char kDigits[] = "0123456789ABCDEF";
  std::string out;
  for (std::size_t i = 0; i < count; ++i) {
    out += kDigits[bytes[i] >> 4];
    out += kDigits[bytes[i] & 15];
  }
  return out;
}

// The stored text itself, before any conversion to a number. The default "<missing>" tells an
// absent key from one with an empty value. The buffer holds 255 characters and the terminator, and
// a longer value would be cut.
std::wstring Key(const TestIniFile& ini, const wchar_t* key) {
  wchar_t text[256];
  GetPrivateProfileStringW(L"Preset", key, L"<missing>", text, 256, ini.path.c_str());
  return text;
}

// Compares the whole file, so an extra key, a missing one or a changed order fails.
TEST(IniStore, ThePresetAtItsDefaultsWritesElevenKeysInOrder) {
  TestIniFile ini;
  veltrane::test::PresetTarget target;
  veltrane::test::LoadDefaults(target);
  ASSERT_EQ(target.Save(PresetLocation{ini.path.c_str(), L"Preset", nullptr, nullptr}), 1);

  // Two points of two doubles each, x before y, make the 32 bytes of the size key. The points
  // start at 10 although Left and Bottom are 1.
  const double corners[] = {10.0, 10.0, 22050.0, 22050.0};
  std::uint8_t bytes[32];
  std::memcpy(bytes, corners, 32);
  std::uint8_t checksum = 0;
  // The sum wraps at 256, as it is stored in one byte. With it the data value is 66 digits: 64 for
  // the points and 2 for the sum.
  for (std::uint8_t b : bytes) checksum = static_cast<std::uint8_t>(checksum + b);
  const std::vector<std::string> expected = {"[Preset]",
                                             "isDB_Scale=0",
                                             "Left=1",
                                             "Right=22050",
                                             "Top=22050",
                                             "Bottom=1",
                                             "LogXStep=10",
                                             "LogYStep=10",
                                             "LinXStep=2000",
                                             "LinYStep=2000",
                                             "SIZE_LSS_PointArray=32",
                                             "DATA_LSS_PointArray=" + Hex(bytes, 32) + Hex(&checksum, 1)};
  EXPECT_EQ(FileLines(ini.path), expected);

  // A second target reads the file back, so its points cannot be left over from the one that
  // saved.
  veltrane::test::PresetTarget loaded;
  loaded.Load(PresetLocation{ini.path.c_str(), L"Preset", nullptr, nullptr});
  PointArrayBlock points;
  loaded.map.ExportPoints(points);
  ASSERT_EQ(points.Count(), 2);
  EXPECT_EQ(points.At(1).x, 22050.0);
}

TEST(IniStore, NumbersUseTheGeneralFormAndReadBackRoundedToSixDigits) {
  TestIniFile ini;
  std::uint32_t allOnes = 0xFFFFFFFFu;
  double big = 1500000.0;
  double tiny = 1e-5;
  double fixed = 1e-4;
  double seven = 1234567.0;
  float single = 0.1f;
  const wchar_t* const names[] = {L"u", L"big", L"tiny", L"fixed", L"seven", L"f"};
  // Untyped pointers: each must point at a variable of the type its word in types names, as the
  // compiler cannot check it.
  void* const values[] = {&allOnes, &big, &tiny, &fixed, &seven, &single};
  const wchar_t* types = L"UINT DOUBLE DOUBLE DOUBLE DOUBLE FLOAT";
  ASSERT_EQ(WriteParameterList(ini.path.c_str(), L"Preset", nullptr, nullptr, names, types, values), 1);
  // The unsigned value is written as a signed number, and the read below turns -1 back into all
  // bits set.
  EXPECT_EQ(Key(ini, L"u"), L"-1");
  EXPECT_EQ(Key(ini, L"big"), L"1.5e+06");
  EXPECT_EQ(Key(ini, L"tiny"), L"1e-05");
  EXPECT_EQ(Key(ini, L"fixed"), L"0.0001");
  // Six significant digits: 1234567 becomes 1.23457e+06, which reads back as 1234570. The exponent
  // form starts below 1e-4, so 1e-4 itself stays 0.0001.
  EXPECT_EQ(Key(ini, L"seven"), L"1.23457e+06");
  EXPECT_EQ(Key(ini, L"f"), L"0.1");

  // Cleared so that the values checked below can only come from the file.
  allOnes = 0;
  big = tiny = fixed = seven = 0.0;
  single = 0.0f;
  ReadParameterList(ini.path.c_str(), L"Preset", nullptr, nullptr, names, types, values);
  EXPECT_EQ(allOnes, 0xFFFFFFFFu);
  EXPECT_EQ(big, 1500000.0);
  EXPECT_EQ(tiny, 1e-5);
  EXPECT_EQ(fixed, 1e-4);
  EXPECT_EQ(seven, 1234570.0);
  EXPECT_EQ(single, 0.1f);
}

TEST(IniStore, MissingKeysKeepTheirValuesRoundedThroughTheirText) {
  TestIniFile ini;
  // Makes the file exist with a section other than the one read, so every key asked for is
  // missing.
  WritePrivateProfileStringW(L"Other", L"x", L"1", ini.path.c_str());
  std::int32_t integer = -7;
  double wide = 1234567.0;
  float single = 3.14159274f;
  XmlWideString string;
  string.InitEmpty();
  string.Assign(L"previous text");
  LssBlock block;
  const wchar_t* const names[] = {L"i", L"d", L"f", L"s", L"p"};
  void* const values[] = {&integer, &wide, &single, &string, &block};
  ReadParameterList(ini.path.c_str(), L"Preset", nullptr, nullptr, names, L"INT DOUBLE FLOAT STRING LSS",
                    values);
  // Numbers keep their old value, but only as six digits of text hold it: 1234567 comes back as
  // 1234570. The string does not keep its text; it ends up empty.
  EXPECT_EQ(integer, -7);
  EXPECT_EQ(wide, 1234570.0);
  EXPECT_EQ(single, 3.14159f);
  EXPECT_EQ(string.length, 0u);
  EXPECT_EQ(block.size(), 0u);
  string.Release();
}

// Texts are written and read whole, however long: a fixed buffer of 31 or 1023 characters would cut them.
TEST(IniStore, LongStringsAreKeptWhole) {
  TestIniFile ini;
  for (const std::size_t length : {std::size_t{31}, std::size_t{32}, std::size_t{1023}, std::size_t{5000}}) {
    std::wstring text;
    // The letters cycle through the alphabet, so a shifted or repeated piece shows as well as a
    // cut one.
    for (std::size_t i = 0; i < length; ++i) text += static_cast<wchar_t>(L'a' + i % 26);
    XmlWideString string;
    string.InitEmpty();
    string.Assign(text.c_str());
    const wchar_t* const names[] = {L"s"};
    void* const values[] = {&string};
    ASSERT_EQ(WriteParameterList(ini.path.c_str(), L"Preset", nullptr, nullptr, names, L"STRING", values), 1);
    // Released before the read, so the text compared below comes from the file and the old buffer
    // is not leaked.
    string.Release();
    ReadParameterList(ini.path.c_str(), L"Preset", nullptr, nullptr, names, L"STRING", values);
    EXPECT_EQ(std::wstring(string.Text(), string.length), text) << length;
    string.Release();
  }
}

// A stored size is never trusted beyond the bytes that the data value really holds.
TEST(IniStore, LssBlockHoldsWhatTheStoreHolds) {
  struct Case {
    const wchar_t* size;   // null: no size key
    std::uint32_t stored;  // bytes written under DATA_LSS_p
    std::uint32_t expected;
    std::uint8_t first;
  };
  // Sizes of a billion and of -1 still give the 32 bytes stored. A size without data gives an
  // empty block, and so does data without a size.
  const Case cases[] = {{L"32", 32, 32, 1}, {L"1000000000", 32, 32, 1}, {L"-1", 32, 32, 1},
                        {L"32", 0, 0, 0},   {nullptr, 32, 0, 0},        {L"16", 0, 0, 0}};
  std::uint8_t bytes[32];
  // Bytes 1 to 32, none of them zero, so a block that was sized but never filled fails the check
  // of its first byte.
  for (int i = 0; i < 32; ++i) bytes[i] = static_cast<std::uint8_t>(i + 1);
  for (const Case& c : cases) {
    TestIniFile ini;
    if (c.size != nullptr) WritePrivateProfileStringW(L"Preset", L"SIZE_LSS_p", c.size, ini.path.c_str());
    if (c.stored != 0)
      WritePrivateProfileStructW(L"Preset", L"DATA_LSS_p", bytes, c.stored, ini.path.c_str());
    LssBlock block;
    const wchar_t* const names[] = {L"p"};
    void* const values[] = {&block};
    ReadParameterList(ini.path.c_str(), L"Preset", nullptr, nullptr, names, L"LSS", values);
    // The rows have no names, so a failure prints the row's index. This needs c to be a reference
    // into cases, not a copy.
    EXPECT_EQ(block.size(), c.expected) << (&c - cases);
    if (block.size() != 0) {
      EXPECT_EQ(block.bytes[0], c.first) << (&c - cases);
    }
  }
}

}  // namespace
