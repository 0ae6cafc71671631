/*
 * Creates and deletes the GDI objects behind the wrappers; each creation goes through Attach,
 * which first deletes the object held before, and a null handle is reported as false.
 */
#include <cstdlib>
#include <cwchar>

#include "framework/GdiObject.h"

bool CGdiObject::DeleteObject() noexcept {
  if (handle_ == nullptr) return false;
  ::DeleteObject(std::exchange(handle_, nullptr));
  return true;
}

bool CPen::CreatePen(int penStyle, int width, COLORREF color) noexcept {
  Attach(::CreatePen(penStyle, width, color));
  return !IsNull();
}

bool CFont::CreatePointFont(int pointSize, const wchar_t* faceName) noexcept {
  // Tenths of a point to a logical height at the screen's vertical resolution, as the framework does.
  HDC screen = ::GetDC(nullptr);
  // At 96 dots per inch a pointSize of 120 gives 96 x 120 / 720 = 16 pixels.
  POINT size = {0, ::MulDiv(::GetDeviceCaps(screen, LOGPIXELSY), pointSize, 720)};
  ::DPtoLP(screen, &size, 1);
  POINT origin = {0, 0};
  ::DPtoLP(screen, &origin, 1);
  ::ReleaseDC(nullptr, screen);

  LOGFONTW logFont = {};
  logFont.lfCharSet = DEFAULT_CHARSET;
  // A negative height asks for the character height, without internal leading.
  logFont.lfHeight = -std::abs(size.y - origin.y);
  std::wcsncpy(logFont.lfFaceName, faceName, LF_FACESIZE - 1);
  Attach(::CreateFontIndirectW(&logFont));
  return !IsNull();
}
