#pragma once

#include <string>

namespace veltrane::host {

// What an output path names once its symbolic links are followed, which decides how the finished
// temporary file gets there.
enum class TargetKind {
  Absent,      // nothing yet: the temporary file is renamed into place
  File,        // a file with one link: renamed over, keeping its permissions and owner
  LinkedFile,  // a file with more hard links: its content is replaced, so that every link sees it
  Stream,      // a FIFO or a character device (/dev/null, NUL): the bytes are written into it
  Folder,
  Unwritable,  // a block device, a socket, ...: what names it
};

struct OutputTarget {
  std::string path;  // the output path with its links followed
  TargetKind kind = TargetKind::Absent;
  std::string what;  // Unwritable: "a block device", ...
};

// The platform's part of PendingFile. Each throws std::system_error with an errno value (Windows: the
// nearest one) when the system refuses.

OutputTarget ExamineOutputTarget(const std::string& path);

// Creates path, which must not exist yet, for reading and writing: readable by its owner only when it
// is to replace a file (PutInPlace gives it that file's permissions), else with the permissions a new
// file gets (0666 less the umask). Returns a C runtime file descriptor.
int CreateTemporaryFile(const std::string& path, bool replacing);

// For a LinkedFile target: throws ENOSPC when its file system lacks the room by which the finished
// temporary file, open as descriptor, is larger than the file it is written over.
void RequireRoomToOverwrite(int descriptor, const OutputTarget& target);

// Puts the finished temporary file, open as descriptor, where target says, and closes the descriptor
// (also when it throws). A LinkedFile is written over from its start and then cut to the new length.
// The temporary file is gone afterwards unless this throws.
void PutInPlace(int descriptor, const std::string& temporaryPath, const OutputTarget& target);

// Closes the descriptor (unless -1) and removes the temporary file.
void DiscardTemporaryFile(int descriptor, const std::string& temporaryPath) noexcept;

}  // namespace veltrane::host
