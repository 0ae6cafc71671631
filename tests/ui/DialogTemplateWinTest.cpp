/*
 * Reads the settings dialog's template from the running program's resources and compares it with
 * fixed values. A cursor moves over the raw bytes, so the order of the reads must follow the
 * format, and fields of no interest still have to be read to get past them. The header comes
 * first, then one record per control, which the checks at the end look at.
 */
#include <gtest/gtest.h>
#include <windows.h>

#include <cstdint>
#include <cstring>
#include <cwctype>
#include <string>
#include <vector>

namespace {

// The settings dialog's template as the module's resources hold it (an extended dialog template),
// read field by field.
class TemplateReader {
 public:
  explicit TemplateReader(const std::uint8_t* data) : at_(data) {}

  template <class T>
  T Next() {
    T value;
    // Copied byte by byte, because a field may sit at an address that does not suit its type.
    std::memcpy(&value, at_, sizeof value);
    at_ += sizeof value;
    return value;
  }
  // A name or an ordinal: an ordinal comes back as "#<number>".
  std::wstring NameOrOrdinal() {
    // The first unit decides the form. 0xFFFF followed by 128 gives "#128"; 0 gives an empty
    // string and takes no further unit; otherwise units are read up to and including the closing
    // zero.
    const auto first = Next<std::uint16_t>();
    if (first == 0xFFFF) return L"#" + std::to_wstring(Next<std::uint16_t>());
    std::wstring text;
    for (std::uint16_t unit = first; unit != 0; unit = Next<std::uint16_t>())
      text += static_cast<wchar_t>(unit);
    return text;
  }
  // Counts from the template's start, not from the address: offset 66 moves on to 68, and 68
  // stays.
  void AlignToDword(const std::uint8_t* base) {
    while ((at_ - base) % 4 != 0) ++at_;
  }
  const std::uint8_t* Position() const { return at_; }

 private:
  const std::uint8_t* at_;
};

struct Item {
  std::uint32_t style;
  std::int16_t x, y, cx, cy;
  std::uint32_t id;
  std::wstring windowClass;
  std::wstring text;
};

// Windows ignores case in window class names, so they are lowered before they are compared.
std::wstring Lower(std::wstring text) {
  for (wchar_t& c : text) c = static_cast<wchar_t>(std::towlower(c));
  return text;
}

TEST(DialogTemplate, SettingsDialogHasExactlyItsThreeParts) {
  // A null name means the program's own executable, so the template must be linked into this test.
  HMODULE module = ::GetModuleHandleW(nullptr);
  HRSRC resource = ::FindResourceExW(module, RT_DIALOG, MAKEINTRESOURCEW(22900),
                                     MAKELANGID(LANG_ENGLISH, SUBLANG_ENGLISH_US));
  ASSERT_NE(resource, nullptr);
  const auto* base = static_cast<const std::uint8_t*>(::LockResource(::LoadResource(module, resource)));
  TemplateReader reader(base);
  EXPECT_EQ(reader.Next<std::uint16_t>(), 1);       // dlgVer
  EXPECT_EQ(reader.Next<std::uint16_t>(), 0xFFFF);  // an extended template
  reader.Next<std::uint32_t>();                     // helpID
  EXPECT_EQ(reader.Next<std::uint32_t>(), 0u);      // exStyle
  EXPECT_EQ(reader.Next<std::uint32_t>(), 0x40000048u);
  const auto count = reader.Next<std::uint16_t>();
  // Stops the test here on another count, since items 0 and 1 are indexed below.
  ASSERT_EQ(count, 2);
  EXPECT_EQ(reader.Next<std::int16_t>(), 0);
  EXPECT_EQ(reader.Next<std::int16_t>(), 0);
  EXPECT_EQ(reader.Next<std::int16_t>(), 220);
  EXPECT_EQ(reader.Next<std::int16_t>(), 178);
  EXPECT_EQ(reader.NameOrOrdinal(), L"");      // no menu
  EXPECT_EQ(reader.NameOrOrdinal(), L"");      // the default dialog class
  EXPECT_EQ(reader.NameOrOrdinal(), L"");      // no title
  EXPECT_EQ(reader.Next<std::uint16_t>(), 8);  // points
  EXPECT_EQ(reader.Next<std::uint16_t>(), 0);  // weight
  EXPECT_EQ(reader.Next<std::uint8_t>(), 0);   // not italic
  EXPECT_EQ(reader.Next<std::uint8_t>(), 0);   // character set
  EXPECT_EQ(reader.NameOrOrdinal(), L"MS Shell Dlg");

  std::vector<Item> items;
  for (int i = 0; i < count; ++i) {
    // The texts before a record vary in length, while each record starts on a multiple of four
    // bytes.
    reader.AlignToDword(base);
    Item item;
    reader.Next<std::uint32_t>();  // helpID
    EXPECT_EQ(reader.Next<std::uint32_t>(), 0u);
    item.style = reader.Next<std::uint32_t>();
    item.x = reader.Next<std::int16_t>();
    item.y = reader.Next<std::int16_t>();
    item.cx = reader.Next<std::int16_t>();
    item.cy = reader.Next<std::int16_t>();
    item.id = reader.Next<std::uint32_t>();
    item.windowClass = Lower(reader.NameOrOrdinal());
    item.text = reader.NameOrOrdinal();
    // A size other than zero would mean extra bytes to skip before the next record.
    EXPECT_EQ(reader.Next<std::uint16_t>(), 0);  // no creation data
    items.push_back(item);
  }
  // A template can name a standard control class by text or by ordinal, so either form passes.
  const auto isClass = [](const std::wstring& found, const wchar_t* name, const wchar_t* ordinal) {
    return found == name || found == ordinal;
  };
  EXPECT_TRUE(isClass(items[0].windowClass, L"button", L"#128"));
  EXPECT_EQ(items[0].id, 22901u);
  EXPECT_EQ(items[0].style, 0x50010003u);
  EXPECT_EQ((std::vector<int>{items[0].x, items[0].y, items[0].cx, items[0].cy}),
            (std::vector<int>{7, 167, 47, 10}));
  EXPECT_EQ(items[0].text, L"Log scale");
  EXPECT_TRUE(isClass(items[1].windowClass, L"static", L"#130"));
  EXPECT_EQ(items[1].id, 22902u);
  EXPECT_EQ(items[1].style, 0x40820000u);
  EXPECT_EQ((std::vector<int>{items[1].x, items[1].y, items[1].cx, items[1].cy}),
            (std::vector<int>{0, 0, 213, 163}));
  EXPECT_EQ(items[1].text, L"");
}

}  // namespace
