#pragma once

#include <string>

// A text value, copied by value. Wide characters: UTF-16 on Windows.
class CString {
 public:
  CString() = default;
  CString(const wchar_t* text) : text_(text ? text : L"") {}  // NOLINT: converts like the framework's

  const wchar_t* GetString() const noexcept { return text_.c_str(); }
  int GetLength() const noexcept { return static_cast<int>(text_.size()); }
  operator const wchar_t*() const noexcept { return text_.c_str(); }  // NOLINT: as in the framework

  friend bool operator==(const CString& a, const CString& b) = default;

 private:
  std::wstring text_;
};
