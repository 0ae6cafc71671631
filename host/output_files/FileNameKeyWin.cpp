#include <windows.h>

#include "output_files/FileNameKey.h"

namespace veltrane::host {

// Command-line text is in the ANSI code page, which CharUpperBuffA folds.
std::string FileNameKey(const std::string& path) {
  std::string name = path.substr(path.find_last_of("/\\:") + 1);
  if (!name.empty()) CharUpperBuffA(name.data(), static_cast<DWORD>(name.size()));
  return name;
}

}  // namespace veltrane::host
