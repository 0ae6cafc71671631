#pragma once

#include <utility>

#include "framework/GdiObject.h"
#include "framework/WinTypes.h"

// A device context: the output handle everything is drawn on and the attribute handle text is measured
// on; the same handle unless attached otherwise. A CDC made with CreateCompatibleDC owns its memory
// context and deletes it; one attached to a borrowed handle does not. Move-only. Windows only.
class CDC {
 public:
  CDC() = default;
  ~CDC() { DeleteDC(); }
  CDC(CDC&& other)
  noexcept
      : m_hDC(std::exchange(other.m_hDC, nullptr)),
        m_hAttribDC(std::exchange(other.m_hAttribDC, nullptr)),
        owned_(std::exchange(other.owned_, false)) {}
  CDC& operator=(CDC&& other) noexcept {
    if (this != &other) {
      DeleteDC();
      m_hDC = std::exchange(other.m_hDC, nullptr);
      m_hAttribDC = std::exchange(other.m_hAttribDC, nullptr);
      owned_ = std::exchange(other.owned_, false);
    }
    return *this;
  }
  CDC(const CDC&) = delete;
  CDC& operator=(const CDC&) = delete;

  // A memory context compatible with `like` (the screen when null), owned. False when refused.
  bool CreateCompatibleDC(const CDC* like) noexcept;
  // Borrows a handle for both roles; the caller keeps releasing it.
  void Attach(HDC handle) noexcept {
    DeleteDC();
    m_hDC = m_hAttribDC = handle;
  }
  HDC Detach() noexcept;
  // Deletes an owned memory context (after its selections were undone by their scopes).
  void DeleteDC() noexcept;
  HDC GetSafeHdc() const noexcept { return m_hDC; }

  // Both return the object displaced, to be selected back (see CSelectObject).
  HGDIOBJ SelectObject(HGDIOBJ object) noexcept { return ::SelectObject(m_hDC, object); }
  HGDIOBJ SelectStockObject(int index) noexcept { return ::SelectObject(m_hDC, ::GetStockObject(index)); }

  COLORREF SetBkColor(COLORREF color) noexcept;
  COLORREF SetTextColor(COLORREF color) noexcept;

  void FillSolidRect(const RECT& rect, COLORREF color) noexcept;
  void Draw3dRect(const RECT& rect, COLORREF topLeft, COLORREF bottomRight) noexcept;
  void MoveTo(int x, int y) noexcept { ::MoveToEx(m_hDC, x, y, nullptr); }
  void LineTo(int x, int y) noexcept { ::LineTo(m_hDC, x, y); }
  void Rectangle(const RECT& rect) noexcept {
    ::Rectangle(m_hDC, rect.left, rect.top, rect.right, rect.bottom);
  }
  void Ellipse(int left, int top, int right, int bottom) noexcept {
    ::Ellipse(m_hDC, left, top, right, bottom);
  }
  void TextOut(int x, int y, const wchar_t* text, int length) noexcept {
    ::TextOutW(m_hDC, x, y, text, length);
  }
  // Measured on the attribute handle.
  SIZE GetTextExtent(const wchar_t* text, int length) const noexcept;
  void BitBlt(int x, int y, int width, int height, const CDC& source, int sourceX, int sourceY,
              DWORD rop) noexcept {
    ::BitBlt(m_hDC, x, y, width, height, source.m_hDC, sourceX, sourceY, rop);
  }

  HDC m_hDC = nullptr;
  HDC m_hAttribDC = nullptr;

 private:
  bool owned_ = false;
};

// Selects a GDI object into a device context for the scope and selects back what it displaced, on
// every path out of the scope.
class CSelectObject {
 public:
  CSelectObject(CDC& dc, HGDIOBJ object) noexcept : dc_(dc), old_(dc.SelectObject(object)) {}
  ~CSelectObject() { dc_.SelectObject(old_); }
  CSelectObject(const CSelectObject&) = delete;
  CSelectObject& operator=(const CSelectObject&) = delete;

  // What the selection displaced.
  HGDIOBJ Old() const noexcept { return old_; }

 private:
  CDC& dc_;
  HGDIOBJ old_;
};

// A bitmap compatible with a device context: the off-screen image a window draws into.
class CBitmap : public CGdiObject {
 public:
  // False when the system refuses; the bitmap then stays empty.
  bool CreateCompatibleBitmap(const CDC& dc, int width, int height) noexcept;
  operator HBITMAP() const noexcept { return static_cast<HBITMAP>(GetSafeHandle()); }  // NOLINT

  // Rows of 32-bit pixels from the top down: how the map's pixels are read and written in bulk.
  static BITMAPINFO TopDownInfo(int width, int height) noexcept {
    BITMAPINFO info = {};
    info.bmiHeader.biSize = sizeof info.bmiHeader;
    info.bmiHeader.biWidth = width;
    info.bmiHeader.biHeight = -height;
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    info.bmiHeader.biCompression = BI_RGB;
    return info;
  }
};
