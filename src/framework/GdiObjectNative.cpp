#include "framework/GdiObject.h"

namespace {
// Natively there is no GDI: a created object is a non-null handle that refers to nothing.
char standIn;
}  // namespace

bool CGdiObject::DeleteObject() noexcept { return std::exchange(handle_, nullptr) != nullptr; }

bool CPen::CreatePen(int, int, COLORREF) noexcept {
  Attach(&standIn);
  return true;
}

bool CFont::CreatePointFont(int, const wchar_t*) noexcept {
  Attach(&standIn);
  return true;
}
