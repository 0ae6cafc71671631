#include "output_files/PendingFile.h"

#include <cerrno>
#include <cstdio>
#include <filesystem>
#include <random>
#include <stdexcept>
#include <system_error>

#include "platform/SystemErrors.h"
#include "platform/Utf8Cut.h"
#include "platform/Utf8Path.h"

namespace veltrane::host {

namespace {

// A name taken meanwhile by another program is tried again with other digits.
constexpr int kNameAttempts = 16;

// ".partial-" and eight hex digits.
constexpr std::size_t kSuffixBytes = 17;
// The longest file name of the usual file systems (ext4, tmpfs, NTFS in UTF-16 units, never more
// than bytes).
constexpr std::size_t kMaxNameBytes = 255;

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
// such place (and "NUL.partial-..." would still be the device on Windows). As much of the name as
// leaves room for the suffix, cut between UTF-8 characters, so that every legal output name works.
std::filesystem::path TemporaryBase(const std::string& finalPath, const OutputTarget& target) {
  std::filesystem::path base = PathOf(target.path);
  if (target.kind == TargetKind::Stream) {
    std::error_code error;
    const std::filesystem::path folder = std::filesystem::temp_directory_path(error);
    if (error)
      CannotWrite(finalPath, "no temporary folder to make it in (TMPDIR; on Windows TEMP): " +
                                 SystemErrorWords(error.value()));
    base = folder / PathOf("veltrane-host-" + TextOf(base.filename()));
  }
  std::string name = TextOf(base.filename());
  if (name.size() + kSuffixBytes > kMaxNameBytes)
    name.resize(Utf8CharacterStart(name, kMaxNameBytes - kSuffixBytes));
  return base.parent_path() / PathOf(name);
}

// Where the temporary file is made, for a message: a folder the user may not write is the folder's fault.
std::string FolderOf(const std::filesystem::path& path) {
  return path.has_parent_path() ? TextOf(path.parent_path()) : ".";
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
  const std::filesystem::path base = TemporaryBase(finalPath_, target_);
  for (int attempt = 1;; ++attempt) {
    temporaryPath_ = TextOf(base) + UniqueSuffix();
    // Listed before it exists, so that no moment passes in which a signal would leave it behind.
    entry_.emplace(PathOf(temporaryPath_));
    try {
      descriptor_ = CreateTemporaryFile(temporaryPath_, target_.kind == TargetKind::File);
      return;
    } catch (const std::system_error& error) {
      entry_.reset();
      if (error.code().value() != EEXIST || attempt == kNameAttempts)
        CannotWrite(finalPath_,
                    SystemErrorWords(error.code().value()) + " (making its temporary file in " +
                        (target_.kind == TargetKind::Stream ? "the temporary folder " : "its folder ") +
                        FolderOf(base) + ")");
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
