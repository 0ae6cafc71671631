#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "module/VeltraneModule.h"

namespace {

std::u16string Utf16(const VeltraneChar16* text) {
  std::u16string out;
  while (*text != 0) out.push_back(static_cast<char16_t>(*text++));
  return out;
}

// The real module, loaded by name as a host loads it: the test program is not linked with it.
class LoadedModule : public ::testing::Test {
 protected:
  veltrane::host::VeltraneModule module{VELTRANE_MODULE_PATH};
};

TEST_F(LoadedModule, PlugInInfoFillsA24ByteRecordBeforeAnyInstanceExists) {
  ASSERT_NE(module.PlugInInfo, nullptr);
  PlugInInfoRecord record;
  std::memset(&record, 0xA5, sizeof record);
  record.recordSize = 24;  // the record's version, also where pointers are 64 bits wide

  EXPECT_EQ(module.PlugInInfo(&record), 1);
  EXPECT_EQ(record.reserved0, 0u);
  EXPECT_EQ(Utf16(record.effectName), u"Veltrane");
  EXPECT_EQ(Utf16(record.makerName), u"Quorvane");
  EXPECT_EQ(record.version, 0x50000u);
  EXPECT_EQ(record.reserved1, 1u);
}

TEST_F(LoadedModule, PlugInInfoRefusesOtherRecordSizesAndWritesNothing) {
  for (uint32_t size : {0u, 23u, 25u, 28u, 0xFFFFFFFFu}) {
    alignas(PlugInInfoRecord) unsigned char raw[sizeof(PlugInInfoRecord) + 4];
    std::memset(raw, 0xA5, sizeof raw);
    std::memcpy(raw, &size, sizeof size);
    unsigned char before[sizeof raw];
    std::memcpy(before, raw, sizeof raw);

    EXPECT_EQ(module.PlugInInfo(reinterpret_cast<PlugInInfoRecord*>(raw)), 0) << size;
    EXPECT_EQ(std::memcmp(raw, before, sizeof raw), 0) << size;
  }
}

}  // namespace
