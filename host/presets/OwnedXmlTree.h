#pragma once

#include "veltrane/xml_tree.h"

namespace veltrane::host {

// A tree the host owns: one root element, destroyed with everything below it (elements the module
// appended are released by the module's own destructor, so destroy trees before unloading it).
class OwnedXmlTree {
 public:
  explicit OwnedXmlTree(const char* rootName);
  ~OwnedXmlTree();
  OwnedXmlTree(OwnedXmlTree&& other) noexcept;
  OwnedXmlTree& operator=(OwnedXmlTree&&) = delete;
  OwnedXmlTree(const OwnedXmlTree&) = delete;
  OwnedXmlTree& operator=(const OwnedXmlTree&) = delete;

  enXml* root() const { return root_; }

 private:
  enXml* root_;
};

}  // namespace veltrane::host
