/*
 * Checks how presets are written to and read from the registry, at three levels: whole presets
 * through PresetTarget, single parameters through ReadParameterList and WriteParameterList, and
 * SavePreset of the module. The tests look at the stored result with plain registry calls instead
 * of relying on the code under test to read back its own output. Each test that stores something
 * works below the path of its own TestRegistryKey, whose destructor removes the key tree when the
 * test ends.
 */
#include <gtest/gtest.h>
#include <windows.h>

#include <cstdint>
#include <cstring>
#include <memory>
#include <vector>

#include "WinStoreSupport.h"
#include "module/VeltraneModule.h"
#include "preset/LssBlock.h"
#include "preset/ParameterList.h"
#include "preset/PresetParams.h"

namespace {

using veltrane::plugin::PresetLocation;
using veltrane::preset::LssBlock;
using veltrane::preset::PresetParamNames;
using veltrane::test::TestIniFile;
using veltrane::test::TestRegistryKey;

// The initial type 0xFFFF is none of the predefined registry types, so a key that could not be
// opened does not pass for REG_NONE, which is 0.
struct StoredValue {
  DWORD type = 0xFFFF;
  std::vector<std::uint8_t> bytes;
};

// Reads a value back raw, without interpreting its type. If the key cannot be opened or the value
// is missing, bytes stays empty, so a check of the length fails.
StoredValue Query(const std::wstring& path, const wchar_t* name) {
  StoredValue value;
  HKEY key;
  if (RegOpenKeyExW(HKEY_CURRENT_USER, path.c_str(), 0, KEY_READ, &key) != ERROR_SUCCESS) return value;
  DWORD size = 0;
  // With a null data pointer the call reports only the type and the length; the second call then
  // fills a buffer of exactly that length.
  if (RegQueryValueExW(key, name, nullptr, &value.type, nullptr, &size) == ERROR_SUCCESS) {
    value.bytes.resize(size);
    RegQueryValueExW(key, name, nullptr, nullptr, value.bytes.data(), &size);
  }
  RegCloseKey(key);
  return value;
}

TEST(RegistryStore, SavingCreatesTheKeyPathAndStoresRawBytesAsRegNone) {
  TestRegistryKey test;
  // Neither of the two last levels exists yet, so the save has to create the whole path and not
  // just its last key.
  const std::wstring path = test.path + L"\\missing\\below";
  veltrane::test::PresetTarget target;
  veltrane::test::LoadDefaults(target);
  // All bits set: a conversion through a signed or narrower type would show in the four bytes
  // compared below.
  target.settings.isDB_Scale = 0xFFFFFFFFu;
  target.settings.Right = 1234567.0;
  ASSERT_EQ(target.Save(PresetLocation{nullptr, path.c_str(), HKEY_CURRENT_USER, nullptr}), 1);

  const StoredValue scale = Query(path, L"isDB_Scale");
  EXPECT_EQ(scale.type, static_cast<DWORD>(REG_NONE));
  EXPECT_EQ(scale.bytes, (std::vector<std::uint8_t>{0xFF, 0xFF, 0xFF, 0xFF}));
  // The eight names from index 1 on are stored as 8-byte doubles; the 4-byte isDB_Scale is checked
  // above.
  for (std::size_t i = 1; i < 9; ++i) {
    const StoredValue value = Query(path, PresetParamNames[i]);
    EXPECT_EQ(value.type, static_cast<DWORD>(REG_NONE)) << i;
    ASSERT_EQ(value.bytes.size(), 8u) << i;
  }
  double right = 0.0;
  std::memcpy(&right, Query(path, L"Right").bytes.data(), 8);
  EXPECT_EQ(right, 1234567.0);  // raw bytes: no rounding
  const StoredValue size = Query(path, L"SIZE_LSS_PointArray");
  EXPECT_EQ(size.type, static_cast<DWORD>(REG_NONE));
  // The default map has two corner points of 16 bytes each, so the size is 32, stored as a
  // little-endian 32-bit integer.
  EXPECT_EQ(size.bytes, (std::vector<std::uint8_t>{32, 0, 0, 0}));
  EXPECT_EQ(Query(path, L"DATA_LSS_PointArray").bytes.size(), 32u);

  // A fresh target, so the values compared below can only come from the key and not from the
  // settings that were saved.
  veltrane::test::PresetTarget loaded;
  loaded.Load(PresetLocation{nullptr, path.c_str(), HKEY_CURRENT_USER, nullptr});
  EXPECT_EQ(loaded.settings.isDB_Scale, 0xFFFFFFFFu);
  EXPECT_EQ(loaded.settings.Right, 1234567.0);
  EXPECT_TRUE(loaded.map.axes().logX);
}

TEST(RegistryStore, AMissingSubkeyKeepsEveryValue) {
  TestRegistryKey test;
  // The variables start with values other than zero, so a read that cleared or overwrote them
  // would be noticed.
  std::uint32_t integer = 7;
  double wide = 1234567.0;
  LssBlock block;
  const wchar_t* const names[] = {L"i", L"d", L"p"};
  void* const values[] = {&integer, &wide, &block};
  veltrane::preset::ReadParameterList(nullptr, test.path.c_str(), HKEY_CURRENT_USER, nullptr, names,
                                      L"UINT DOUBLE LSS", values);
  EXPECT_EQ(integer, 7u);
  EXPECT_EQ(wide, 1234567.0);
  EXPECT_EQ(block.size(), 0u);
  HKEY key;
  // Reading must not create the key as a side effect, so opening it still has to fail.
  EXPECT_NE(RegOpenKeyExW(HKEY_CURRENT_USER, test.path.c_str(), 0, KEY_READ, &key), ERROR_SUCCESS);
}

TEST(RegistryStore, TheRegistryWinsOverTheIniFileAndAnEmptyTypeStringStillCreatesTheKey) {
  TestRegistryKey test;
  TestIniFile ini;
  std::int32_t value = 3;
  const wchar_t* const names[] = {L"v"};
  void* const values[] = {&value};
  ASSERT_EQ(veltrane::preset::WriteParameterList(ini.path.c_str(), test.path.c_str(), HKEY_CURRENT_USER,
                                                 nullptr, names, L"INT", values),
            1);
  EXPECT_EQ(Query(test.path, L"v").bytes.size(), 4u);
  // TestIniFile deletes the file it reserved, so the file would exist here only if the write had
  // gone to it as well.
  EXPECT_EQ(GetFileAttributesW(ini.path.c_str()), INVALID_FILE_ATTRIBUTES);

  // An empty type string describes no parameters, so nothing is stored from names and values, yet
  // the call reports 1 and the key exists afterwards.
  const std::wstring empty = test.path + L"\\empty";
  EXPECT_EQ(veltrane::preset::WriteParameterList(nullptr, empty.c_str(), HKEY_CURRENT_USER, nullptr, names,
                                                 L"", values),
            1);
  HKEY key;
  ASSERT_EQ(RegOpenKeyExW(HKEY_CURRENT_USER, empty.c_str(), 0, KEY_READ, &key), ERROR_SUCCESS);
  RegCloseKey(key);
}

// A stored size is never trusted beyond the bytes that the data value really holds.
TEST(RegistryStore, LssBlockHoldsWhatTheStoreHolds) {
  TestRegistryKey test;
  HKEY key;
  ASSERT_EQ(
      RegCreateKeyExW(HKEY_CURRENT_USER, test.path.c_str(), 0, nullptr, 0, KEY_WRITE, nullptr, &key, nullptr),
      ERROR_SUCCESS);
  // The size value claims 0xFFFFFFF0 bytes while the data value holds 3, so the block must end up
  // with 3.
  const std::uint32_t huge = 0xFFFFFFF0u;
  const std::uint8_t bytes[] = {1, 2, 3};
  RegSetValueExW(key, L"SIZE_LSS_p", 0, REG_NONE, reinterpret_cast<const BYTE*>(&huge), 4);
  RegSetValueExW(key, L"DATA_LSS_p", 0, REG_NONE, bytes, 3);
  RegCloseKey(key);
  LssBlock block;
  const wchar_t* const names[] = {L"p"};
  void* const values[] = {&block};
  veltrane::preset::ReadParameterList(nullptr, test.path.c_str(), HKEY_CURRENT_USER, nullptr, names, L"LSS",
                                      values);
  // Asserted, not just expected, because the next line indexes the third byte.
  ASSERT_EQ(block.size(), 3u);
  EXPECT_EQ(block.bytes[2], 3);
}

TEST(RegistryStore, SavePresetReturnsZeroWhenTheKeyCannotBeCreated) {
  veltrane::host::VeltraneModule module("veltrane.dll");
  CEffectInstance* instance = nullptr;
  ASSERT_EQ(module.Initialize(nullptr, nullptr, nullptr, &instance), 1);
  // Once closed, the handle no longer names a key, so creating a subkey below it fails and
  // SavePreset has to report 0.
  HKEY closed;
  ASSERT_EQ(
      RegCreateKeyExW(HKEY_CURRENT_USER, L"Software", 0, nullptr, 0, KEY_READ, nullptr, &closed, nullptr),
      ERROR_SUCCESS);
  RegCloseKey(closed);
  EXPECT_EQ(module.SavePreset(nullptr, L"VeltraneTests\\never", closed, instance), 0);
  module.Free(instance);
}

}  // namespace
