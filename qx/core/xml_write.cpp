// Writing XML: every part is written back with the texts it was read with,
// so that a document that was read comes out byte for byte.
#include <cstring>

#include "qx/core/byte_stream.h"
#include "qx/core/xml.h"

namespace {

bool put(ByteSink& out, const char* text) {
  return out.write(text, static_cast<int>(std::strlen(text)));
}

// Writes in list order and stops at the first failure; an empty list succeeds.
bool put_attributes(ByteSink& out, List<XML_Attribute>& attributes) {
  for (auto* n = attributes.head; n; n = n->next)
    if (!n->payload.write(out)) return false;
  return true;
}

}  // namespace

bool XML_Attribute::write(ByteSink& out) {
  // An attribute without a name fails, and with it the element or instruction that holds it.
  if (name.is_empty()) return false;
  // The stored quote is kept unless the value contains it: a value of say "hi" stored with a
  // double quote goes out between single quotes.
  char q = quote;
  if (q != '"' && q != '\'')
    q = value.contains_char('"') ? '\'' : '"';
  else if (value.contains_char(q))
    q = q == '"' ? '\'' : '"';
  return out.write_string(leading) && out.write_string(name) && put(out, "=") &&
         out.write(&q, 1) && out.write_string(value) && out.write(&q, 1);
}

bool XML_Node::write(ByteSink& out) {
  // An empty node passes only with was_read set, so a comment read as <!----> is written back.
  if (content.is_empty() && !was_read) return false;
  if (!out.write_string(leading)) return false;
  switch (kind) {
    case XML_NODE_COMMENT:
      return put(out, "<!--") && out.write_string(content) && put(out, "-->");
    case XML_NODE_MARKUP:
      return put(out, "<!") && out.write_string(content) && put(out, ">");
    case XML_NODE_INSTRUCTION:
      return put(out, "<?") && out.write_string(content) && put_attributes(out, attributes) &&
             out.write_string(tail) && put(out, "?>");
    // Any other kind consists of its leading text alone.
    default:
      return true;
  }
}

bool XML_Element::write(ByteSink& out) {
  // Tested before the name, because a comment has its content in text and needs no name.
  if (kind == XML_ELEMENT_COMMENT)
    return out.write_string(leading) && put(out, "<!--") && out.write_string(text) &&
           put(out, "-->");
  if (name.is_empty()) return false;
  if (!out.write_string(leading) || !put(out, "<") || !out.write_string(name) ||
      !put_attributes(out, attributes) || !out.write_string(tag_tail))
    return false;
  if (self_closing) return put(out, "/>");
  if (!put(out, ">")) return false;
  // The children come before text, so text is what stands between the last child and the end tag.
  for (XML_Element& child : children)
    if (!child.write(out)) return false;
  return out.write_string(text) && put(out, "</") && out.write_string(name) &&
         out.write_string(end_tail) && put(out, ">");
}
