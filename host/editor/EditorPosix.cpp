/*
 * Answers the edit command with a message on standard error and exit status 2, using neither the
 * module nor the options.
 */
#include <cstdio>

#include "editor/Editor.h"

namespace veltrane::host {

int RunEditor(const VeltraneModule& /*module*/, const Options& /*options*/) {
  std::fputs(
      "veltrane-host: the editor is part of the Windows build; run it with: wine veltrane-host.exe edit "
      "[PRESET] [--out FILE] [--play IN [--record OUT]] (build it with: cmake --preset win32 && cmake "
      "--build --preset win32)\n",
      stderr);
  return 2;
}

}  // namespace veltrane::host
