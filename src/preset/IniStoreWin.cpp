#include <windows.h>

#include <string>

#include "preset/LssBlock.h"
#include "preset/ParameterList.h"
#include "preset/ParameterStores.h"
#include "veltrane/xml_tree.h"
#include "xml_tree/NumberText.h"

// One key per value in the section, through the profile functions. Texts are read and written whole,
// however long; numbers use the same text in every locale.
namespace veltrane::preset {
namespace {

using xml_tree::FormatGeneral;
using xml_tree::FormatInt;
using xml_tree::NumberText;
using xml_tree::ParseDouble;

struct Location {
  const wchar_t* file;
  const wchar_t* section;
};

std::wstring ReadText(const Location& at, const wchar_t* key, const wchar_t* fallback) {
  std::wstring text(1024, L'\0');
  for (;;) {
    const DWORD read = GetPrivateProfileStringW(at.section, key, fallback, text.data(),
                                                static_cast<DWORD>(text.size()), at.file);
    // A full buffer may have cut the text: try again with more room.
    if (read + 1 < text.size()) {
      text.resize(read);
      return text;
    }
    text.resize(text.size() * 2);
  }
}

double ReadNumber(const Location& at, const wchar_t* key, double current) {
  const NumberText fallback = FormatGeneral(current);
  return ParseDouble(ReadText(at, key, fallback.units).c_str());
}

void ReadLss(const Location& at, const wchar_t* name, LssBlock& block) {
  const auto dataName = LssDataName(name);
  const UINT size = GetPrivateProfileIntW(at.section, LssSizeName(name).c_str(), 0, at.file);
  // The struct text is two hex digits per byte and one checksum byte.
  const std::size_t hexBytes = ReadText(at, dataName.c_str(), L"").size() / 2;
  const auto held = static_cast<std::uint32_t>(hexBytes > 0 ? hexBytes - 1 : 0);
  block = AllocateLssBlock(size, held);
  // The struct text fails its length or checksum check: the bytes it may have left in the block before
  // failing are not the stored ones, so the block holds none.
  if (!GetPrivateProfileStructW(at.section, dataName.c_str(), block.data(), block.size(), at.file)) {
    block = AllocateLssBlock(size, 0);
  }
}

void WriteText(const Location& at, const wchar_t* key, const wchar_t* text) {
  WritePrivateProfileStringW(at.section, key, text, at.file);
}

}  // namespace

void ReadIniParameters(const VeltraneChar16* iniFile, const VeltraneChar16* section,
                       const VeltraneChar16* const* names, const VeltraneChar16* types,
                       std::span<void* const> values) {
  const Location at{iniFile, section};
  WalkParameterList(names, types, values, [&at](ParamType type, const VeltraneChar16* name, void* value) {
    switch (type) {
      case ParamType::Integer: {
        auto& integer = *static_cast<std::int32_t*>(value);
        integer = static_cast<std::int32_t>(GetPrivateProfileIntW(at.section, name, integer, at.file));
        break;
      }
      case ParamType::Float: {
        auto& number = *static_cast<float*>(value);
        number = static_cast<float>(ReadNumber(at, name, number));
        break;
      }
      case ParamType::Double: {
        auto& number = *static_cast<double*>(value);
        number = ReadNumber(at, name, number);
        break;
      }
      case ParamType::String: {
        const std::wstring text = ReadText(at, name, L"");
        static_cast<XmlWideString*>(value)->Assign(text.c_str(), static_cast<std::uint32_t>(text.size()));
        break;
      }
      case ParamType::Lss:
        ReadLss(at, name, *static_cast<LssBlock*>(value));
        break;
      case ParamType::Unknown:
        break;
    }
  });
}

std::int32_t WriteIniParameters(const VeltraneChar16* iniFile, const VeltraneChar16* section,
                                const VeltraneChar16* const* names, const VeltraneChar16* types,
                                std::span<void* const> values) {
  const Location at{iniFile, section};
  WalkParameterList(names, types, values, [&at](ParamType type, const VeltraneChar16* name, void* value) {
    switch (type) {
      case ParamType::Integer:
        WriteText(at, name, FormatInt(*static_cast<const std::int32_t*>(value)).units);
        break;
      case ParamType::Float:
        WriteText(at, name, FormatGeneral(*static_cast<const float*>(value)).units);
        break;
      case ParamType::Double:
        WriteText(at, name, FormatGeneral(*static_cast<const double*>(value)).units);
        break;
      case ParamType::String:
        WriteText(at, name, static_cast<const XmlWideString*>(value)->Text());
        break;
      case ParamType::Lss: {
        const auto& block = *static_cast<const LssBlock*>(value);
        WriteText(at, LssSizeName(name).c_str(), FormatInt(static_cast<std::int32_t>(block.size())).units);
        // The profile functions take the bytes through a pointer that is not const; they only read.
        WritePrivateProfileStructW(at.section, LssDataName(name).c_str(),
                                   const_cast<std::uint8_t*>(block.data()), block.size(), at.file);
        break;
      }
      case ParamType::Unknown:
        break;
    }
  });
  return 1;
}

}  // namespace veltrane::preset
