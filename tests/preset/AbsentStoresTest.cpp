// Without Windows the registry and INI stores do not exist: reads keep every value, writes refuse.
#include <gtest/gtest.h>

#include <cstdint>

#include "preset/ParameterList.h"

namespace {

// Passes file, section and names each time, once with a root key and once with null, so that
// neither way of addressing a store finds one.
TEST(AbsentStores, RegistryAndIniReadNothingAndRefuseToWrite) {
  const VeltraneChar16* const names[] = {VELTRANE_U16("v")};
  std::int32_t value = 5;
  void* const values[] = {&value};
  auto* key = reinterpret_cast<VeltraneRegistryKey>(std::uintptr_t{0x80000001});
  for (VeltraneRegistryKey rootKey : {key, static_cast<VeltraneRegistryKey>(nullptr)}) {
    veltrane::preset::ReadParameterList(VELTRANE_U16("preset.ini"), VELTRANE_U16("s"), rootKey, nullptr,
                                        names, VELTRANE_U16("INT"), values);
    // Still the starting 5: a read that cleared or defaulted the value would show here.
    EXPECT_EQ(value, 5);
    EXPECT_EQ(veltrane::preset::WriteParameterList(VELTRANE_U16("preset.ini"), VELTRANE_U16("s"), rootKey,
                                                   nullptr, names, VELTRANE_U16("INT"), values),
              0);
  }
}

}  // namespace
