#pragma once

#include <windows.h>

#include <string>

#include "PresetTarget.h"
#include "plugin/PresetTransfer.h"

namespace veltrane::test {

// Settings at the defaults and a map with the two corner points: a point block of 32 bytes.
inline void LoadDefaults(PresetTarget& target) { target.Load(plugin::PresetLocation{}); }

// A test's own subkey below HKCU, deleted with everything below it afterwards.
struct TestRegistryKey {
  std::wstring path = L"Software\\VeltraneTests\\run-" + std::to_wstring(GetCurrentProcessId()) + L"-" +
                      std::to_wstring(GetTickCount());
  ~TestRegistryKey() {
    RegDeleteTreeW(HKEY_CURRENT_USER, path.c_str());
    RegDeleteKeyW(HKEY_CURRENT_USER, L"Software\\VeltraneTests");  // only once no other run uses it
  }
};

// A fresh INI file path in the temporary directory, deleted afterwards.
struct TestIniFile {
  std::wstring path;
  TestIniFile() {
    wchar_t directory[MAX_PATH];
    wchar_t file[MAX_PATH];
    GetTempPathW(MAX_PATH, directory);
    GetTempFileNameW(directory, L"vlt", 0, file);
    path = file;
    DeleteFileW(file);  // the profile functions create it
  }
  ~TestIniFile() { DeleteFileW(path.c_str()); }
};

}  // namespace veltrane::test
