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
 * Layout on the 32-bit build: coTree 20 bytes, enXml 60, XmlAttribute 48, XmlWideString 24. The
 * records are plain C; the operations are C++ only. Failure to obtain memory throws std::bad_alloc.
 *
 * Threads: no operation takes a lock. Each is marked with the calls it may meet on the same tree (a
 * string outside any tree counts as a tree of its own):
 *   [tree-reader]  from any thread, concurrently with other [tree-reader] calls only;
 *   [tree-writer]  from any thread, with no other call on the same tree meanwhile;
 *   [any-thread]   touches no tree but the one it makes.
 * A tree lent to SavePresetXml or InitializeXml is the module's until the call returns.
 */
#ifndef VELTRANE_XML_TREE_H
#define VELTRANE_XML_TREE_H

#ifdef __cplusplus
#include <cstddef>
#include <cstdint>
#else
#include <stddef.h>
#include <stdint.h>
#endif

#include "veltrane/veltrane.h"

/* Around a definition or pointer of the thiscall convention outside a class: GCC applies it correctly
 * but warns that it is no method. */
#if defined(__GNUC__)
#define VELTRANE_BEGIN_THISCALL_FUNCTIONS \
  _Pragma("GCC diagnostic push") _Pragma("GCC diagnostic ignored \"-Wattributes\"")
#define VELTRANE_END_THISCALL_FUNCTIONS _Pragma("GCC diagnostic pop")
#else
#define VELTRANE_BEGIN_THISCALL_FUNCTIONS
#define VELTRANE_END_THISCALL_FUNCTIONS
#endif

/* UTF-16 units a text holds in place, terminator not counted. */
#define VELTRANE_XML_IN_PLACE_CAPACITY 7

typedef struct XmlWideString XmlWideString;
typedef struct XmlAttribute XmlAttribute;
typedef struct coTree coTree;
typedef struct coTreeOperations coTreeOperations;

/* One text of the tree: up to 7 UTF-16 units in place, longer ones in a buffer of capacity + 1 units
 * on the shared heap. Always zero-terminated. Plain data: start one with InitEmpty, and Release one
 * that lives outside the tree when done with it. */
struct XmlWideString {
  union {
    VeltraneChar16 inPlace[VELTRANE_XML_IN_PLACE_CAPACITY + 1];
    VeltraneChar16* buffer;
  } text;
  uint32_t length;   /* units, terminator not counted */
  uint32_t capacity; /* units, terminator not counted; 7 while in place */

#ifdef __cplusplus
  static constexpr std::uint32_t kInPlaceCapacity = VELTRANE_XML_IN_PLACE_CAPACITY;

  // [tree-writer] Overwrites the record without releasing what it held: for a new record only.
  void InitEmpty() noexcept;
  // [tree-reader] Valid until the string is assigned or released, or its record moves (an attribute's
  // strings move with their element's attribute array).
  const VeltraneChar16* Text() const noexcept;
  // [tree-writer] Copies the units and keeps no pointer to them; the old text stays valid until the
  // copy is made (assigning its own text is a no-op), earlier Text() pointers are spent afterwards.
  void Assign(const VeltraneChar16* units, std::uint32_t count);
  void Assign(const VeltraneChar16* zeroTerminated);
  // [tree-writer] Releases the buffer and leaves the empty text; earlier Text() pointers are spent.
  void Release() noexcept;
#endif
};

struct XmlAttribute {
  XmlWideString name;
  XmlWideString value;
};

/* The table of virtual operations: one slot, the scalar deleting destructor (flags bit 0: also
 * release the node's memory). Returns the node. */
VELTRANE_BEGIN_THISCALL_FUNCTIONS
struct coTreeOperations {
  coTree*(VELTRANE_THISCALL* scalarDeletingDestructor)(coTree* self, uint32_t flags);
};
VELTRANE_END_THISCALL_FUNCTIONS

/* A node of an ordered tree. Children form a list from firstChild along nextSibling to lastChild. */
struct coTree {
  const coTreeOperations* operations;
  coTree* firstChild;
  coTree* nextSibling;
  coTree* parent;
  coTree* lastChild;

#ifdef __cplusplus
  // [tree-reader] The node returned lives until it is removed from its parent or destroyed.
  coTree* FirstChild() const noexcept { return firstChild; }
  coTree* NextSibling() const noexcept { return nextSibling; }
  // [tree-writer] Links child under this node, directly behind after (at the end when after is null or
  // not a child here); a child linked elsewhere is unlinked there first. From now on this node owns
  // child: destroying it destroys child.
  void InsertChild(coTree* child, coTree* after) noexcept;
  // [tree-writer] Unlinks child when it is a child of this node; otherwise does nothing. The caller
  // then owns child: Delete it or link it elsewhere.
  void RemoveChild(coTree* child) noexcept;
  // [tree-writer] Destroys the node and its subtree through the node's own deleting destructor; every
  // pointer into them is spent.
  void Delete() noexcept;
  // [tree-writer] The base destructor, for a deleting destructor only: unlinks from the parent, then
  // destroys every child through its own table. The node's own memory stays with the caller.
  void DestroyLinks() noexcept;
#endif
};

/* An element: a tag name and its attributes in the order they were added. */
struct enXml {
  coTree tree;
  XmlAttribute* attributesBegin;
  XmlAttribute* attributesEnd;
  XmlAttribute* attributesCapacity;
  XmlWideString name;
  uint32_t finalWord; /* the host's; 0 in every node made here */

#ifdef __cplusplus
  // [any-thread] A new empty element, allocated by the code that calls this and released by its
  // destructor. The caller owns it until it links it under a node; tree.Delete() releases it.
  static enXml* New();
  // [tree-writer] The element destructor, for a deleting destructor only: name and attributes
  // released, then the coTree destructor. The element's own memory stays with the caller.
  void Destroy() noexcept;

  // [tree-reader] Names are compared with A-Z equal to a-z and every other unit exactly; the first
  // match wins. The child lives until it is removed from this element or destroyed.
  enXml* FindChild(const VeltraneChar16* childName) const noexcept;
  // [tree-writer] Appends a new element of that name as the last child and returns it; it belongs to
  // this element.
  enXml* AddChild(const VeltraneChar16* childName);
  // [tree-reader] The attribute may move on the next append to the same tree (a new attribute moves
  // its element's whole attribute array): find it again after one.
  XmlAttribute* FindAttribute(const VeltraneChar16* attributeName) const noexcept;
  // [tree-writer] Replaces the value of the first matching attribute, or appends a new attribute; the
  // texts are copied. The pointer returned moves as FindAttribute's does.
  XmlAttribute* SetAttribute(const VeltraneChar16* attributeName, const VeltraneChar16* value);

  // Parameter values: the child element named after the parameter holds the text of its "Value"
  // attribute. A read of a missing child or attribute reports false (ReadHex: 0) and leaves the
  // destination alone; numbers are read and written the same way in every locale.
  // [tree-reader] The reads copy the value out and keep no pointer into the tree.
  bool ReadInt(const VeltraneChar16* paramName, std::int32_t* value) const;
  bool ReadFloat(const VeltraneChar16* paramName, float* value) const;
  bool ReadDouble(const VeltraneChar16* paramName, double* value) const;
  // [tree-reader] Assigns a copy of the whole text to *value (a writer of value's own tree).
  bool ReadString(const VeltraneChar16* paramName, XmlWideString* value) const;
  // [tree-reader] Decodes two hex units per byte into at most capacity bytes of the caller's; returns
  // the count stored.
  std::int32_t ReadHex(const VeltraneChar16* paramName, std::uint8_t* bytes, std::int32_t capacity) const;
  // [tree-writer] The writes copy the value and may append a child and an attribute, so attribute
  // pointers into the tree may move.
  void WriteInt(const VeltraneChar16* paramName, std::int32_t value);
  void WriteFloat(const VeltraneChar16* paramName, float value);
  void WriteDouble(const VeltraneChar16* paramName, double value);
  void WriteString(const VeltraneChar16* paramName, const XmlWideString& value);
  void WriteHex(const VeltraneChar16* paramName, const std::uint8_t* bytes, std::int32_t count);

 private:
  // [tree-reader] The parameter's "Value" attribute, moving as FindAttribute's does.
  const XmlAttribute* FindValue(const VeltraneChar16* paramName) const noexcept;
  // [tree-writer] Copies text; may append the child and the attribute.
  void SetValue(const VeltraneChar16* paramName, const VeltraneChar16* text);
#endif
};

#if defined(_WIN32) && !defined(_WIN64)
VELTRANE_STATIC_ASSERT(sizeof(XmlWideString) == 24, "XmlWideString is 24 bytes");
VELTRANE_STATIC_ASSERT(offsetof(XmlWideString, length) == 16, "length at 16");
VELTRANE_STATIC_ASSERT(offsetof(XmlWideString, capacity) == 20, "capacity at 20");
VELTRANE_STATIC_ASSERT(sizeof(XmlAttribute) == 48, "XmlAttribute is 48 bytes");
VELTRANE_STATIC_ASSERT(offsetof(XmlAttribute, value) == 24, "value text at 24");
VELTRANE_STATIC_ASSERT(sizeof(coTree) == 20, "coTree is 20 bytes");
VELTRANE_STATIC_ASSERT(offsetof(coTree, firstChild) == 4, "first child at 4");
VELTRANE_STATIC_ASSERT(offsetof(coTree, nextSibling) == 8, "next sibling at 8");
VELTRANE_STATIC_ASSERT(offsetof(coTree, parent) == 12, "parent at 12");
VELTRANE_STATIC_ASSERT(offsetof(coTree, lastChild) == 16, "last child at 16");
VELTRANE_STATIC_ASSERT(sizeof(enXml) == 60, "enXml is 60 bytes");
VELTRANE_STATIC_ASSERT(offsetof(enXml, attributesBegin) == 20, "attributes at 20");
VELTRANE_STATIC_ASSERT(offsetof(enXml, attributesEnd) == 24, "attributes end at 24");
VELTRANE_STATIC_ASSERT(offsetof(enXml, attributesCapacity) == 28, "attribute storage end at 28");
VELTRANE_STATIC_ASSERT(offsetof(enXml, name) == 32, "tag name at 32");
VELTRANE_STATIC_ASSERT(offsetof(enXml, finalWord) == 56, "final word at 56");
#endif

#endif /* VELTRANE_XML_TREE_H */
