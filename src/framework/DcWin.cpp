#include "framework/Dc.h"

bool CDC::CreateCompatibleDC(const CDC* like) noexcept {
  HDC memory = ::CreateCompatibleDC(like != nullptr ? like->m_hDC : nullptr);
  if (memory == nullptr) return false;
  DeleteDC();
  m_hDC = m_hAttribDC = memory;
  owned_ = true;
  return true;
}

HDC CDC::Detach() noexcept {
  m_hAttribDC = nullptr;
  owned_ = false;
  return std::exchange(m_hDC, nullptr);
}

void CDC::DeleteDC() noexcept {
  if (owned_) ::DeleteDC(m_hDC);
  Detach();
}

// Both handles keep the same colours, so text drawn and text measured agree.
COLORREF CDC::SetBkColor(COLORREF color) noexcept {
  COLORREF previous = CLR_INVALID;
  if (m_hDC != m_hAttribDC) previous = ::SetBkColor(m_hDC, color);
  if (m_hAttribDC != nullptr) previous = ::SetBkColor(m_hAttribDC, color);
  return previous;
}

COLORREF CDC::SetTextColor(COLORREF color) noexcept {
  COLORREF previous = CLR_INVALID;
  if (m_hDC != m_hAttribDC) previous = ::SetTextColor(m_hDC, color);
  if (m_hAttribDC != nullptr) previous = ::SetTextColor(m_hAttribDC, color);
  return previous;
}

// An opaque empty text fills with the background colour, which is put back afterwards.
void CDC::FillSolidRect(const RECT& rect, COLORREF color) noexcept {
  const COLORREF previous = ::SetBkColor(m_hDC, color);
  ::ExtTextOutW(m_hDC, 0, 0, ETO_OPAQUE, &rect, nullptr, 0, nullptr);
  ::SetBkColor(m_hDC, previous);
}

// One-pixel edges inside the rectangle; the top-right and bottom-left corners belong to the lower edges.
void CDC::Draw3dRect(const RECT& rect, COLORREF topLeft, COLORREF bottomRight) noexcept {
  FillSolidRect({rect.left, rect.top, rect.right - 1, rect.top + 1}, topLeft);
  FillSolidRect({rect.left, rect.top, rect.left + 1, rect.bottom - 1}, topLeft);
  FillSolidRect({rect.right - 1, rect.top, rect.right, rect.bottom}, bottomRight);
  FillSolidRect({rect.left, rect.bottom - 1, rect.right, rect.bottom}, bottomRight);
}

SIZE CDC::GetTextExtent(const wchar_t* text, int length) const noexcept {
  SIZE size = {0, 0};
  ::GetTextExtentPoint32W(m_hAttribDC, text, length, &size);
  return size;
}

bool CBitmap::CreateCompatibleBitmap(const CDC& dc, int width, int height) noexcept {
  Attach(::CreateCompatibleBitmap(dc.m_hDC, width, height));
  return !IsNull();
}
