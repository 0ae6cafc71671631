/*
 * Reads and writes a parameter list as values under one registry key. Each direction opens its
 * key, holds it in a ScopedKey and walks the list, with byte blocks handled apart from the
 * fixed-size numbers.
 */
#include <windows.h>

#include <algorithm>
#include <cstring>
#include <vector>

#include "preset/LssBlock.h"
#include "preset/ParameterList.h"
#include "preset/ParameterStores.h"

// Every value is kept as its bytes in memory, type REG_NONE. An LSS block is two values: its 4-byte
// size under SIZE_LSS_<name> and its bytes under DATA_LSS_<name>. STRING has no registry form.
namespace veltrane::preset {
namespace {

// Owns an open key and closes it on scope exit, even if the walk throws. Copying is deleted
// because two owners would close the same handle twice.
class ScopedKey {
 public:
  explicit ScopedKey(HKEY key) : key_(key) {}
  ~ScopedKey() { RegCloseKey(key_); }
  ScopedKey(const ScopedKey&) = delete;
  ScopedKey& operator=(const ScopedKey&) = delete;
  HKEY get() const { return key_; }

 private:
  HKEY key_;
};

// Zero means the type has no fixed-size form here, and both visitors then skip the parameter.
DWORD ByteCount(ParamType type) {
  switch (type) {
    case ParamType::Integer:
    case ParamType::Float:
      return 4;
    case ParamType::Double:
      return 8;
    default:
      return 0;
  }
}

// Copies only what a successful query returned, so a value longer than the parameter leaves it alone
// and a shorter one replaces its first bytes.
bool QueryValue(HKEY key, const wchar_t* name, void* value, DWORD byteCount) {
  // Eight bytes fit the largest fixed-size type, a double; byteCount must not exceed that.
  std::uint8_t buffer[8] = {};
  // Passes the capacity in and comes back as the number of bytes stored. A value larger than the
  // capacity makes the query fail.
  DWORD count = byteCount;
  if (RegQueryValueExW(key, name, nullptr, nullptr, buffer, &count) != ERROR_SUCCESS) return false;
  std::memcpy(value, buffer, std::min(count, byteCount));
  return true;
}

void ReadLss(HKEY key, const wchar_t* name, LssBlock& block) {
  std::uint32_t size = 0;
  // Without a stored size the block stays as the caller passed it.
  if (!QueryValue(key, LssSizeName(name).c_str(), &size, sizeof size)) return;
  const auto dataName = LssDataName(name);
  DWORD held = 0;
  // A query with no buffer only reports the length, which sizes the vector for the second query.
  if (RegQueryValueExW(key, dataName.c_str(), nullptr, nullptr, nullptr, &held) != ERROR_SUCCESS) held = 0;
  std::vector<std::uint8_t> stored(held);
  if (held != 0 &&
      RegQueryValueExW(key, dataName.c_str(), nullptr, nullptr, stored.data(), &held) != ERROR_SUCCESS) {
    // A failed second read discards the length, so the block ends up empty rather than filled with
    // unread bytes.
    held = 0;
  }
  // A stored size of 64 with 48 bytes held gives a block of 48. The block is never longer than the
  // bytes read, so the copy below stays inside stored.
  block = AllocateLssBlock(size, held);
  std::copy_n(stored.begin(), block.size(), block.data());
}

void SetValue(HKEY key, const wchar_t* name, const void* value, DWORD byteCount) {
  RegSetValueExW(key, name, 0, REG_NONE, static_cast<const BYTE*>(value), byteCount);
}

}  // namespace

void ReadRegistryParameters(VeltraneRegistryKey rootKey, const VeltraneChar16* subKey,
                            const VeltraneChar16* const* names, const VeltraneChar16* types,
                            std::span<void* const> values) {
  HKEY opened = nullptr;
  // A key that cannot be opened leaves the caller's values untouched.
  if (RegOpenKeyExW(static_cast<HKEY>(rootKey), subKey, 0, KEY_READ, &opened) != ERROR_SUCCESS) return;
  const ScopedKey key(opened);
  WalkParameterList(names, types, values, [&key](ParamType type, const VeltraneChar16* name, void* value) {
    if (type == ParamType::Lss) {
      ReadLss(key.get(), name, *static_cast<LssBlock*>(value));
    } else if (const DWORD byteCount = ByteCount(type); byteCount != 0) {
      QueryValue(key.get(), name, value, byteCount);
    }
  });
}

std::int32_t WriteRegistryParameters(VeltraneRegistryKey rootKey, const VeltraneChar16* subKey,
                                     const VeltraneChar16* const* names, const VeltraneChar16* types,
                                     std::span<void* const> values) {
  HKEY created = nullptr;
  // Opens the key if it exists and creates it otherwise, so a first save needs no preparation.
  if (RegCreateKeyExW(static_cast<HKEY>(rootKey), subKey, 0, nullptr, REG_OPTION_NON_VOLATILE, KEY_WRITE,
                      nullptr, &created, nullptr) != ERROR_SUCCESS) {
    return 0;
  }
  const ScopedKey key(created);
  WalkParameterList(names, types, values, [&key](ParamType type, const VeltraneChar16* name, void* value) {
    if (type == ParamType::Lss) {
      const auto& block = *static_cast<const LssBlock*>(value);
      // A local copy gives the size an address to write its four bytes from, and the same number
      // then bounds the data value.
      const std::uint32_t size = block.size();
      SetValue(key.get(), LssSizeName(name).c_str(), &size, sizeof size);
      SetValue(key.get(), LssDataName(name).c_str(), block.data(), size);
    } else if (const DWORD byteCount = ByteCount(type); byteCount != 0) {
      SetValue(key.get(), name, value, byteCount);
    }
  });
  return 1;
}

}  // namespace veltrane::preset
