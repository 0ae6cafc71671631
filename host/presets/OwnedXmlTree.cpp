/*
 * Creates and names the root element, and deletes the tree through it unless a move has taken it
 * over.
 */
#include "presets/OwnedXmlTree.h"

#include "platform/Utf16.h"

namespace veltrane::host {

OwnedXmlTree::OwnedXmlTree(const char* rootName) : root_(enXml::New()) {
  try {
    root_->name.Assign(ToUtf16(rootName).c_str());
  } catch (...) {
    // No destructor runs for an object whose constructor throws, so the tree is released here.
    root_->tree.Delete();
    throw;
  }
}

OwnedXmlTree::~OwnedXmlTree() {
  if (root_ != nullptr) root_->tree.Delete();
}

OwnedXmlTree::OwnedXmlTree(OwnedXmlTree&& other) noexcept : root_(other.root_) { other.root_ = nullptr; }

}  // namespace veltrane::host
