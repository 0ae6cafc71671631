/*
 * Pairs a space-separated string of type words with parallel arrays of names and value pointers,
 * and routes a whole list to one of three stores. A store calls back into WalkParameterList, which
 * parses each word and hands the visitor its type, name and pointer; the visitor does the actual
 * reading or writing.
 */
#include "preset/ParameterList.h"

#include <array>

#include "preset/ParameterStores.h"

namespace veltrane::preset {
namespace {

constexpr std::size_t kTypeBufferLength = 1024;

// Only the caller's word is folded to upper case, so typeWord must already be upper case.
bool EqualsIgnoringAsciiCase(const VeltraneChar16* word, std::size_t length, const char* typeWord) {
  std::size_t i = 0;
  for (; i < length && typeWord[i] != 0; ++i) {
    VeltraneChar16 unit = word[i];
    if (unit >= u'a' && unit <= u'z') unit = static_cast<VeltraneChar16>(unit - (u'a' - u'A'));
    if (unit != static_cast<VeltraneChar16>(typeWord[i])) return false;
  }
  // Both must end together, so neither "IN" nor "INTEGER" matches "INT".
  return i == length && typeWord[i] == 0;
}

}  // namespace

ParamType ParseTypeWord(const VeltraneChar16* word, std::size_t length) {
  struct Entry {
    const char* word;
    ParamType type;
  };
  static constexpr Entry kWords[] = {{"UINT", ParamType::Integer},  {"DWORD", ParamType::Integer},
                                     {"INT", ParamType::Integer},   {"FLOAT", ParamType::Float},
                                     {"DOUBLE", ParamType::Double}, {"STRING", ParamType::String},
                                     {"LSS", ParamType::Lss}};
  for (const Entry& entry : kWords) {
    if (EqualsIgnoringAsciiCase(word, length, entry.word)) return entry.type;
  }
  return ParamType::Unknown;
}

void WalkParameterList(const VeltraneChar16* const* names, const VeltraneChar16* types,
                       std::span<void* const> values, const ParamVisitor& visit) {
  // Our own copy, so the caller's string is never touched; longer strings are cut at 1023 units.
  std::array<VeltraneChar16, kTypeBufferLength> buffer{};
  // Stops one unit short of the zero-filled buffer, so a terminator remains even after a cut.
  for (std::size_t i = 0; i + 1 < buffer.size() && types[i] != 0; ++i) buffer[i] = types[i];
  const VeltraneChar16* position = buffer.data();
  // Only values bounds the index; names must have an entry for each word walked.
  for (std::size_t index = 0; *position != 0 && index < values.size(); ++index) {
    const VeltraneChar16* space = position;
    while (*space != 0 && *space != u' ') ++space;
    // An unknown word still uses up its index, which keeps later entries in step. Two spaces in a
    // row make an empty word, which also parses as Unknown and takes a slot.
    visit(ParseTypeWord(position, static_cast<std::size_t>(space - position)), names[index], values[index]);
    if (*space == 0) break;
    // For "UINT LSS" the first word has length 4 and the next starts at offset 5. After a trailing
    // space this lands on the terminator, which ends the loop.
    position = space + 1;
  }
}

void ReadParameterList(const VeltraneChar16* iniFile, const VeltraneChar16* sectionOrSubKey,
                       VeltraneRegistryKey rootKey, enXml* xmlNode, const VeltraneChar16* const* names,
                       const VeltraneChar16* types, std::span<void* const> values) {
  if (xmlNode != nullptr) {
    ReadXmlParameters(*xmlNode, names, types, values);
  } else if (rootKey != nullptr) {
    ReadRegistryParameters(rootKey, sectionOrSubKey, names, types, values);
  } else if (iniFile != nullptr) {
    ReadIniParameters(iniFile, sectionOrSubKey, names, types, values);
  }
}

std::int32_t WriteParameterList(const VeltraneChar16* iniFile, const VeltraneChar16* sectionOrSubKey,
                                VeltraneRegistryKey rootKey, enXml* xmlNode,
                                const VeltraneChar16* const* names, const VeltraneChar16* types,
                                std::span<void* const> values) {
  if (xmlNode != nullptr) {
    WriteXmlParameters(*xmlNode, names, types, values);
    // The XML writer returns no status, so this path reports success.
    return 1;
  }
  if (rootKey != nullptr) return WriteRegistryParameters(rootKey, sectionOrSubKey, names, types, values);
  if (iniFile != nullptr) return WriteIniParameters(iniFile, sectionOrSubKey, names, types, values);
  // With no store given there is nothing to open, which counts as success.
  return 1;
}

}  // namespace veltrane::preset
