/*
 * Checks the XML tree from its strings and links up to typed values. Nodes hang in a linked list
 * of children, and each carries a table with its own destructor, so deleting a parent works across
 * different node kinds; a counting node kind makes the order of destruction visible. Elements add
 * a name and an array of attributes to such a node. The typed reads and writes look up a child by
 * name and keep its value as text in the attribute "Value".
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "veltrane/xml_tree.h"

namespace {

using Text = std::basic_string<VeltraneChar16>;

Text Str(const XmlWideString& s) { return Text(s.Text(), s.length); }

// A tree that always cleans up after itself.
struct Root {
  enXml* node = enXml::New();
  ~Root() { node->tree.Delete(); }
};

// A host-side node kind of its own, so a test sees which destructor ran and in which order.
std::vector<int>* destroyed = nullptr;
// tree has to stay the first member, since the destructor gets a coTree pointer and casts it back
// to the whole node.
struct CountingNode {
  coTree tree;
  int id;
};
VELTRANE_BEGIN_THISCALL_FUNCTIONS
coTree* VELTRANE_THISCALL CountingDestructor(coTree* self, std::uint32_t flags) {
  auto* node = reinterpret_cast<CountingNode*>(self);
  // Recorded before the links are destroyed, so a parent's id comes before those of its children.
  destroyed->push_back(node->id);
  // Destroys the children and unlinks the node from its parent. It must run before the delete,
  // while the links can still be read.
  self->DestroyLinks();
  // Bit 0 of flags asks for the memory to be freed as well; without it the node is just taken
  // apart.
  if ((flags & 1) != 0) delete node;
  return self;
}
VELTRANE_END_THISCALL_FUNCTIONS
constexpr coTreeOperations kCountingOperations = {&CountingDestructor};

// Starts with no parent, sibling or child. The new here pairs with the delete in
// CountingDestructor, so such a node has to be removed through Delete.
coTree* NewCounting(int id) {
  auto* node = new CountingNode{{&kCountingOperations, nullptr, nullptr, nullptr, nullptr}, id};
  return &node->tree;
}

// Also checks the links that the walk itself does not use: each child's parent, and lastChild,
// which must be the final child or null for an empty list. A wrong lastChild would otherwise show
// up only at a later append.
std::vector<coTree*> Children(const coTree& parent) {
  std::vector<coTree*> out;
  for (coTree* child = parent.FirstChild(); child != nullptr; child = child->NextSibling()) {
    EXPECT_EQ(child->parent, &parent);
    out.push_back(child);
  }
  EXPECT_EQ(out.empty() ? nullptr : out.back(), parent.lastChild);
  return out;
}

TEST(XmlTree, WideStringKeepsSevenUnitsInPlaceAndLongerOnTheHeap) {
  XmlWideString s;
  s.InitEmpty();
  EXPECT_EQ(s.length, 0u);
  EXPECT_EQ(s.capacity, 7u);
  EXPECT_EQ(s.Text()[0], 0);
  // Seven units and the terminator fill the in-place buffer; the eighth unit below forces the move
  // to the heap.
  s.Assign(VELTRANE_U16("1234567"));
  EXPECT_EQ(s.capacity, 7u);
  EXPECT_EQ(s.Text(), s.text.inPlace);
  s.Assign(VELTRANE_U16("12345678"));
  EXPECT_EQ(s.capacity, 8u);
  EXPECT_NE(s.Text(), s.text.inPlace);
  EXPECT_EQ(Str(s), Text(VELTRANE_U16("12345678")));
  s.Assign(s.Text(), s.length);  // its own text: nothing changes
  // The source lies inside the string's own heap buffer, so Assign must not free or overwrite it
  // before copying. Offset 2 with 3 units of "12345678" is "345".
  s.Assign(s.Text() + 2, 3);     // part of its own text
  EXPECT_EQ(Str(s), Text(VELTRANE_U16("345")));
  EXPECT_EQ(s.Text()[3], 0);
  s.Release();
  EXPECT_EQ(s.capacity, 7u);
  EXPECT_EQ(s.length, 0u);
}

TEST(XmlTree, InsertChildLinksAfterTheGivenSiblingOrAtTheEnd) {
  // Must exist before the first counting node is destroyed, as the destructor appends to it.
  destroyed = new std::vector<int>;
  coTree* parent = NewCounting(0);
  coTree* a = NewCounting(1);
  coTree* b = NewCounting(2);
  coTree* c = NewCounting(3);
  coTree* d = NewCounting(4);
  coTree* stranger = NewCounting(9);
  // A null child is ignored; the list checked below holds no trace of it.
  parent->InsertChild(nullptr, nullptr);
  parent->InsertChild(a, nullptr);
  parent->InsertChild(c, nullptr);
  parent->InsertChild(b, a);         // between
  parent->InsertChild(d, stranger);  // not a child here: at the end
  EXPECT_EQ(Children(*parent), (std::vector<coTree*>{a, b, c, d}));
  parent->RemoveChild(d);
  parent->InsertChild(d, c);  // behind the last: becomes the last
  EXPECT_EQ(Children(*parent), (std::vector<coTree*>{a, b, c, d}));

  // Moving a child: unlinked there, linked here.
  stranger->InsertChild(b, nullptr);
  EXPECT_EQ(Children(*parent), (std::vector<coTree*>{a, c, d}));
  EXPECT_EQ(Children(*stranger), (std::vector<coTree*>{b}));
  // Removing a node that is not a child changes nothing.
  parent->RemoveChild(b);
  EXPECT_EQ(b->parent, stranger);
  parent->RemoveChild(a);
  parent->RemoveChild(d);
  EXPECT_EQ(Children(*parent), (std::vector<coTree*>{c}));
  // A removed node must not keep old links, or inserting it again would drag its former sibling
  // along.
  EXPECT_EQ(a->parent, nullptr);
  EXPECT_EQ(a->nextSibling, nullptr);
  parent->InsertChild(a, nullptr);
  parent->InsertChild(d, nullptr);

  stranger->Delete();
  a->Delete();  // unlinks itself from the parent
  EXPECT_EQ(Children(*parent), (std::vector<coTree*>{c, d}));
  parent->Delete();
  // Deleting stranger gives 9 and its child 2, then a adds 1. The parent follows with 0 and its
  // remaining children 3 and 4 in list order; a is gone from that list, so 1 is not recorded
  // twice.
  EXPECT_EQ(*destroyed, (std::vector<int>{9, 2, 1, 0, 3, 4}));
  delete destroyed;
}

TEST(XmlTree, DestroyingANodeDestroysItsSubtreeThroughEachNodesOwnDestructor) {
  destroyed = new std::vector<int>;
  Root root;
  enXml* branch = root.node->AddChild(VELTRANE_U16("branch"));
  enXml* keep = root.node->AddChild(VELTRANE_U16("keep"));
  // A counting node among the elements: destroying branch has to call this node's own destructor
  // and not the one for elements.
  branch->tree.InsertChild(NewCounting(1), nullptr);
  enXml* inner = branch->AddChild(VELTRANE_U16("an inner element with a long name"));
  inner->tree.InsertChild(NewCounting(2), nullptr);
  inner->SetAttribute(VELTRANE_U16("Value"), VELTRANE_U16("a text longer than seven units"));
  branch->tree.Delete();
  // Siblings are destroyed in list order, so node 1 comes before node 2, which sits one level
  // deeper in the inner element.
  EXPECT_EQ(*destroyed, (std::vector<int>{1, 2}));
  EXPECT_EQ(Children(root.node->tree), (std::vector<coTree*>{&keep->tree}));
  // Possible although root is still alive, because both counting nodes are gone and the remaining
  // elements do not use the list.
  delete destroyed;
}

TEST(XmlTree, FindChildTakesTheFirstNameEqualIgnoringAsciiCase) {
  Root root;
  enXml* lower = root.node->AddChild(VELTRANE_U16("left"));
  root.node->AddChild(VELTRANE_U16("Left"));
  // The earlier "left" wins over the later exact spelling. The whole name must match, so neither a
  // prefix nor a trailing space finds it.
  EXPECT_EQ(root.node->FindChild(VELTRANE_U16("Left")), lower);
  EXPECT_EQ(root.node->FindChild(VELTRANE_U16("Lef")), nullptr);
  EXPECT_EQ(root.node->FindChild(VELTRANE_U16("Left ")), nullptr);
  EXPECT_EQ(Str(lower->name), Text(VELTRANE_U16("left")));
  EXPECT_EQ(lower->finalWord, 0u);
}

TEST(XmlTree, SetAttributeReplacesTheFirstMatchAndAppendsOtherwise) {
  Root root;
  std::vector<Text> names;
  for (int i = 0; i < 20; ++i) {  // several reallocations of the array
    names.push_back(Text(VELTRANE_U16("attribute-")) + static_cast<VeltraneChar16>(u'a' + i));
    root.node->SetAttribute(names.back().c_str(), names.back().c_str());
  }
  XmlAttribute* replaced = root.node->SetAttribute(VELTRANE_U16("ATTRIBUTE-C"), VELTRANE_U16("new"));
  // The replacement must not have appended a twenty-first entry; ASSERT, because the lines below
  // index the array up to 19.
  ASSERT_EQ(root.node->attributesEnd - root.node->attributesBegin, 20);
  EXPECT_EQ(replaced, root.node->attributesBegin + 2);
  // Only the value is replaced: the entry keeps the spelling it was created with, in lower case.
  EXPECT_EQ(Str(replaced->name), names[2]);
  EXPECT_EQ(Str(replaced->value), Text(VELTRANE_U16("new")));
  for (int i = 0; i < 20; ++i) {
    if (i != 2) {
      EXPECT_EQ(Str(root.node->attributesBegin[i].value), names[i]);
    }
  }
  // Addressed from attributesBegin and not through pointers returned earlier, since growing the
  // array moves the attributes. The twentieth name ends in 't', as 'a' + 19.
  EXPECT_EQ(root.node->FindAttribute(VELTRANE_U16("attribute-t")), root.node->attributesBegin + 19);
  EXPECT_EQ(root.node->FindAttribute(VELTRANE_U16("attribute-u")), nullptr);
}

// The number forms themselves are NumberText's; here, that values travel as the Value attribute's text.
TEST(XmlTree, NumbersTravelAsTheirTextInTheValueAttribute) {
  Root root;
  const auto valueOf = [&](const VeltraneChar16* name) {
    return Str(root.node->FindChild(name)->FindAttribute(VELTRANE_U16("Value"))->value);
  };
  root.node->WriteDouble(VELTRANE_U16("d"), 1234567.0);
  EXPECT_EQ(valueOf(VELTRANE_U16("d")), Text(VELTRANE_U16("1.23457e+06")));
  double d = 0.0;
  EXPECT_TRUE(root.node->ReadDouble(VELTRANE_U16("d"), &d));
  EXPECT_EQ(d, 1234570.0);

  // To six digits 0.1f is 0.1, and the float nearest to that text is 0.1f again, so exact equality
  // holds.
  root.node->WriteFloat(VELTRANE_U16("f"), 0.1f);
  float f = 0.0f;
  EXPECT_TRUE(root.node->ReadFloat(VELTRANE_U16("f"), &f));
  EXPECT_EQ(f, 0.1f);

  // The bits 0x80000000 travel as the lowest signed value, and casting back to unsigned restores
  // them.
  root.node->WriteInt(VELTRANE_U16("i"), static_cast<std::int32_t>(0x80000000u));
  EXPECT_EQ(valueOf(VELTRANE_U16("i")), Text(VELTRANE_U16("-2147483648")));
  std::int32_t i = 0;
  EXPECT_TRUE(root.node->ReadInt(VELTRANE_U16("i"), &i));
  EXPECT_EQ(static_cast<std::uint32_t>(i), 0x80000000u);

  root.node->AddChild(VELTRANE_U16("n"))->SetAttribute(VELTRANE_U16("Value"), VELTRANE_U16("12abc"));
  EXPECT_TRUE(root.node->ReadInt(VELTRANE_U16("n"), &i));
  EXPECT_EQ(i, 12);
}

TEST(XmlTree, ReadsOfAMissingChildOrValueLeaveTheDestination) {
  Root root;
  enXml* child = root.node->AddChild(VELTRANE_U16("p"));
  child->SetAttribute(VELTRANE_U16("other"), VELTRANE_U16("5"));
  std::int32_t i = 7;
  double d = 7.0;
  float f = 7.0f;
  XmlWideString s;
  s.InitEmpty();
  s.Assign(VELTRANE_U16("kept"));
  std::uint8_t bytes[2] = {1, 2};
  // "p" exists but has no Value attribute, and "missing" has no element at all; both must fail in
  // the same way and leave the destinations alone.
  for (const VeltraneChar16* name : {VELTRANE_U16("p"), VELTRANE_U16("missing")}) {
    EXPECT_FALSE(root.node->ReadInt(name, &i));
    EXPECT_FALSE(root.node->ReadDouble(name, &d));
    EXPECT_FALSE(root.node->ReadFloat(name, &f));
    EXPECT_FALSE(root.node->ReadString(name, &s));
    EXPECT_EQ(root.node->ReadHex(name, bytes, 2), 0);
  }
  EXPECT_EQ(i, 7);
  EXPECT_EQ(d, 7.0);
  EXPECT_EQ(f, 7.0f);
  EXPECT_EQ(Str(s), Text(VELTRANE_U16("kept")));
  EXPECT_EQ(bytes[0], 1);

  // A write appends "Value" behind the other attributes and keeps them.
  root.node->WriteInt(VELTRANE_U16("P"), 3);
  ASSERT_EQ(child->attributesEnd - child->attributesBegin, 2);
  EXPECT_EQ(Str(child->attributesBegin[0].name), Text(VELTRANE_U16("other")));
  EXPECT_EQ(Str(child->attributesBegin[1].name), Text(VELTRANE_U16("Value")));
  EXPECT_TRUE(root.node->ReadString(VELTRANE_U16("p"), &s));
  EXPECT_EQ(Str(s), Text(VELTRANE_U16("3")));
  s.Release();
}

TEST(XmlTree, WritingTwiceKeepsOneElementWithOneValueAndItsSpelling) {
  Root root;
  enXml* left = root.node->AddChild(VELTRANE_U16("left"));
  left->SetAttribute(VELTRANE_U16("VALUE"), VELTRANE_U16("1"));
  // A second element that differs just in case: reads and writes must both settle on the first, or
  // a value written would not be the one read back.
  root.node->AddChild(VELTRANE_U16("Left"));
  double d = 0.0;
  EXPECT_TRUE(root.node->ReadDouble(VELTRANE_U16("Left"), &d));
  EXPECT_EQ(d, 1.0);
  root.node->WriteDouble(VELTRANE_U16("Left"), 2.0);
  root.node->WriteDouble(VELTRANE_U16("Left"), 3.0);
  EXPECT_EQ(Children(root.node->tree).size(), 2u);
  EXPECT_EQ(Str(left->name), Text(VELTRANE_U16("left")));
  ASSERT_EQ(left->attributesEnd - left->attributesBegin, 1);
  EXPECT_EQ(Str(left->attributesBegin[0].name), Text(VELTRANE_U16("VALUE")));
  EXPECT_EQ(Str(left->attributesBegin[0].value), Text(VELTRANE_U16("3")));

  // A name not yet present is appended as the last child on the first write and reused on the
  // second.
  root.node->WriteInt(VELTRANE_U16("new"), 1);
  root.node->WriteInt(VELTRANE_U16("new"), 2);
  EXPECT_EQ(Children(root.node->tree).size(), 3u);
  EXPECT_EQ(root.node->tree.lastChild, &root.node->FindChild(VELTRANE_U16("new"))->tree);
}

TEST(XmlTree, HexTravelsAsUpperCaseDigitPairs) {
  Root root;
  const std::uint8_t bytes[] = {0x0A, 0xFF, 0x00};
  root.node->WriteHex(VELTRANE_U16("h"), bytes, 3);
  XmlWideString s;
  s.InitEmpty();
  EXPECT_TRUE(root.node->ReadString(VELTRANE_U16("h"), &s));
  EXPECT_EQ(Str(s), Text(VELTRANE_U16("0AFF00")));
  s.Release();

  // Writing no bytes replaces the old digits with empty text, so the read finds nothing to decode
  // and leaves out as it was.
  root.node->WriteHex(VELTRANE_U16("h"), nullptr, 0);
  std::uint8_t out[4] = {9, 9, 9, 9};
  EXPECT_EQ(root.node->ReadHex(VELTRANE_U16("h"), out, 4), 0);
  EXPECT_EQ(out[0], 9);

  // 11 units: five whole bytes, the odd unit ignored; the capacity caps the count.
  root.node->AddChild(VELTRANE_U16("odd"))->SetAttribute(VELTRANE_U16("Value"), VELTRANE_U16("0102030405f"));
  // One byte larger than the capacity passed, so a write past the limit of 4 would show in
  // small[4].
  std::uint8_t small[5] = {};
  EXPECT_EQ(root.node->ReadHex(VELTRANE_U16("odd"), small, 4), 4);
  EXPECT_EQ(small[3], 4);
  EXPECT_EQ(small[4], 0);
  std::uint8_t large[10] = {};
  // A marker right behind the five bytes that 11 digits can fill; it must survive although the
  // capacity would allow more.
  large[5] = 0x77;
  EXPECT_EQ(root.node->ReadHex(VELTRANE_U16("odd"), large, 10), 5);
  EXPECT_EQ(large[4], 5);
  EXPECT_EQ(large[5], 0x77);
  // A negative capacity counts as no room at all.
  EXPECT_EQ(root.node->ReadHex(VELTRANE_U16("odd"), large, -1), 0);

  root.node->AddChild(VELTRANE_U16("lower"))->SetAttribute(VELTRANE_U16("Value"), VELTRANE_U16("ff"));
  root.node->AddChild(VELTRANE_U16("upper"))->SetAttribute(VELTRANE_U16("Value"), VELTRANE_U16("FF"));
  for (const VeltraneChar16* name : {VELTRANE_U16("lower"), VELTRANE_U16("upper")}) {
    std::uint8_t byte = 0;
    EXPECT_EQ(root.node->ReadHex(name, &byte, 1), 1);
    EXPECT_EQ(byte, 0xFF);
  }
}

}  // namespace
