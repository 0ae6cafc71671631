#include <fcntl.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <filesystem>
#include <system_error>
#include <vector>

#include "OutputTarget.h"

namespace veltrane::host {

namespace {

// As the kernel's own limit on links followed in one path.
constexpr int kMaxLinksFollowed = 40;

[[noreturn]] void ThrowErrno(int error) { throw std::system_error(error, std::generic_category()); }

// The target of a symbolic link, relative targets taken from the link's folder.
std::string FollowLink(const std::string& link) {
  std::error_code error;
  const std::filesystem::path target = std::filesystem::read_symlink(link, error);
  if (error) ThrowErrno(error.value());
  if (target.is_absolute()) return target.string();
  return (std::filesystem::path(link).parent_path() / target).string();
}

class Descriptor {
 public:
  explicit Descriptor(int descriptor) : descriptor_(descriptor) {}
  ~Descriptor() {
    if (descriptor_ >= 0) close(descriptor_);
  }
  Descriptor(const Descriptor&) = delete;
  Descriptor& operator=(const Descriptor&) = delete;
  int get() const { return descriptor_; }
  // close reports a write that failed late (NFS, a full disk).
  void Close() {
    const int descriptor = descriptor_;
    descriptor_ = -1;
    if (close(descriptor) != 0 && errno != EINTR) ThrowErrno(errno);
  }

 private:
  int descriptor_;
};

void WriteAll(int descriptor, const char* bytes, std::size_t size) {
  while (size > 0) {
    const ssize_t wrote = write(descriptor, bytes, size);
    if (wrote < 0) {
      if (errno == EINTR) continue;
      ThrowErrno(errno);
    }
    bytes += wrote;
    size -= static_cast<std::size_t>(wrote);
  }
}

// A FIFO or a device takes the bytes as they are; a file with more links is written over and then
// cut to their length, so that it only ever needs the room by which it grows.
void CopyInto(int from, const std::string& path, bool cut) {
  Descriptor to(open(path.c_str(), O_WRONLY | O_CLOEXEC));
  if (to.get() < 0) ThrowErrno(errno);
  if (lseek(from, 0, SEEK_SET) < 0) ThrowErrno(errno);
  std::vector<char> buffer(1 << 20);
  off_t length = 0;
  while (true) {
    const ssize_t got = read(from, buffer.data(), buffer.size());
    if (got < 0) {
      if (errno == EINTR) continue;
      ThrowErrno(errno);
    }
    if (got == 0) break;
    WriteAll(to.get(), buffer.data(), static_cast<std::size_t>(got));
    length += got;
  }
  if (cut && ftruncate(to.get(), length) != 0) ThrowErrno(errno);
  to.Close();
}

// The replaced file's permissions on the new one, and its owner and group as far as we may give
// them (a refusal leaves ours). The owner first: a change of owner clears the set-ID bits.
void TakePermissions(int descriptor, const std::string& from) {
  struct stat status {};
  if (stat(from.c_str(), &status) != 0) return;  // gone meanwhile: the new file stays as it is
  if (fchown(descriptor, status.st_uid, status.st_gid) != 0 &&
      fchown(descriptor, static_cast<uid_t>(-1), status.st_gid) != 0) {
    // Neither is ours to give: the new file keeps ours.
  }
  if (fchmod(descriptor, status.st_mode & 07777) != 0) ThrowErrno(errno);
}

// What a path that is no symbolic link names, as lstat or stat found it.
OutputTarget Classify(const std::string& path, const struct stat& status) {
  OutputTarget target;
  target.path = path;
  if (S_ISREG(status.st_mode)) {
    target.kind = status.st_nlink > 1 ? TargetKind::LinkedFile : TargetKind::File;
    // Replaced only after all the work: found now whether it may be written, as a redirection would.
    if (faccessat(AT_FDCWD, path.c_str(), W_OK, AT_EACCESS) != 0) ThrowErrno(errno);
  } else if (S_ISFIFO(status.st_mode) || S_ISCHR(status.st_mode)) {
    target.kind = TargetKind::Stream;
  } else if (S_ISDIR(status.st_mode)) {
    target.kind = TargetKind::Folder;
  } else {
    target.kind = TargetKind::Unwritable;
    target.what = S_ISBLK(status.st_mode)    ? "a block device"
                  : S_ISSOCK(status.st_mode) ? "a socket"
                                             : "not a file";
  }
  return target;
}

}  // namespace

OutputTarget ExamineOutputTarget(const std::string& path) {
  std::string current = path;
  for (int followed = 0;; ++followed) {
    struct stat status {};
    if (lstat(current.c_str(), &status) != 0) {
      if (errno == ENOENT || errno == ENOTDIR) return OutputTarget{current, TargetKind::Absent, ""};
      ThrowErrno(errno);
    }
    if (!S_ISLNK(status.st_mode)) return Classify(current, status);
    // A link of /proc (/dev/stdout, /dev/fd/N) to a pipe or a socket reads "pipe:[N]", which is no
    // path; opening the link itself reaches it. So a link to what is no file or folder stays as it is.
    struct stat reached {};
    if (stat(current.c_str(), &reached) == 0 && !S_ISREG(reached.st_mode) && !S_ISDIR(reached.st_mode))
      return Classify(current, reached);
    if (followed == kMaxLinksFollowed) ThrowErrno(ELOOP);
    current = FollowLink(current);
  }
}

int CreateTemporaryFile(const std::string& path, bool replacing) {
  const int descriptor = open(path.c_str(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC, replacing ? 0600 : 0666);
  if (descriptor < 0) ThrowErrno(errno);
  return descriptor;
}

void RequireRoomToOverwrite(int descriptor, const OutputTarget& target) {
  struct stat from {};
  struct stat to {};
  struct statvfs disk {};
  if (fstat(descriptor, &from) != 0 || stat(target.path.c_str(), &to) != 0 ||
      statvfs(target.path.c_str(), &disk) != 0)
    ThrowErrno(errno);
  // In the file system's blocks: the new length rounded up, against the blocks the file holds.
  const std::uint64_t block = disk.f_frsize > 0 ? disk.f_frsize : 512;
  const std::uint64_t wanted = (static_cast<std::uint64_t>(from.st_size) + block - 1) / block * block;
  const std::uint64_t held = static_cast<std::uint64_t>(to.st_blocks) * 512;
  if (wanted > held && wanted - held > static_cast<std::uint64_t>(disk.f_bavail) * block) ThrowErrno(ENOSPC);
}

void PutInPlace(int descriptor, const std::string& temporaryPath, const OutputTarget& target) {
  Descriptor file(descriptor);
  if (target.kind == TargetKind::LinkedFile || target.kind == TargetKind::Stream) {
    CopyInto(file.get(), target.path, target.kind == TargetKind::LinkedFile);
    file.Close();
    unlink(temporaryPath.c_str());
    return;
  }
  if (target.kind == TargetKind::File) TakePermissions(file.get(), target.path);
  file.Close();
  if (rename(temporaryPath.c_str(), target.path.c_str()) != 0) ThrowErrno(errno);
}

void DiscardTemporaryFile(int descriptor, const std::string& temporaryPath) noexcept {
  if (descriptor >= 0) close(descriptor);
  unlink(temporaryPath.c_str());
}

}  // namespace veltrane::host
