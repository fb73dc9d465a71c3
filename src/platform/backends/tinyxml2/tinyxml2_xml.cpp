// The XML tree read and written with tinyxml2.

#include <tinyxml2.h>

#include "src/platform/xml.h"

namespace gh {

namespace {

void Put(tinyxml2::XMLDocument& doc, tinyxml2::XMLNode& parent, const XmlElement& e) {
  tinyxml2::XMLElement* node = doc.NewElement(e.name.c_str());
  parent.InsertEndChild(node);
  // Text goes in ahead of the child elements, so mixed content loses its order: <a>x<b/>y</a> is
  // read by Take as text "xy" and written back as <a>xy<b/></a>.
  if (!e.text.empty()) node->SetText(e.text.c_str());
  for (const XmlElement& c : e.children) Put(doc, *node, c);
}

void Take(const tinyxml2::XMLElement& node, XmlElement& out) {
  out.name = node.Name();
  for (const tinyxml2::XMLNode* n = node.FirstChild(); n; n = n->NextSibling()) {
    // Text pieces are joined in document order; comments and other node kinds are skipped, and
    // attributes are not read.
    if (const tinyxml2::XMLText* t = n->ToText()) out.text += t->Value();
    else if (const tinyxml2::XMLElement* c = n->ToElement()) Take(*c, out.children.emplace_back());
  }
}

}  // namespace

std::string WriteXml(const XmlElement& root) {
  tinyxml2::XMLDocument doc;
  doc.InsertEndChild(doc.NewDeclaration(R"(xml version="1.0" encoding="utf-8")"));
  Put(doc, doc, root);
  tinyxml2::XMLPrinter printer;
  doc.Print(&printer);
  // CStrSize counts the terminating null, so 40 means 39 characters of XML; the test keeps a size
  // of 0 from becoming -1 and then a huge length.
  return std::string(printer.CStr(), static_cast<std::size_t>(printer.CStrSize() > 0 ? printer.CStrSize() - 1 : 0));
}

bool ParseXml(std::string_view text, XmlElement* root, std::string* error) {
  if (text.empty()) {
    if (error) *error = "empty document";
    return false;
  }
  tinyxml2::XMLDocument doc;
  // The length is passed because a string_view need not end in a null.
  if (doc.Parse(text.data(), text.size()) != tinyxml2::XML_SUCCESS) {
    if (error) *error = std::string(doc.ErrorStr() ? doc.ErrorStr() : "not XML");
    return false;
  }
  const tinyxml2::XMLElement* top = doc.RootElement();
  if (!top) {
    if (error) *error = "no root element";
    return false;
  }
  // Take appends to text and children, so it needs a fresh element; filling a local also leaves
  // *root untouched on every failure.
  XmlElement parsed;
  Take(*top, parsed);
  *root = std::move(parsed);
  return true;
}

}  // namespace gh
