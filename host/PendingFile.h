#pragma once

#include <string>

namespace veltrane::host {

// An output file written under a temporary name beside its final path and renamed into place by
// Commit, so that a failure at any point leaves no partial file behind.
class PendingFile {
 public:
  // Throws std::runtime_error when the final path is a folder.
  explicit PendingFile(std::string finalPath);
  ~PendingFile();  // removes the temporary file unless committed
  PendingFile(const PendingFile&) = delete;
  PendingFile& operator=(const PendingFile&) = delete;

  const std::string& temporaryPath() const { return temporaryPath_; }
  const std::string& finalPath() const { return finalPath_; }

  // Throws std::runtime_error naming the final path when the rename fails.
  void Commit();

 private:
  std::string finalPath_;
  std::string temporaryPath_;
  bool committed_ = false;
};

}  // namespace veltrane::host
