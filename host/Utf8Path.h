#pragma once

#include <filesystem>
#include <string>

namespace veltrane::host {

// The host's paths are UTF-8 text on both systems: on Windows the program runs with UTF-8 as its ANSI
// code page (its manifest), so its arguments and the C runtime's file names are UTF-8 as well. But
// std::filesystem takes a narrow string in the system's own encoding, which on Windows it widens byte
// by byte (café.wav became cafÃ©.wav): these two convert as UTF-8.
inline std::filesystem::path PathOf(const std::string& utf8) {
  return std::filesystem::path(std::u8string(utf8.begin(), utf8.end()));
}

inline std::string TextOf(const std::filesystem::path& path) {
  const std::u8string text = path.u8string();
  return std::string(text.begin(), text.end());
}

}  // namespace veltrane::host
