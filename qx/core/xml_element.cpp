// XML_Element: the tree operations, and the guard against copying elements.
#include <cstring>

#include "qx/core/xml.h"
#include "qx/system/fatal.h"

namespace {

// Finds, adds and removes child elements by name, and makes the copying operations fatal. The
// lookups share one linear scan, so find_child, child_text and remove_child agree on which child
// is meant when names repeat. New children are built in place in the container, because its
// copying calls end here.
[[noreturn]] void element_copied() { internal_fatal_error("qx_xml", 164); }

}  // namespace

XML_Element::XML_Element(const XML_Element&) { element_copied(); }
XML_Element& XML_Element::operator=(const XML_Element&) { element_copied(); }

XML_Element* XML_Children::add(const XML_Element&) { element_copied(); }
XML_Element* XML_Children::add_copy(const XML_Element*) { element_copied(); }
void XML_Children::add_all(const Collection<XML_Element>&) { element_copied(); }
void XML_Children::add_repeat(const XML_Element&, int) { element_copied(); }
void XML_Children::copy_to(XML_Element*) { element_copied(); }
XML_Element* XML_Children::prepend(const XML_Element&) { element_copied(); }
XML_Element* XML_Children::prepend_copy(const XML_Element*) { element_copied(); }
void XML_Children::prepend_all(const Collection<XML_Element>&) { element_copied(); }
XML_Element* XML_Children::insert(int, const XML_Element&) { element_copied(); }
XML_Element* XML_Children::insert_copy(int, const XML_Element*) { element_copied(); }
void XML_Children::assign_from(const Vector<XML_Element>&) { element_copied(); }

XML_Element* XML_Element::add_child() {
  XML_Element* child = children.add_new();
  child->leading.assign("\r\n", 2);
  // go_up follows this pointer; left null, it would lead to the root instead of the real parent.
  child->parent = this;
  return child;
}

XML_Element* XML_Element::add_child(const char* child_name) {
  XML_Element* child = add_child();
  child->name.assign(child_name ? child_name : "");
  return child;
}

int XML_Element::find_child_index(const char* child_name, int length) {
  if (!child_name) child_name = "";
  // An explicit length allows a name inside a longer text: edit_file finds "a" in "a\b" with
  // length 1.
  if (length == INT_MAX) length = static_cast<int>(std::strlen(child_name));
  if (length < 0) return -1;
  int i = 0;
  for (XML_Element& c : children) {
    if (c.kind == XML_ELEMENT && c.name.length == length &&
        std::memcmp(c.name.c_str(), child_name, length) == 0)
      return i;
    // Comments are counted too, since get and remove_at take positions among all children: a
    // comment followed by element "a" gives 1.
    ++i;
  }
  return -1;
}

XML_Element* XML_Element::find_child(const char* child_name, int length) {
  int i = find_child_index(child_name, length);
  return i < 0 ? nullptr : children.get(i);
}

// The pointer leads into the child itself, so it is valid only while that child exists.
String* XML_Element::child_text(const char* child_name) {
  XML_Element* c = find_child(child_name);
  return c ? &c->text : nullptr;
}

bool XML_Element::remove_child(const char* child_name) {
  int i = find_child_index(child_name);
  return i >= 0 && children.remove_at(i);
}

XML_Attribute* XML_Node::find_attribute(const char* attribute_name) {
  // Null matches nothing here, whereas the child lookups take it as "".
  if (!attribute_name) return nullptr;
  for (auto* n = attributes.head; n; n = n->next)
    if (n->payload.name.equals(attribute_name)) return &n->payload;
  return nullptr;
}
