#include "PendingFile.h"

#include <cerrno>
#include <cstdio>
#include <filesystem>
#include <random>
#include <stdexcept>
#include <system_error>

#include "SystemErrors.h"

namespace veltrane::host {

namespace {

// A name taken meanwhile by another program is tried again with other digits.
constexpr int kNameAttempts = 16;

std::string UniqueSuffix() {
  std::random_device device;
  const unsigned long value = (static_cast<unsigned long>(device()) << 16) ^ device();
  char text[32];
  std::snprintf(text, sizeof text, ".partial-%08lx", value & 0xffffffffUL);
  return text;
}

[[noreturn]] void CannotWrite(const std::string& path, const std::string& reason) {
  throw std::runtime_error(path + ": cannot write: " + reason);
}

// Beside the file it becomes, so that the rename stays on one file system; a FIFO or a device has no
// such place (and "NUL.partial-..." would still be the device on Windows).
std::string TemporaryBase(const OutputTarget& target) {
  if (target.kind != TargetKind::Stream) return target.path;
  const std::filesystem::path name = std::filesystem::path(target.path).filename();
  return (std::filesystem::temp_directory_path() / ("veltrane-host-" + name.string())).string();
}

}  // namespace

OutputTarget WritableTarget(const std::string& path) {
  if (path.empty()) throw std::runtime_error("the output file's name is empty");
  OutputTarget target;
  try {
    target = ExamineOutputTarget(path);
  } catch (const std::system_error& error) {
    CannotWrite(path, SystemErrorWords(error.code().value()));
  }
  if (target.kind == TargetKind::Folder) CannotWrite(path, "is a folder");
  if (target.kind == TargetKind::Unwritable) CannotWrite(path, "is " + target.what);
  return target;
}

PendingFile::PendingFile(std::string finalPath)
    : finalPath_(std::move(finalPath)), target_(WritableTarget(finalPath_)) {
  const std::string base = TemporaryBase(target_);
  for (int attempt = 1;; ++attempt) {
    temporaryPath_ = base + UniqueSuffix();
    // Listed before it exists, so that no moment passes in which a signal would leave it behind.
    entry_.emplace(temporaryPath_);
    try {
      descriptor_ = CreateTemporaryFile(temporaryPath_, target_.kind == TargetKind::File);
      return;
    } catch (const std::system_error& error) {
      entry_.reset();
      if (error.code().value() != EEXIST || attempt == kNameAttempts)
        CannotWrite(finalPath_, SystemErrorWords(error.code().value()));
    }
  }
}

PendingFile::~PendingFile() {
  if (!committed_) DiscardTemporaryFile(descriptor_, temporaryPath_);
}

void PendingFile::Commit() {
  const bool overwrite = target_.kind == TargetKind::LinkedFile;
  if (overwrite) {
    try {
      RequireRoomToOverwrite(descriptor_, target_);  // while the file is still whole
    } catch (const std::system_error& error) {
      CannotWrite(finalPath_, SystemErrorWords(error.code().value()));
    }
    // From the first byte written over on, the temporary file is the one whole copy of the output.
    entry_->Keep("veltrane-host: " + finalPath_ +
                 " was stopped while being written over; its new content is complete in " + temporaryPath_ +
                 "\n");
  }
  const int descriptor = descriptor_;
  descriptor_ = -1;  // PutInPlace closes it, also when it throws
  try {
    PutInPlace(descriptor, temporaryPath_, target_);
  } catch (const std::system_error& error) {
    if (!overwrite) CannotWrite(finalPath_, SystemErrorWords(error.code().value()));
    committed_ = true;  // the temporary file stays
    CannotWrite(finalPath_, SystemErrorWords(error.code().value()) +
                                "; it is left part written, and its new content is complete in " +
                                temporaryPath_);
  }
  entry_.reset();
  committed_ = true;
}

}  // namespace veltrane::host
