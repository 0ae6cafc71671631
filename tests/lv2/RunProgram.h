#pragma once

#include <string>
#include <vector>

namespace veltrane::test {

struct ProgramResult {
  int exitCode = -1;
  std::string output;  // standard output and standard error
};

// Runs the program (found on PATH) with the arguments and LV2_PATH naming the folder of the built
// bundle, and waits for it.
ProgramResult RunProgram(const std::vector<std::string>& arguments);

}  // namespace veltrane::test
