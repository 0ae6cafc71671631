#include <windows.h>

#include <filesystem>

#include "FileIdentity.h"

namespace veltrane::host {

std::optional<FileIdentity> IdentityOf(const std::string& path) {
  // No access asked for: a file that others hold open, or a device, is still looked at.
  const HANDLE file = CreateFileW(std::filesystem::path(path).wstring().c_str(), 0,
                                  FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                                  OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
  if (file == INVALID_HANDLE_VALUE) return std::nullopt;
  BY_HANDLE_FILE_INFORMATION information{};
  const bool known = GetFileInformationByHandle(file, &information) != 0;
  CloseHandle(file);
  if (!known) return std::nullopt;
  return FileIdentity{
      information.dwVolumeSerialNumber,
      (static_cast<std::uint64_t>(information.nFileIndexHigh) << 32) | information.nFileIndexLow};
}

}  // namespace veltrane::host
