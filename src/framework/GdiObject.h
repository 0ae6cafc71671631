#pragma once

#include <utility>

#include "framework/WinTypes.h"

// An owned GDI object: deleted with the wrapper, moved but never copied (a copy would delete twice).
class CGdiObject {
 public:
  CGdiObject() = default;
  ~CGdiObject() { DeleteObject(); }
  CGdiObject(CGdiObject&& other) noexcept : handle_(std::exchange(other.handle_, nullptr)) {}
  CGdiObject& operator=(CGdiObject&& other) noexcept {
    if (this != &other) {
      DeleteObject();
      handle_ = std::exchange(other.handle_, nullptr);
    }
    return *this;
  }
  CGdiObject(const CGdiObject&) = delete;
  CGdiObject& operator=(const CGdiObject&) = delete;

  HGDIOBJ GetSafeHandle() const noexcept { return handle_; }
  bool IsNull() const noexcept { return handle_ == nullptr; }
  void Attach(HGDIOBJ handle) noexcept {
    DeleteObject();
    handle_ = handle;
  }
  HGDIOBJ Detach() noexcept { return std::exchange(handle_, nullptr); }
  // Releases the object, if any; true when one was released.
  bool DeleteObject() noexcept;

 private:
  HGDIOBJ handle_ = nullptr;
};

class CPen : public CGdiObject {
 public:
  // False when the system refuses; the pen then stays empty.
  bool CreatePen(int penStyle, int width, COLORREF color) noexcept;
  operator HPEN() const noexcept { return static_cast<HPEN>(GetSafeHandle()); }  // NOLINT
};

class CFont : public CGdiObject {
 public:
  // pointSize in tenths of a point, at the screen's resolution. False when the system refuses.
  bool CreatePointFont(int pointSize, const wchar_t* faceName) noexcept;
  operator HFONT() const noexcept { return static_cast<HFONT>(GetSafeHandle()); }  // NOLINT
};
