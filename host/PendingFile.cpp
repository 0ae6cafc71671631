#include "PendingFile.h"

#include <cstdio>
#include <filesystem>
#include <random>
#include <stdexcept>
#include <system_error>

namespace veltrane::host {

namespace {

std::string UniqueSuffix() {
  std::random_device device;
  const unsigned long value = (static_cast<unsigned long>(device()) << 16) ^ device();
  char text[32];
  std::snprintf(text, sizeof text, ".partial-%08lx", value & 0xffffffffUL);
  return text;
}

}  // namespace

PendingFile::PendingFile(std::string finalPath)
    : finalPath_(std::move(finalPath)), temporaryPath_(finalPath_ + UniqueSuffix()) {
  // Found now rather than after all the work, when the rename would fail.
  std::error_code error;
  if (std::filesystem::is_directory(finalPath_, error))
    throw std::runtime_error(finalPath_ + ": cannot write: is a folder");
}

PendingFile::~PendingFile() {
  if (committed_) return;
  std::error_code ignored;
  std::filesystem::remove(temporaryPath_, ignored);
}

void PendingFile::Commit() {
  std::error_code error;
  std::filesystem::rename(temporaryPath_, finalPath_, error);
  if (error) throw std::runtime_error(finalPath_ + ": cannot write: " + error.message());
  committed_ = true;
}

}  // namespace veltrane::host
