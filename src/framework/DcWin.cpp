/*
 * Carries out the device context work that takes more than a single GDI call, and creates
 * compatible bitmaps. The owned_ flag, which CreateCompatibleDC sets, decides whether DeleteDC
 * deletes the handle or merely forgets it. Text is measured on the attribute handle, while fills
 * go to the output handle.
 */
#include "framework/Dc.h"

bool CDC::CreateCompatibleDC(const CDC* like) noexcept {
  DeleteDC();
  HDC handle = ::CreateCompatibleDC(like ? like->m_hDC : nullptr);
  if (handle == nullptr) return false;
  m_hDC = m_hAttribDC = handle;
  owned_ = true;
  return true;
}

HDC CDC::Detach() noexcept {
  // Ownership leaves with the handle: DeleteDC will no longer delete it, so that falls to the
  // caller.
  const HDC handle = std::exchange(m_hDC, nullptr);
  m_hAttribDC = nullptr;
  owned_ = false;
  return handle;
}

void CDC::DeleteDC() noexcept {
  if (owned_ && m_hDC != nullptr) ::DeleteDC(m_hDC);
  m_hDC = m_hAttribDC = nullptr;
  owned_ = false;
}

// Set on both handles, so that text drawn and text measured agree; the old colour is the attribute's.
COLORREF CDC::SetBkColor(COLORREF color) noexcept {
  if (m_hDC != m_hAttribDC) ::SetBkColor(m_hDC, color);
  return ::SetBkColor(m_hAttribDC, color);
}

COLORREF CDC::SetTextColor(COLORREF color) noexcept {
  if (m_hDC != m_hAttribDC) ::SetTextColor(m_hDC, color);
  return ::SetTextColor(m_hAttribDC, color);
}

// An opaque empty text fills fastest; the background colour is put back afterwards.
void CDC::FillSolidRect(const RECT& rect, COLORREF color) noexcept {
  const COLORREF old = ::SetBkColor(m_hDC, color);
  ::ExtTextOutW(m_hDC, 0, 0, ETO_OPAQUE, &rect, nullptr, 0, nullptr);
  ::SetBkColor(m_hDC, old);
}

void CDC::Draw3dRect(const RECT& rect, COLORREF topLeft, COLORREF bottomRight) noexcept {
  const LONG x = rect.left, y = rect.top, cx = rect.right - rect.left, cy = rect.bottom - rect.top;
  // The top and left edges stop one pixel short: in a 10 x 10 rectangle they cover pixels 0 to 8,
  // and the top-right and bottom-left corners take the bottomRight colour.
  FillSolidRect(RECT{x, y, x + cx - 1, y + 1}, topLeft);
  FillSolidRect(RECT{x, y, x + 1, y + cy - 1}, topLeft);
  FillSolidRect(RECT{x + cx - 1, y, x + cx, y + cy}, bottomRight);
  FillSolidRect(RECT{x, y + cy - 1, x + cx, y + cy}, bottomRight);
}

SIZE CDC::GetTextExtent(const wchar_t* text, int length) const noexcept {
  SIZE size = {0, 0};
  ::GetTextExtentPoint32W(m_hAttribDC, text, length, &size);
  return size;
}

bool CBitmap::CreateCompatibleBitmap(const CDC& dc, int width, int height) noexcept {
  // Attach deletes the bitmap held before, even when the new one was refused.
  Attach(::CreateCompatibleBitmap(dc.m_hDC, width, height));
  return !IsNull();
}
