// What a preset file may say: the parser lets some faults pass, which the host refuses or warns of.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <stdexcept>
#include <string>

#include "PresetXmlFile.h"

namespace veltrane::host {
namespace {

using ::testing::HasSubstr;
using ::testing::IsEmpty;

std::string Preset(const std::string& right) {
  return "<VeltranePreset><Left Value=\"10\"/>" + right + "<Top Value=\"22050\"/></VeltranePreset>";
}

TEST(PresetXmlFile, AnAttributeGivenTwiceIsRefusedAsNotWellFormed) {
  try {
    LoadPresetXmlText(Preset("<Right Value=\"100\" Value=\"300\"/>"), "p.xml");
    FAIL() << "taken";
  } catch (const std::runtime_error& error) {
    EXPECT_THAT(error.what(), HasSubstr("p.xml: not a preset: <Right> has the attribute Value twice"));
  }
}

// The effect reads the first of repeated values and nothing inside a value: both are named.
TEST(PresetXmlFile, ARepeatedValueAndAnUnknownChildAreWarnedOfByName) {
  const struct {
    std::string right;
    const char* warning;
  } cases[] = {
      {"<Right Value=\"22050\"/>", nullptr},
      {"<Right Value=\"22050\"/><right Value=\"300\"/>",
       "p.xml: <right> is given again; the effect reads only the first"},
      {"<Right Value=\"22050\"><Extra/></Right>",
       "p.xml: <Right> holds <Extra>, which the effect does not read"},
  };
  for (const auto& c : cases) {
    ::testing::internal::CaptureStderr();
    LoadPresetXmlText(Preset(c.right), "p.xml");
    const std::string errors = ::testing::internal::GetCapturedStderr();
    if (c.warning == nullptr) {
      EXPECT_THAT(errors, IsEmpty());
    } else {
      EXPECT_EQ(errors, std::string("veltrane-host: warning: ") + c.warning + "\n");
    }
  }
}

}  // namespace
}  // namespace veltrane::host
