// Hostile and careless registry keys through Initialize of the module: values of the wrong type or
// length, sizes that do not match their data, values no save writes. Each loads to the state its row
// states, and the instance then streams finite samples.
#include <gtest/gtest.h>
#include <windows.h>

#include <bit>
#include <cstring>
#include <limits>
#include <string>
#include <vector>

#include "LoadedState.h"
#include "WinStoreSupport.h"
#include "module/VeltraneModule.h"

namespace {

using veltrane::test::kCurve;
using veltrane::test::kCurveLoaded;
using veltrane::test::kInf;
using veltrane::test::kNaN;
using veltrane::test::LoadedState;
using veltrane::test::Pair;
using veltrane::test::PointBytes;
using veltrane::test::PresetExports;
using Bytes = std::vector<std::uint8_t>;

// One value as the registry will hold it. Type and bytes are set independently, so a row can pair
// any type with a length that does not fit it.
struct Value {
  const wchar_t* name;
  DWORD type;
  Bytes bytes;
};

// The type of the argument fixes the length: 1u gives 4 bytes and 1.0 gives 8. Bytes are in memory
// order, so 0x44332211u becomes 11 22 33 44. T must be trivially copyable because of the memcpy.
template <class T>
Bytes BytesOf(const T& value) {
  Bytes bytes(sizeof value);
  std::memcpy(bytes.data(), &value, sizeof value);
  return bytes;
}
// The terminating null is counted: L"5000" gives 5 units or 10 bytes, over the 8 of a double, and
// 23 characters give 48 bytes, the size of three points.
Bytes TextBytes(const std::wstring& text) {
  Bytes bytes((text.size() + 1) * sizeof(wchar_t));
  std::memcpy(bytes.data(), text.c_str(), bytes.size());
  return bytes;
}
// The size and the data are separate values, built by separate helpers, so that a row can make
// them disagree or leave one out.
Value Size(std::uint32_t size) { return {L"SIZE_LSS_PointArray", REG_NONE, BytesOf(size)}; }
Value Data(Bytes bytes) { return {L"DATA_LSS_PointArray", REG_NONE, std::move(bytes)}; }

// A default Key is an existing key without values; only exists = false leaves the key out of the
// registry altogether.
struct Key {
  bool exists = true;
  std::vector<Value> values = {};
  const wchar_t* subkey = nullptr;
};

// Each row gives its label, the stored key and the loaded state, naming only what differs from the
// defaults. A short value overwrites the low bytes of the default: 22050 is 0x40D5888000000000, so
// the bytes 11 22 33 44 turn it into 0x40D5888044332211. Point records are 16 bytes, two doubles:
// a size of 32 takes two of them and 48 takes three. In the last row, 96 bytes hold six pairs, and
// the two with a NaN drop out, which leaves four.
const veltrane::test::StoreCase<Key> kCases[] = {
    {"no key", {.exists = false}, {}},
    {"a key without values", {}, {}},
    {"isDB_Scale as REG_DWORD: the type is not asked",
     {.values = {{L"isDB_Scale", REG_DWORD, BytesOf(1u)}}},
     {.isDB_Scale = 1}},
    {"isDB_Scale of 2 bytes replaces its low half",
     {.values = {{L"isDB_Scale", REG_BINARY, {0xFF, 0xFF}}}},
     {.isDB_Scale = 0xFFFF}},
    {"isDB_Scale of 8 bytes is too long: ignored", {.values = {{L"isDB_Scale", REG_NONE, BytesOf(1.0)}}}, {}},
    {"Right as REG_BINARY: the type is not asked",
     {.values = {{L"Right", REG_BINARY, BytesOf(5000.0)}}},
     {.Right = 5000, .last = {5000, 22050}}},
    {"Right as REG_SZ text is too long: ignored", {.values = {{L"Right", REG_SZ, TextBytes(L"5000")}}}, {}},
    {"Right of 4 bytes replaces the low half of 22050",
     {.values = {{L"Right", REG_NONE, BytesOf(0x44332211u)}}},
     {.last = {std::bit_cast<double>(0x40D5888044332211ull), 22050}}},
    {"Right of no bytes: unchanged", {.values = {{L"Right", REG_NONE, {}}}}, {}},
    {"Right of 16 bytes is too long: ignored", {.values = {{L"Right", REG_NONE, Bytes(16, 0x40)}}}, {}},
    {"Right not a number", {.values = {{L"Right", REG_NONE, BytesOf(kNaN)}}}, {}},
    {"Top infinite", {.values = {{L"Top", REG_NONE, BytesOf(-kInf)}}}, {}},
    {"a text of 2000 units is too long: ignored",
     {.values = {{L"Top", REG_SZ, TextBytes(std::wstring(2000, L'9'))}}},
     {}},
    {"the value names in other case are the same values",
     {.values = {{L"rIGHT", REG_NONE, BytesOf(3000.0)}}},
     {.Right = 3000, .last = {3000, 22050}}},
    {"unknown values and a subkey named Right",
     {.values = {{L"Other", REG_NONE, BytesOf(5.0)}}, .subkey = L"Right"},
     {}},
    {"zero and negative steps are kept",
     {.values = {{L"LinXStep", REG_NONE, BytesOf(0.0)}, {L"LogYStep", REG_NONE, BytesOf(-10.0)}}},
     {.LogYStep = -10, .LinXStep = 0}},
    {"a size of 2 bytes replaces its low half",
     {.values = {{L"SIZE_LSS_PointArray", REG_NONE, {48, 0}}, Data(PointBytes(kCurve))}},
     kCurveLoaded},
    {"a size of 5 bytes is too long: no block",
     {.values = {{L"SIZE_LSS_PointArray", REG_NONE, {48, 0, 0, 0, 0}}, Data(PointBytes(kCurve))}},
     {}},
    {"a size far beyond the data", {.values = {Size(0xFFFFFFF0u), Data(PointBytes(kCurve))}}, kCurveLoaded},
    {"a negative size", {.values = {Size(0x80000000u), Data(PointBytes(kCurve))}}, kCurveLoaded},
    {"data longer than its size: two records, and the corner",
     {.values = {Size(32), Data(PointBytes(kCurve))}},
     {.points = 3, .first = {10, 20}, .last = {22050, 22050}}},
    {"data of odd length", {.values = {Size(49), Data(PointBytes(kCurve, 1))}}, kCurveLoaded},
    {"size 0", {.values = {Size(0), Data(PointBytes(kCurve))}}, {}},
    {"data without a size", {.values = {Data(PointBytes(kCurve))}}, {}},
    {"data as REG_SZ text: its bytes",
     {.values = {Size(48), {L"DATA_LSS_PointArray", REG_SZ, TextBytes(std::wstring(23, L'0'))}}},
     {}},
    {"points not a number are refused, infinite ones clamped",
     {.values = {Size(96),
                 Data(PointBytes(
                     {{10, 20}, {kNaN, 500}, {3000, kNaN}, {kInf, 700}, {-kInf, kInf}, {22050, 21000}}))}},
     {.points = 4, .first = {10, 20}, .last = {22050, 21000}}},
};

// Returns void because ASSERT_EQ leaves the function with a plain return, which a function with a
// result would not compile.
void WriteKey(const std::wstring& path, const Key& stored) {
  if (!stored.exists) return;
  HKEY key;
  ASSERT_EQ(
      RegCreateKeyExW(HKEY_CURRENT_USER, path.c_str(), 0, nullptr, 0, KEY_WRITE, nullptr, &key, nullptr),
      ERROR_SUCCESS);
  for (const Value& v : stored.values) {
    // RegSetValueExW stores the byte count it is given without checking it against the type, which
    // is what lets the malformed rows reach the registry unchanged.
    RegSetValueExW(key, v.name, 0, v.type, v.bytes.data(), static_cast<DWORD>(v.bytes.size()));
  }
  // Subkeys and values have separate namespaces, so a subkey named Right must not be taken for the
  // value Right.
  if (stored.subkey != nullptr) {
    HKEY subkey;
    RegCreateKeyExW(key, stored.subkey, 0, nullptr, 0, KEY_WRITE, nullptr, &subkey, nullptr);
    RegCloseKey(subkey);
  }
  RegCloseKey(key);
}

TEST(MalformedRegistryStore, EachKeyLoadsToItsStatedState) {
  static const auto* module = new veltrane::host::VeltraneModule("veltrane.dll");  // kept: its FFT plans
  const PresetExports exports = PresetExports::Of(*module);
  for (const auto& c : kCases) {
    // Scoped to one pass of the loop, so its destructor deletes the key before the next row
    // writes. The path is built from the process id and the tick count, and two quick rows can get
    // the same one; without the deletion, values of one row would leak into the next.
    veltrane::test::TestRegistryKey test;
    WriteKey(test.path, c.stored);
    CEffectInstance* instance = nullptr;
    // Bad stored data does not make Initialize fail: 1 is expected for each row, even without a
    // key. The assertion stops the test here because the lines below use the instance.
    ASSERT_EQ(module->Initialize(nullptr, test.path.c_str(), HKEY_CURRENT_USER, &instance), 1) << c.what;
    EXPECT_EQ(veltrane::test::StateOf(exports, instance), c.loaded) << c.what;
    EXPECT_TRUE(veltrane::test::StreamsFinite(exports, instance)) << c.what;
    exports.Free(instance);
  }
}

}  // namespace
