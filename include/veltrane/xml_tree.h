/*
 * xml_tree.h: the in-memory XML tree that a host owns and lends to SavePresetXml and InitializeXml.
 *
 * Host and module share these records byte for byte, so compile xml_tree's source into the host (link
 * the veltrane_xml_tree library) and build the tree with the operations below. Every block the records
 * own (string buffers, attribute arrays) comes from one process-wide heap (the Windows process heap;
 * malloc on Linux), so either side may release what the other allocated. A node's own memory belongs
 * to the code that made it: each node carries its own deleting destructor, and destroying a tree runs
 * the module's destructor on the elements the module appended. Destroy the tree before unloading the
 * module.
 *
 * Layout on the 32-bit build: coTree 20 bytes, enXml 60, XmlAttribute 48, XmlWideString 24.
 * No operation takes a lock; use a tree from one thread at a time. Failure to obtain memory throws
 * std::bad_alloc.
 */
#ifndef VELTRANE_XML_TREE_H
#define VELTRANE_XML_TREE_H

#include <cstddef>
#include <cstdint>

#include "veltrane/veltrane.h"

#if defined(_WIN32) && !defined(_WIN64)
#define VELTRANE_THISCALL __thiscall
#else
#define VELTRANE_THISCALL
#endif

// One text of the tree: up to 7 UTF-16 units in place, longer ones in a buffer of capacity + 1 units
// on the shared heap. Always zero-terminated. Plain data: start one with InitEmpty, and Release one
// that lives outside the tree when done with it.
struct XmlWideString {
  static constexpr std::uint32_t kInPlaceCapacity = 7;

  union {
    VeltraneChar16 inPlace[kInPlaceCapacity + 1];
    VeltraneChar16* buffer;
  } text;
  std::uint32_t length;    // units, terminator not counted
  std::uint32_t capacity;  // units, terminator not counted; 7 while in place

  void InitEmpty() noexcept;
  const VeltraneChar16* Text() const noexcept;
  // Copies the units; the old text stays valid until the copy is made (assigning its own text is a no-op).
  void Assign(const VeltraneChar16* units, std::uint32_t count);
  void Assign(const VeltraneChar16* zeroTerminated);
  // Releases the buffer and leaves the empty text.
  void Release() noexcept;
};

struct XmlAttribute {
  XmlWideString name;
  XmlWideString value;
};

struct coTree;

// The table of virtual operations: one slot, the scalar deleting destructor (flags bit 0: also
// release the node's memory). Returns the node.
#if defined(__GNUC__)
// GCC applies thiscall to a plain function pointer correctly but warns that it is no method.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wattributes"
#endif
struct coTreeOperations {
  coTree*(VELTRANE_THISCALL* scalarDeletingDestructor)(coTree* self, std::uint32_t flags);
};
#if defined(__GNUC__)
#pragma GCC diagnostic pop
#endif

// A node of an ordered tree. Children form a list from firstChild along nextSibling to lastChild.
struct coTree {
  const coTreeOperations* operations;
  coTree* firstChild;
  coTree* nextSibling;
  coTree* parent;
  coTree* lastChild;

  coTree* FirstChild() const noexcept { return firstChild; }
  coTree* NextSibling() const noexcept { return nextSibling; }
  // Links child under this node, directly behind after (at the end when after is null or not a
  // child here); a child linked elsewhere is unlinked there first.
  void InsertChild(coTree* child, coTree* after) noexcept;
  // Unlinks child when it is a child of this node; otherwise does nothing.
  void RemoveChild(coTree* child) noexcept;
  // Destroys the node and its subtree through the node's own deleting destructor.
  void Delete() noexcept;
  // The base destructor: unlinks from the parent, then destroys every child through its own table.
  void DestroyLinks() noexcept;
};

// An element: a tag name and its attributes in the order they were added.
struct enXml {
  coTree tree;
  XmlAttribute* attributesBegin;
  XmlAttribute* attributesEnd;
  XmlAttribute* attributesCapacity;
  XmlWideString name;
  std::uint32_t finalWord;  // the host's; 0 in every node made here

  // A new empty element, allocated by the code that calls this and released by its destructor.
  static enXml* New();
  // The element destructor: name and attributes released, then the coTree destructor.
  void Destroy() noexcept;

  // Names are compared with A-Z equal to a-z and every other unit exactly; the first match wins.
  enXml* FindChild(const VeltraneChar16* childName) const noexcept;
  // Appends a new element of that name as the last child and returns it.
  enXml* AddChild(const VeltraneChar16* childName);
  XmlAttribute* FindAttribute(const VeltraneChar16* attributeName) const noexcept;
  // Replaces the value of the first matching attribute, or appends a new attribute.
  XmlAttribute* SetAttribute(const VeltraneChar16* attributeName, const VeltraneChar16* value);

  // Parameter values: the child element named after the parameter holds the text of its "Value"
  // attribute. A read of a missing child or attribute reports false (ReadHex: 0) and leaves the
  // destination alone; numbers are read and written the same way in every locale.
  bool ReadInt(const VeltraneChar16* paramName, std::int32_t* value) const;
  bool ReadFloat(const VeltraneChar16* paramName, float* value) const;
  bool ReadDouble(const VeltraneChar16* paramName, double* value) const;
  // Assigns the whole text to *value.
  bool ReadString(const VeltraneChar16* paramName, XmlWideString* value) const;
  // Decodes two hex units per byte into at most capacity bytes; returns the count stored.
  std::int32_t ReadHex(const VeltraneChar16* paramName, std::uint8_t* bytes, std::int32_t capacity) const;
  void WriteInt(const VeltraneChar16* paramName, std::int32_t value);
  void WriteFloat(const VeltraneChar16* paramName, float value);
  void WriteDouble(const VeltraneChar16* paramName, double value);
  void WriteString(const VeltraneChar16* paramName, const XmlWideString& value);
  void WriteHex(const VeltraneChar16* paramName, const std::uint8_t* bytes, std::int32_t count);

 private:
  const XmlAttribute* FindValue(const VeltraneChar16* paramName) const noexcept;
  void SetValue(const VeltraneChar16* paramName, const VeltraneChar16* text);
};

#if defined(_WIN32) && !defined(_WIN64)
static_assert(sizeof(XmlWideString) == 24, "XmlWideString is 24 bytes");
static_assert(offsetof(XmlWideString, length) == 16, "length at 16");
static_assert(offsetof(XmlWideString, capacity) == 20, "capacity at 20");
static_assert(sizeof(XmlAttribute) == 48, "XmlAttribute is 48 bytes");
static_assert(offsetof(XmlAttribute, value) == 24, "value text at 24");
static_assert(sizeof(coTree) == 20, "coTree is 20 bytes");
static_assert(offsetof(coTree, firstChild) == 4, "first child at 4");
static_assert(offsetof(coTree, nextSibling) == 8, "next sibling at 8");
static_assert(offsetof(coTree, parent) == 12, "parent at 12");
static_assert(offsetof(coTree, lastChild) == 16, "last child at 16");
static_assert(sizeof(enXml) == 60, "enXml is 60 bytes");
static_assert(offsetof(enXml, attributesBegin) == 20, "attributes at 20");
static_assert(offsetof(enXml, attributesEnd) == 24, "attributes end at 24");
static_assert(offsetof(enXml, attributesCapacity) == 28, "attribute storage end at 28");
static_assert(offsetof(enXml, name) == 32, "tag name at 32");
static_assert(offsetof(enXml, finalWord) == 56, "final word at 56");
#endif

#endif /* VELTRANE_XML_TREE_H */
