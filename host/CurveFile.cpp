#include "CurveFile.h"

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <stdexcept>
#include <vector>

#include "RegularFile.h"
#include "Utf8Path.h"

namespace veltrane::host {

namespace {

constexpr std::uintmax_t kMaxBytes = 16u << 20;

[[noreturn]] void TooLarge(const std::string& path) {
  throw std::runtime_error(path + ": larger than 16 MiB, too large for a curve file");
}

}  // namespace

std::string ReadCurveFile(const std::string& path) {
  RequireRegularFile(path, "curve file");
  std::error_code error;
  const std::uintmax_t size = std::filesystem::file_size(PathOf(path), error);
  if (!error && size > kMaxBytes) TooLarge(path);
  std::ifstream in(path, std::ios::binary);
  if (!in) throw std::runtime_error(path + ": cannot read");
  std::string text;
  std::vector<char> buffer(1 << 16);
  // The size may have grown since it was taken: the limit holds for what is read.
  while (in.read(buffer.data(), static_cast<std::streamsize>(buffer.size())) || in.gcount() > 0) {
    text.append(buffer.data(), static_cast<std::size_t>(in.gcount()));
    if (text.size() > kMaxBytes) TooLarge(path);
  }
  if (in.bad()) throw std::runtime_error(path + ": cannot read");
  // The byte-order mark some editors put before UTF-8 text is no part of the curve.
  if (text.starts_with("\xEF\xBB\xBF")) text.erase(0, 3);
  return text;
}

}  // namespace veltrane::host
