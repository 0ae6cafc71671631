// VELTRANE_EXPORTS against the .def file the linker exports from, and against the built module.
#include <gtest/gtest.h>

#include <cctype>
#include <fstream>
#include <string>
#include <vector>

#include "module/VeltraneModule.h"

namespace {

// The export names of the .def file in its order: each indented line's first word.
std::vector<std::string> DefFileExports(const char* path) {
  std::ifstream def(path);
  EXPECT_TRUE(def.is_open()) << path;
  std::vector<std::string> names;
  for (std::string line; std::getline(def, line);) {
    const std::size_t start = line.find_first_not_of(" \t");
    if (start == 0 || start == std::string::npos || !std::isalpha(static_cast<unsigned char>(line[start]))) {
      continue;
    }
    names.push_back(line.substr(start, line.find_first_of(" \t=", start) - start));
  }
  return names;
}

TEST(ExportTable, NamesTheDefFileExportsInTheirOrder) {
#define VELTRANE_EXPORT_NAME(name) #name,
  const std::vector<std::string> table = {VELTRANE_EXPORTS(VELTRANE_EXPORT_NAME)};
#undef VELTRANE_EXPORT_NAME
  EXPECT_EQ(DefFileExports(VELTRANE_DEF_FILE), table);
}

TEST(ExportTable, EveryEntryIsFoundInTheModule) {
  const veltrane::host::VeltraneModule module(VELTRANE_MODULE_PATH);
#define VELTRANE_EXPECT_FOUND(name) EXPECT_NE(module.name, nullptr) << #name;
  VELTRANE_EXPORTS(VELTRANE_EXPECT_FOUND)
#undef VELTRANE_EXPECT_FOUND
}

}  // namespace
