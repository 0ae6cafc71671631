#pragma once

#include <sys/types.h>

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

// A program started the same way that goes on beside the test, its output discarded, until this ends
// it (SIGTERM) and waits for it.
class BackgroundProgram {
 public:
  explicit BackgroundProgram(const std::vector<std::string>& arguments);  // throws when it cannot start
  ~BackgroundProgram();
  BackgroundProgram(const BackgroundProgram&) = delete;
  BackgroundProgram& operator=(const BackgroundProgram&) = delete;

 private:
  pid_t pid_ = -1;
};

}  // namespace veltrane::test
