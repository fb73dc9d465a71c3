#pragma once
// XML text as a plain tree of elements: what the developer tools' save file is made of. The
// reading and writing live in a backend; this header names no library.

#include <string>
#include <string_view>
#include <vector>

namespace gh {

struct XmlElement {
  std::string name;
  std::string text;  // the element's own character data, unescaped
  std::vector<XmlElement> children;

  // The first child of that name; null when there is none.
  const XmlElement* Child(std::string_view childName) const;
  XmlElement& Add(std::string childName, std::string childText = {});
};

// UTF-8 XML text of `root` with an XML declaration, indented, special characters escaped.
std::string WriteXml(const XmlElement& root);
// Reads a document into *root. False with *error (what is wrong and on which line) for text
// that is not well-formed XML; *root is left as it was then.
bool ParseXml(std::string_view text, XmlElement* root, std::string* error);

}  // namespace gh
