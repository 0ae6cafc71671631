/*
 * Creates an enXml root, names it and deletes it through its tree; a move leaves the source null,
 * so only one object deletes it.
 */
#include "XmlTree.h"

#include "Utf16.h"

namespace veltrane::host {

XmlTree::XmlTree(const char* rootName) : root_(enXml::New()) {
  try {
    root_->name.Assign(ToUtf16(rootName).c_str());
  } catch (...) {
    // The destructor does not run when the constructor throws.
    root_->tree.Delete();
    throw;
  }
}

XmlTree::~XmlTree() {
  if (root_ != nullptr) root_->tree.Delete();
}

XmlTree::XmlTree(XmlTree&& other) noexcept : root_(other.root_) { other.root_ = nullptr; }

}  // namespace veltrane::host
