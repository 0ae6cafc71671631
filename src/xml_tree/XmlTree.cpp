/*
 * Keeps an XML tree in which each parent holds a singly linked list of its children, and each
 * element owns its name, attributes and children. Elements start as zeroed raw memory and are
 * destroyed through their operations table. Delete leads to Destroy and on to DestroyLinks, which
 * unlinks the node and deletes its children in turn. The casts between coTree and enXml rely on
 * tree lying at the very start of enXml.
 */
#include <algorithm>
#include <cstring>
#include <limits>
#include <new>

#include "veltrane/xml_tree.h"
#include "xml_tree/XmlTreeHeap.h"

using veltrane::xml_tree::XmlTreeAllocate;
using veltrane::xml_tree::XmlTreeRelease;

namespace {

// Locale-free: only A-Z fold onto a-z.
VeltraneChar16 FoldAscii(VeltraneChar16 unit) {
  return unit >= u'A' && unit <= u'Z' ? static_cast<VeltraneChar16>(unit + (u'a' - u'A')) : unit;
}

bool NamesEqual(const VeltraneChar16* a, const VeltraneChar16* b) {
  // The terminator folds to itself, so "ab" and "abc" part at the third unit and neither is read
  // past its end.
  for (; FoldAscii(*a) == FoldAscii(*b); ++a, ++b) {
    if (*a == 0) return true;
  }
  return false;
}

// Slot 0 of every element this code makes: the node's memory is this code's to release.
VELTRANE_BEGIN_THISCALL_FUNCTIONS
coTree* VELTRANE_THISCALL ElementScalarDeletingDestructor(coTree* self, std::uint32_t flags) {
  auto* element = reinterpret_cast<enXml*>(self);
  element->Destroy();
  // Bit 0 asks for the memory to be freed as well; without it just the contents are destroyed.
  if ((flags & 1) != 0) ::operator delete(element);
  return self;
}
VELTRANE_END_THISCALL_FUNCTIONS

constexpr coTreeOperations kElementOperations = {&ElementScalarDeletingDestructor};

}  // namespace

// Moves child here from wherever it was. It goes to the end when after is null, is not one of the
// children, or is child itself, which has been unlinked by then. With A, B, C, inserting C after A
// gives A, C, B.
void coTree::InsertChild(coTree* child, coTree* after) noexcept {
  if (child == nullptr) return;
  if (child->parent != nullptr) child->parent->RemoveChild(child);
  child->parent = this;
  if (firstChild == nullptr) {
    child->nextSibling = nullptr;
    firstChild = lastChild = child;
    return;
  }
  coTree* found = firstChild;
  while (after != nullptr && found != nullptr && found != after) found = found->nextSibling;
  if (after == nullptr || found == nullptr) {
    child->nextSibling = nullptr;
    lastChild->nextSibling = child;
    lastChild = child;
    return;
  }
  child->nextSibling = after->nextSibling;
  after->nextSibling = child;
  if (lastChild == after) lastChild = child;
}

void coTree::RemoveChild(coTree* child) noexcept {
  if (child == nullptr) return;
  coTree* previous = nullptr;
  for (coTree* node = firstChild; node != nullptr; previous = node, node = node->nextSibling) {
    if (node != child) continue;
    (previous != nullptr ? previous->nextSibling : firstChild) = child->nextSibling;
    // For an only child previous is null, so both ends of the list become null together.
    if (lastChild == child) lastChild = previous;
    child->nextSibling = nullptr;
    child->parent = nullptr;
    return;
  }
}

void coTree::Delete() noexcept { operations->scalarDeletingDestructor(this, 1); }

void coTree::DestroyLinks() noexcept {
  // The parent must drop its pointer before this node's memory goes.
  if (parent != nullptr) parent->RemoveChild(this);
  // Each child unlinks itself from here while it is destroyed, so take the next one first.
  for (coTree* child = firstChild; child != nullptr;) {
    coTree* next = child->nextSibling;
    // The child is the first in the list at this point, so its search in RemoveChild ends at once.
    child->Delete();
    child = next;
  }
}

enXml* enXml::New() {
  auto* element = static_cast<enXml*>(::operator new(sizeof(enXml)));
  // Zeroing gives null links and an empty attribute range, which InsertChild and SetAttribute take
  // as their starting state.
  std::memset(static_cast<void*>(element), 0, sizeof(enXml));
  element->tree.operations = &kElementOperations;
  element->name.InitEmpty();
  return element;
}

void enXml::Destroy() noexcept {
  name.Release();
  for (XmlAttribute* attribute = attributesBegin; attribute != attributesEnd; ++attribute) {
    attribute->name.Release();
    attribute->value.Release();
  }
  XmlTreeRelease(attributesBegin);
  attributesBegin = attributesEnd = attributesCapacity = nullptr;
  tree.DestroyLinks();
}

enXml* enXml::FindChild(const VeltraneChar16* childName) const noexcept {
  for (coTree* child = tree.firstChild; child != nullptr; child = child->nextSibling) {
    auto* element = reinterpret_cast<enXml*>(child);
    if (NamesEqual(element->name.Text(), childName)) return element;
  }
  return nullptr;
}

enXml* enXml::AddChild(const VeltraneChar16* childName) {
  enXml* element = New();
  try {
    element->name.Assign(childName);
  } catch (...) {
    // The element is not linked yet, so the tree stays as it was.
    element->tree.Delete();
    throw;
  }
  tree.InsertChild(&element->tree, nullptr);
  return element;
}

XmlAttribute* enXml::FindAttribute(const VeltraneChar16* attributeName) const noexcept {
  for (XmlAttribute* attribute = attributesBegin; attribute != attributesEnd; ++attribute) {
    if (NamesEqual(attribute->name.Text(), attributeName)) return attribute;
  }
  return nullptr;
}

XmlAttribute* enXml::SetAttribute(const VeltraneChar16* attributeName, const VeltraneChar16* value) {
  // An existing attribute keeps its own spelling: setting "ID" where "id" stands changes the value
  // alone.
  if (XmlAttribute* found = FindAttribute(attributeName)) {
    found->value.Assign(value);
    return found;
  }
  // Built apart and stored once nothing can throw any more, so a failure leaves the attribute list
  // unchanged.
  XmlAttribute added;
  added.name.InitEmpty();
  added.value.InitEmpty();
  try {
    added.name.Assign(attributeName);
    added.value.Assign(value);
    if (attributesEnd == attributesCapacity) {
      // The records hold no pointers into themselves, so they move as plain bytes.
      const std::size_t count = static_cast<std::size_t>(attributesEnd - attributesBegin);
      // Keeps the doubled size in bytes within 32 bits.
      if (count >= std::numeric_limits<std::uint32_t>::max() / (2 * sizeof(XmlAttribute))) {
        throw std::bad_alloc();
      }
      // The capacity goes 4, 8, 16 and so on.
      const std::size_t grown = std::max<std::size_t>(4, count * 2);
      auto* storage = static_cast<XmlAttribute*>(XmlTreeAllocate(grown * sizeof(XmlAttribute)));
      if (count != 0) std::memcpy(static_cast<void*>(storage), attributesBegin, count * sizeof(XmlAttribute));
      XmlTreeRelease(attributesBegin);
      attributesBegin = storage;
      attributesEnd = storage + count;
      attributesCapacity = storage + grown;
    }
  } catch (...) {
    added.name.Release();
    added.value.Release();
    throw;
  }
  // The strings pass to the array with the bytes, so added must not release them. The returned
  // pointer holds until a later call grows the array.
  std::memcpy(static_cast<void*>(attributesEnd), &added, sizeof(XmlAttribute));
  return attributesEnd++;
}
