/*
 * Reads preset XML from a file or from text into a tree, and writes a tree back as XML. Loading
 * runs one path: limit the size, parse, check the document strictly, then copy its elements and
 * attributes into the tree. The check comes before the copy, so a tree returned from here has
 * passed it. Saving goes through PendingFile, so that the final path is touched only once the XML
 * is completely written.
 */
#include "PresetXmlFile.h"

#include <charconv>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <pugixml.hpp>
#include <sstream>
#include <stdexcept>
#include <string_view>
#include <system_error>

#include "AsciiCase.h"
#include "PendingFile.h"
#include "PresetTree.h"
#include "RegularFile.h"
#include "Utf16.h"
#include "Utf8Path.h"

namespace veltrane::host {

namespace {

// Far above any preset (65535 points are 2 MiB of hex); keeps a stray huge file out of memory.
constexpr std::uintmax_t kMaxFileBytes = 8u << 20;
// 1048560 bytes, at 16 per point.
constexpr std::int64_t kMaxPointArrayBytes = 65535 * 16;

// Compares without regard to ASCII case. The loop stops at the end of the shorter name, and the
// last test then tells "Left" from "LeftX".
bool SameName(const char* a, const char* b) {
  for (; *a != 0 && *b != 0; ++a, ++b) {
    if (AsciiLower(*a) != AsciiLower(*b)) return false;
  }
  return *a == *b;
}

// The whole text must be the number: from_chars skips no leading blanks, stops at the first
// character that does not fit, and reports overflow. So "12 " and "+12" are both refused.
bool IsInteger(std::string_view text, std::int64_t& value) {
  const char* end = text.data() + text.size();
  auto [ptr, ec] = std::from_chars(text.data(), end, value);
  return ec == std::errc() && ptr == end;
}

// As strict as IsInteger and independent of the locale: "1e3" passes, "1,5" does not.
bool IsNumber(std::string_view text) {
  double value = 0.0;
  const char* end = text.data() + text.size();
  auto [ptr, ec] = std::from_chars(text.data(), end, value);
  return ec == std::errc() && ptr == end;
}

// An empty text passes, as a preset without points needs.
bool IsHex(std::string_view text) {
  if (text.size() % 2 != 0) return false;
  for (char c : text) {
    if (!((c >= '0' && c <= '9') || (c >= 'A' && c <= 'F') || (c >= 'a' && c <= 'f'))) return false;
  }
  return true;
}

void Warn(const std::string& text) { std::fputs(("veltrane-host: warning: " + text + "\n").c_str(), stderr); }

// An attribute given twice makes a document not well-formed, which the parser lets pass; the tree
// would keep the last.
void RefuseRepeatedAttributes(const pugi::xml_node& element, const std::string& path) {
  for (const pugi::xml_attribute& attribute : element.attributes()) {
    // Starting after the current attribute compares each pair once. Names must match exactly here,
    // unlike in SameName, because XML tells "Value" from "value".
    for (pugi::xml_attribute later = attribute.next_attribute(); later; later = later.next_attribute()) {
      if (std::string_view(attribute.name()) == later.name())
        throw std::runtime_error(path + ": not a preset: <" + element.name() + "> has the attribute " +
                                 attribute.name() + " twice, which is not well-formed XML");
    }
  }
  for (const pugi::xml_node& child : element.children()) {
    if (child.type() == pugi::node_element) RefuseRepeatedAttributes(child, path);
  }
}

// The module takes any text and reads what it can; a file that does not say what it means is
// refused here instead, with the value named, and what the module would pass over without a word
// is warned of.
void CheckPreset(const pugi::xml_node& root, const std::string& path) {
  RefuseRepeatedAttributes(root, path);
  if (!SameName(root.name(), kPresetRootName)) {
    throw std::runtime_error(path + ": not a preset: the root element is <" + root.name() + ">, not <" +
                             kPresetRootName + ">");
  }
  // Both stay zero when their elements are missing, so a file with neither passes as having no
  // points, while one with only the hex data fails the comparison at the end.
  std::int64_t declaredBytes = 0;
  std::size_t hexUnits = 0;
  for (const pugi::xml_node& child : root.children()) {
    if (child.type() != pugi::node_element) continue;
    const PresetValueName* known = nullptr;
    for (const PresetValueName& entry : kPresetValueNames) {
      if (SameName(child.name(), entry.name)) known = &entry;
    }
    const std::string where = path + ": <" + child.name() + ">";
    if (known == nullptr) throw std::runtime_error(where + " is not a preset value");
    // Looks back only, so the first occurrence gives no warning and each later one gives a single
    // warning.
    for (pugi::xml_node before = child.previous_sibling(); before; before = before.previous_sibling()) {
      if (before.type() == pugi::node_element && SameName(before.name(), child.name())) {
        Warn(where + " is given again; the effect reads only the first");
        break;
      }
    }
    for (const pugi::xml_node& inner : child.children()) {
      if (inner.type() == pugi::node_element)
        Warn(where + " holds <" + inner.name() + ">, which the effect does not read");
    }
    pugi::xml_attribute value;
    for (const pugi::xml_attribute& attribute : child.attributes()) {
      // The first match wins, in any case of letters.
      if (!value && SameName(attribute.name(), "Value")) value = attribute;
    }
    if (!value) throw std::runtime_error(where + " has no Value attribute");
    const std::string_view text = value.value();
    std::int64_t integer = 0;
    switch (known->type) {
      case PresetValueType::Integer:
        if (!IsInteger(text, integer))
          throw std::runtime_error(where + ": '" + std::string(text) + "' is not an integer");
        if (SameName(known->name, "SIZE_LSS_PointArray")) declaredBytes = integer;
        break;
      case PresetValueType::Number:
        if (!IsNumber(text))
          throw std::runtime_error(where + ": '" + std::string(text) + "' is not a number");
        break;
      case PresetValueType::HexBytes:
        if (!IsHex(text)) throw std::runtime_error(where + ": the value is not pairs of hex digits");
        hexUnits = text.size();
        break;
    }
  }
  // Has to come before the comparison below: with negative sizes ruled out, the cast there is
  // harmless, and the limit keeps the doubling far from overflow.
  if (declaredBytes < 0 || declaredBytes > kMaxPointArrayBytes || declaredBytes % 16 != 0) {
    throw std::runtime_error(path +
                             ": <SIZE_LSS_PointArray> must be 16 bytes per point, at most 65535 points");
  }
  // Two digits per byte: a size of 48, three points, needs 96 digits.
  if (static_cast<std::size_t>(declaredBytes) * 2 != hexUnits) {
    throw std::runtime_error(path + ": <SIZE_LSS_PointArray> says " + std::to_string(declaredBytes) +
                             " bytes but <DATA_LSS_PointArray> holds " + std::to_string(hexUnits / 2));
  }
}

// Copies the attributes and then the child elements, depth first; text and comments are left
// behind. Other attributes, such as the root's mode, are carried along.
void CopyIntoTree(const pugi::xml_node& from, enXml& to) {
  for (const pugi::xml_attribute& attribute : from.attributes()) {
    to.SetAttribute(ToUtf16(attribute.name()).c_str(), ToUtf16(attribute.value()).c_str());
  }
  for (const pugi::xml_node& child : from.children()) {
    if (child.type() == pugi::node_element) CopyIntoTree(child, *to.AddChild(ToUtf16(child.name()).c_str()));
  }
}

void CopyFromTree(const enXml& from, pugi::xml_node to) {
  for (const XmlAttribute* attribute = from.attributesBegin; attribute != from.attributesEnd; ++attribute) {
    to.append_attribute(ToUtf8(attribute->name.Text()).c_str()) = ToUtf8(attribute->value.Text()).c_str();
  }
  // The tree holds elements only.
  for (const coTree* child = from.tree.FirstChild(); child != nullptr; child = child->NextSibling()) {
    // The links join coTree nodes, so this cast needs the node to lie at the very start of its
    // enXml; changing that layout would break the walk.
    const auto& element = *reinterpret_cast<const enXml*>(child);
    CopyFromTree(element, to.append_child(ToUtf8(element.name.Text()).c_str()));
  }
}

// The parsed document as a tree, when it is a preset.
OwnedXmlTree TreeOf(const pugi::xml_document& document, const pugi::xml_parse_result& parsed,
                    const std::string& name) {
  // A parse failure is reported before the document is looked at, with the byte where the parser
  // stopped.
  if (!parsed) {
    throw std::runtime_error(name + ": not a preset: " + parsed.description() + " at byte " +
                             std::to_string(parsed.offset));
  }
  const pugi::xml_node root = document.document_element();
  CheckPreset(root, name);
  // Takes the file's own spelling of the root name, which may differ from kPresetRootName in case.
  OwnedXmlTree tree(root.name());
  CopyIntoTree(root, *tree.root());
  return tree;
}

// Appends to the document, so it expects an empty one.
void DocumentOf(const OwnedXmlTree& tree, pugi::xml_document& document) {
  CopyFromTree(*tree.root(), document.append_child(ToUtf8(tree.root()->name.Text()).c_str()));
}

constexpr const char* kIndent = "  ";

pugi::xml_parse_result LoadPresetDocument(pugi::xml_document& document, const std::string& path) {
  RequireRegularFile(path, "preset file");
  std::error_code error;
  // Checked before the parser loads the file. When the size cannot be read, file_size returns the
  // largest value, so that file is refused too.
  if (std::filesystem::file_size(PathOf(path), error) > kMaxFileBytes)
    throw std::runtime_error(path + ": too large for a preset");
  return document.load_file(path.c_str());
}

}  // namespace

OwnedXmlTree LoadPresetXmlFile(const std::string& path) {
  pugi::xml_document document;
  // The document is filled while the arguments are evaluated; TreeOf holds a reference and so sees
  // the parsed content.
  return TreeOf(document, LoadPresetDocument(document, path), path);
}

std::string PresetFileMode(const std::string& path) {
  pugi::xml_document document;
  // Called for its checks alone; the tree is thrown away. The mode is then read from the document.
  TreeOf(document, LoadPresetDocument(document, path), path);
  const std::string mode = document.document_element().attribute("mode").value();
  // A missing attribute reads as empty and is returned so; otherwise the spelling must match
  // exactly, lower case included.
  if (!mode.empty() && mode != "exact" && mode != "coherent")
    throw std::runtime_error(path + ": mode=\"" + mode + "\" is neither exact nor coherent");
  return mode;
}

// Applies the same limit and checks as for a file; name serves only to label the messages.
OwnedXmlTree LoadPresetXmlText(std::string_view text, const std::string& name) {
  if (text.size() > kMaxFileBytes) throw std::runtime_error(name + ": too large for a preset");
  pugi::xml_document document;
  return TreeOf(document, document.load_buffer(text.data(), text.size()), name);
}

void SavePresetXmlFile(const OwnedXmlTree& tree, const std::string& path) {
  pugi::xml_document document;
  DocumentOf(tree, document);
  // Made after the document is built, so a failure in the conversion leaves no temporary file to
  // remove.
  PendingFile pending(path);
  if (!document.save_file(pending.temporaryPath().c_str(), kIndent, pugi::format_default,
                          pugi::encoding_utf8)) {
    // Thrown before Commit, so the destructor of pending removes the temporary file and the old
    // preset stays as it was.
    throw std::runtime_error(path + ": cannot write");
  }
  pending.Commit();
}

std::string PresetXmlText(const OwnedXmlTree& tree) {
  pugi::xml_document document;
  DocumentOf(tree, document);
  std::ostringstream text;
  // Uses the same indent, format and encoding as SavePresetXmlFile, so both give the same layout.
  document.save(text, kIndent, pugi::format_default, pugi::encoding_utf8);
  return text.str();
}

}  // namespace veltrane::host
