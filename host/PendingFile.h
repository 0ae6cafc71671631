#pragma once

#include <optional>
#include <string>

#include "OutputTarget.h"
#include "TemporaryFiles.h"

namespace veltrane::host {

// An output file written under a temporary name and put in place by Commit, so that a failure at any
// point, or a signal, leaves no partial file behind. As a shell's redirection would: a symbolic link
// is written through (its target is replaced, a dangling link's target created), a FIFO or a
// character device receives the finished file's bytes, a file with more hard links gets the new
// content in place; a replaced file keeps its permissions and owner. The temporary file lies beside
// the file it becomes (OUT.partial-XXXXXXXX), for a FIFO or a device in the system's temporary folder.
class PendingFile {
 public:
  // Throws std::runtime_error naming the path as WritableTarget does, or when the temporary file
  // cannot be made.
  explicit PendingFile(std::string finalPath);
  ~PendingFile();  // removes the temporary file unless committed
  PendingFile(const PendingFile&) = delete;
  PendingFile& operator=(const PendingFile&) = delete;

  const std::string& temporaryPath() const { return temporaryPath_; }
  const std::string& finalPath() const { return finalPath_; }
  // The temporary file, open for reading and writing until Commit (a C runtime file descriptor).
  int descriptor() const { return descriptor_; }

  // Throws std::runtime_error naming the final path when the file cannot be put in place. A file with
  // more links is refused while still whole when its disk lacks the room it grows by; should writing
  // it over fail part way (or a signal end the program meanwhile), the finished temporary file stays
  // and the message (the handler's note) says where it is.
  void Commit();

 private:
  std::string finalPath_;
  OutputTarget target_;
  std::string temporaryPath_;
  std::optional<TemporaryFileEntry> entry_;
  int descriptor_ = -1;
  bool committed_ = false;  // or kept: the destructor leaves the temporary file
};

// What the output path names, with its links followed. Throws std::runtime_error naming the path when
// it names nothing a file can be written to: an empty name, a folder, a block device, a socket.
OutputTarget WritableTarget(const std::string& path);

}  // namespace veltrane::host
