/*
 * Loads and saves presets in INI sections and registry keys through the module, which does the
 * actual reading and writing. The module reports little about a missing or unwritable store, so
 * the code around its calls checks that the key, file or section exists and throws a message
 * naming it. Text is widened to UTF-16 before it reaches Windows or the module.
 */
#include <windows.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "platform/RegularFile.h"
#include "presets/SystemPresetStore.h"

namespace veltrane::host {

namespace {

// Command-line text on Windows is in the ANSI code page.
std::wstring Widen(const std::string& text) {
  // With length -1 the count includes the terminating null: "abc" gives 4 units and a string of 3.
  // A failed conversion gives 0 and so an empty string.
  const int units = MultiByteToWideChar(CP_ACP, 0, text.c_str(), -1, nullptr, 0);
  std::wstring wide(units > 0 ? units - 1 : 0, L'\0');
  if (units > 1) MultiByteToWideChar(CP_ACP, 0, text.c_str(), -1, wide.data(), units);
  return wide;
}

// The profile functions look for a bare file name in the Windows folder: give them a full path.
std::wstring FullPath(const std::string& path) {
  const std::wstring wide = Widen(path);
  // The sizing call returns the length with its null, or 0 on failure; the extra element keeps the
  // buffer from being empty.
  std::vector<wchar_t> full(GetFullPathNameW(wide.c_str(), 0, nullptr, nullptr) + 1);
  const DWORD length = GetFullPathNameW(wide.c_str(), static_cast<DWORD>(full.size()), full.data(), nullptr);
  // On success the length excludes the null, so it is below the buffer size. A larger result means
  // the path did not fit, for example because the current directory changed between the calls.
  if (length == 0 || length >= full.size()) throw std::runtime_error(path + ": not a valid file name");
  return std::wstring(full.data(), length);
}

bool SectionExists(const std::wstring& file, const std::wstring& section) {
  std::vector<wchar_t> names(1 << 15);
  // A section without entries also returns 0 and counts as missing. One too long for the buffer is
  // cut off but still gives a positive count.
  return GetPrivateProfileSectionW(section.c_str(), names.data(), static_cast<DWORD>(names.size()),
                                   file.c_str()) > 0;
}

std::string KeyName(const PresetAddress& address) { return "HKEY_CURRENT_USER\\" + address.key; }

}  // namespace

EffectInstance LoadSystemPreset(const VeltraneModule& module, const PresetAddress& address) {
  CEffectInstance* instance = nullptr;
  if (address.kind == PresetKind::Registry) {
    const std::wstring key = Widen(address.key);
    HKEY opened = nullptr;
    // The key is opened only to prove that it exists: Initialize would quietly keep the defaults
    // for a missing one.
    if (RegOpenKeyExW(HKEY_CURRENT_USER, key.c_str(), 0, KEY_READ, &opened) != ERROR_SUCCESS) {
      throw std::runtime_error("--registry: no registry key " + KeyName(address));
    }
    RegCloseKey(opened);
    module.Initialize(nullptr, key.c_str(), HKEY_CURRENT_USER, &instance);
  } else {
    RequireRegularFile(address.path, "preset file");
    const std::wstring file = FullPath(address.path);
    const std::wstring section = Widen(address.section);
    if (!SectionExists(file, section)) {
      throw std::runtime_error(address.path + ": no preset section [" + address.section + "]");
    }
    // The null root key makes the module choose the INI store; a non-null one would take
    // precedence over the file.
    module.Initialize(file.c_str(), section.c_str(), nullptr, &instance);
  }
  return EffectInstance(module, instance);
}

void SaveSystemPreset(const EffectInstance& instance, const PresetAddress& address) {
  if (address.kind == PresetKind::Registry) {
    const std::wstring key = Widen(address.key);
    if (instance.module().SavePreset(nullptr, key.c_str(), HKEY_CURRENT_USER, instance.get()) != 1) {
      throw std::runtime_error("--out-registry: cannot create registry key " + KeyName(address));
    }
    return;
  }
  // The module reports no failed INI write: make sure the file can be written before, and holds the
  // section after.
  const std::wstring file = FullPath(address.path);
  // OPEN_ALWAYS creates a missing file but leaves the contents of an existing one alone.
  HANDLE handle = CreateFileW(file.c_str(), GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                              OPEN_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (handle == INVALID_HANDLE_VALUE) {
    throw std::runtime_error(address.path + ": cannot write (error " + std::to_string(GetLastError()) + ")");
  }
  // Must be read before CloseHandle or any other call can change the last error. OPEN_ALWAYS
  // reports ERROR_ALREADY_EXISTS on success when the file was there before.
  const bool created = GetLastError() != ERROR_ALREADY_EXISTS;
  CloseHandle(handle);
  const std::wstring section = Widen(address.section);
  instance.module().SavePreset(file.c_str(), section.c_str(), nullptr, instance.get());
  if (!SectionExists(file, section)) {
    // Only a file created by this call is removed; an older one may hold other sections.
    if (created) DeleteFileW(file.c_str());
    throw std::runtime_error(address.path + ": cannot write section [" + address.section + "]");
  }
}

}  // namespace veltrane::host
