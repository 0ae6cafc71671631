#pragma once

#include <string>

namespace veltrane::host {

// A failed system call's reason in the host's words, the same on both targets: "permission denied",
// "the disk is full", ... error is an errno value (on Windows the one nearest the system's error).
std::string SystemErrorWords(int error);

// The error of the system call that has just failed, as an errno value: errno, or on Windows
// GetLastError translated.
int LastSystemError();

}  // namespace veltrane::host
