/*
 * Sorts an output path on Windows into a kind of target, creates the temporary file the output is
 * written to, and puts the finished file in place. ExamineOutputTarget finds the kind and, for a
 * file, its real path; PutInPlace later chooses between copying and renaming by that kind. Failed
 * system calls become std::system_error in the generic category, which PendingFile turns into
 * messages. The temporary file is passed around as a C runtime descriptor, and PutInPlace closes
 * it whether or not it succeeds.
 */
#include <fcntl.h>
#include <io.h>
#include <windows.h>

#include <cerrno>
#include <cstdint>
#include <filesystem>
#include <system_error>
#include <vector>

#include "OutputTarget.h"
#include "SystemErrors.h"
#include "Utf8Path.h"

namespace veltrane::host {

namespace {

// Must follow the failed call directly: it reads the thread's last error, which another system
// call may overwrite.
[[noreturn]] void ThrowLastError() { throw std::system_error(LastSystemError(), std::generic_category()); }

std::wstring Wide(const std::string& path) { return PathOf(path).wstring(); }

// Closes its handle on leaving the scope, also by an exception. It may hold INVALID_HANDLE_VALUE,
// which is not closed; a copy would close the same handle twice.
class Handle {
 public:
  explicit Handle(HANDLE handle) : handle_(handle) {}
  ~Handle() {
    if (handle_ != INVALID_HANDLE_VALUE) CloseHandle(handle_);
  }
  Handle(const Handle&) = delete;
  Handle& operator=(const Handle&) = delete;
  HANDLE get() const { return handle_; }

 private:
  HANDLE handle_;
};

// The file's own path with every link followed, without the \\?\ prefix Windows puts on it. Wine
// answers so also for a Unix symbolic link, which it shows as a plain file.
std::string FinalPath(HANDLE handle) {
  std::vector<wchar_t> path(MAX_PATH);
  DWORD length = GetFinalPathNameByHandleW(handle, path.data(), static_cast<DWORD>(path.size()), 0);
  // On success the length leaves out the terminator, so it is below the buffer's size; otherwise
  // it is the size needed. A path of 300 characters gives 301 first, then 300 from the second
  // call.
  if (length >= path.size()) {
    path.resize(length + 1);
    length = GetFinalPathNameByHandleW(handle, path.data(), static_cast<DWORD>(path.size()), 0);
  }
  if (length == 0) ThrowLastError();
  std::wstring text(path.data(), length);
  // The longer prefix is tested first, since the shorter one matches it too. \\?\UNC\srv\share\a
  // becomes \\srv\share\a, and \\?\C:\a becomes C:\a.
  if (text.starts_with(L"\\\\?\\UNC\\")) {
    text = L"\\\\" + text.substr(8);
  } else if (text.starts_with(L"\\\\?\\")) {
    text = text.substr(4);
  }
  return TextOf(std::filesystem::path(text));
}

// Writes the whole temporary file into path: a device takes the bytes as they are; a file with more
// links is cut to their length.
void CopyInto(HANDLE from, const std::string& path, bool truncate) {
  Handle to(CreateFileW(Wide(path).c_str(), GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                        OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
  if (to.get() == INVALID_HANDLE_VALUE) ThrowLastError();
  LARGE_INTEGER start{};
  // Writing has left the file position at the end, so without this the first read would find
  // nothing.
  if (!SetFilePointerEx(from, start, nullptr, FILE_BEGIN)) ThrowLastError();
  std::vector<char> buffer(1 << 20);
  while (true) {
    DWORD got = 0;
    if (!ReadFile(from, buffer.data(), static_cast<DWORD>(buffer.size()), &got, nullptr)) ThrowLastError();
    if (got == 0) break;
    // WriteFile may take less than it is given: of 1000 bytes with 600 written, the next round
    // sends the other 400.
    for (DWORD done = 0; done < got;) {
      DWORD wrote = 0;
      if (!WriteFile(to.get(), buffer.data() + done, got - done, &wrote, nullptr)) ThrowLastError();
      done += wrote;
    }
  }
  // Cuts at the current position, the end of what was copied: 200 new bytes over an old 300 leave
  // 200. A device has no length to set.
  if (truncate && !SetEndOfFile(to.get())) ThrowLastError();
}

}  // namespace

OutputTarget ExamineOutputTarget(const std::string& path) {
  OutputTarget target;
  target.path = path;
  // Opening follows symbolic links; no access is asked for, so a device is not claimed by it.
  Handle file(CreateFileW(Wide(path).c_str(), 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                          nullptr, OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr));
  if (file.get() == INVALID_HANDLE_VALUE) {
    const DWORD error = GetLastError();
    // Nothing is there yet: the path stays as given and the kind keeps its default.
    if (error == ERROR_FILE_NOT_FOUND || error == ERROR_PATH_NOT_FOUND) return target;
    SetLastError(error);
    ThrowLastError();
  }
  switch (GetFileType(file.get())) {
    case FILE_TYPE_CHAR:
      target.kind = TargetKind::Stream;
      return target;
    case FILE_TYPE_DISK:
      break;
    default:
      target.kind = TargetKind::Unwritable;
      target.what = "a pipe";
      return target;
  }
  BY_HANDLE_FILE_INFORMATION information{};
  if (!GetFileInformationByHandle(file.get(), &information)) ThrowLastError();
  // A folder gets this far because FILE_FLAG_BACKUP_SEMANTICS lets CreateFileW open one.
  if (information.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) {
    target.kind = TargetKind::Folder;
    return target;
  }
  // With the real path, the temporary file lies beside the file itself and the rename replaces
  // that file, not a link to it. Renaming over a file with several hard links would part it from
  // its other names, hence the separate kind.
  target.path = FinalPath(file.get());
  target.kind = information.nNumberOfLinks > 1 ? TargetKind::LinkedFile : TargetKind::File;
  if (target.kind == TargetKind::LinkedFile) {
    // Its content is replaced only after all the work: found now whether that is allowed.
    Handle writable(CreateFileW(Wide(target.path).c_str(), GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE,
                                nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
    if (writable.get() == INVALID_HANDLE_VALUE) ThrowLastError();
  }
  return target;
}

// CREATE_NEW fails when the name is taken, so an existing file is never opened or cut. _O_BINARY
// keeps the runtime from translating line ends.
int CreateTemporaryFile(const std::string& path, bool) {
  // FILE_SHARE_DELETE lets the console handler remove it while it is being written.
  const HANDLE handle = CreateFileW(Wide(path).c_str(), GENERIC_READ | GENERIC_WRITE,
                                    FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                                    CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (handle == INVALID_HANDLE_VALUE) ThrowLastError();
  const int descriptor = _open_osfhandle(reinterpret_cast<intptr_t>(handle), _O_RDWR | _O_BINARY);
  // Until the runtime has taken the handle over, it must be closed here; afterwards closing the
  // descriptor closes it too.
  if (descriptor < 0) {
    CloseHandle(handle);
    throw std::system_error(EMFILE, std::generic_category());
  }
  return descriptor;
}

void RequireRoomToOverwrite(int descriptor, const OutputTarget& target) {
  LARGE_INTEGER from{};
  WIN32_FILE_ATTRIBUTE_DATA to{};
  ULARGE_INTEGER room{};
  const std::wstring path = Wide(target.path);
  const std::wstring folder = std::filesystem::path(path).parent_path().wstring();
  // The first call that fails ends the chain, so the last error is its own. A bare file name has
  // no folder, and null then asks about the current directory's disk.
  if (!GetFileSizeEx(reinterpret_cast<HANDLE>(_get_osfhandle(descriptor)), &from) ||
      !GetFileAttributesExW(path.c_str(), GetFileExInfoStandard, &to) ||
      !GetDiskFreeSpaceExW(folder.empty() ? nullptr : folder.c_str(), &room, nullptr, nullptr))
    ThrowLastError();
  const std::uint64_t held = (static_cast<std::uint64_t>(to.nFileSizeHigh) << 32) | to.nFileSizeLow;
  const std::uint64_t wanted = static_cast<std::uint64_t>(from.QuadPart);
  // Only the growth needs room: 150 bytes over 100 need 50 free. Testing wanted > held first keeps
  // the unsigned difference from wrapping.
  if (wanted > held && wanted - held > room.QuadPart)
    throw std::system_error(ENOSPC, std::generic_category());
}

void PutInPlace(int descriptor, const std::string& temporaryPath, const OutputTarget& target) {
  if (target.kind == TargetKind::LinkedFile || target.kind == TargetKind::Stream) {
    try {
      CopyInto(reinterpret_cast<HANDLE>(_get_osfhandle(descriptor)), target.path,
               target.kind == TargetKind::LinkedFile);
    } catch (...) {
      _close(descriptor);
      throw;
    }
    _close(descriptor);
    // Reached only after a complete copy; a failed one leaves the temporary file to the caller,
    // which keeps it for a linked file.
    DeleteFileW(Wide(temporaryPath).c_str());
    return;
  }
  // Closed first, so that the program's own handle cannot get in the way of the rename.
  _close(descriptor);
  const std::wstring from = Wide(temporaryPath);
  const std::wstring to = Wide(target.path);
  // ReplaceFileW keeps the replaced file's attributes, security descriptor and owner.
  const bool moved = target.kind == TargetKind::File
                         ? ReplaceFileW(to.c_str(), from.c_str(), nullptr, REPLACEFILE_IGNORE_MERGE_ERRORS,
                                        nullptr, nullptr) != 0
                         : MoveFileExW(from.c_str(), to.c_str(), MOVEFILE_REPLACE_EXISTING) != 0;
  if (!moved) ThrowLastError();
}

// The descriptor is -1 once Commit has handed it to PutInPlace; then only the file is left to
// remove.
void DiscardTemporaryFile(int descriptor, const std::string& temporaryPath) noexcept {
  if (descriptor >= 0) _close(descriptor);
  DeleteFileW(Wide(temporaryPath).c_str());
}

}  // namespace veltrane::host
