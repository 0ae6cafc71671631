#pragma once

#include "veltrane/xml_tree.h"

namespace veltrane::host {

// A tree the host owns: one root element, destroyed with everything below it (elements the module
// appended are released by the module's own destructor, so destroy trees before unloading it).
class XmlTree {
 public:
  explicit XmlTree(const char* rootName);
  ~XmlTree();
  XmlTree(XmlTree&& other) noexcept;
  XmlTree& operator=(XmlTree&&) = delete;
  XmlTree(const XmlTree&) = delete;
  XmlTree& operator=(const XmlTree&) = delete;

  enXml* root() const { return root_; }

 private:
  enXml* root_;
};

}  // namespace veltrane::host
