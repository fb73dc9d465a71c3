/*
 * Looks up and appends direct children of an element, never searching deeper levels.
 */
#include "src/platform/xml.h"

namespace gh {

const XmlElement* XmlElement::Child(std::string_view childName) const {
  for (const XmlElement& c : children)
    if (c.name == childName) return &c;
  return nullptr;
}

XmlElement& XmlElement::Add(std::string childName, std::string childText) {
  children.push_back({std::move(childName), std::move(childText), {}});
  // The reference holds only until the next Add on this element, which may move its children.
  return children.back();
}

}  // namespace gh
