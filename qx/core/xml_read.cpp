// Reading XML: attributes, header nodes and elements, straight from the
// bytes of a StringStream. Every reader takes what it read into its object
// and leaves the cursor after it; see xml.h for what is accepted.
#include <cstring>

#include "qx/core/string_stream.h"
#include "qx/core/xml.h"

namespace {

int peek(const StringStream& in) {
  return in.cursor < in.text.length ? static_cast<unsigned char>(in.text.data[in.cursor]) : -1;
}

bool in_set(int c, const char* set) { return c != 0 && std::strchr(set, c) != nullptr; }

// Takes the bytes up to the first byte of `set` into out and consumes that
// byte, which is returned; at the end of the text out holds the rest and the
// result is -1.
int take_until_any(StringStream& in, const char* set, String& out) {
  const char* p = in.text.data;
  int start = in.cursor, i = start, end = in.text.length;
  while (i < end && !in_set(static_cast<unsigned char>(p[i]), set)) ++i;
  out.assign(p ? p + start : "", i - start);
  if (i >= end) {
    in.cursor = end;
    return -1;
  }
  in.cursor = i + 1;
  return static_cast<unsigned char>(p[i]);
}

bool take_until_byte(StringStream& in, char c, String& out) {
  char set[2] = {c, 0};
  return take_until_any(in, set, out) >= 0;
}

// Takes the bytes up to `marker` into out and consumes the marker; false
// (out empty, the cursor at the end) when it does not occur.
bool take_until_text(StringStream& in, const char* marker, String& out) {
  int n = static_cast<int>(std::strlen(marker));
  const char* p = in.text.data;
  int start = in.cursor, end = in.text.length;
  for (int i = start; i + n <= end; ++i) {
    if (std::memcmp(p + i, marker, n) == 0) {
      out.assign(p + start, i - start);
      in.cursor = i + n;
      return true;
    }
  }
  out.clear();
  in.cursor = end;
  return false;
}

// Consumes `literal` when the text continues with it.
bool take_literal(StringStream& in, const char* literal) {
  int n = static_cast<int>(std::strlen(literal));
  if (in.text.length - in.cursor < n || std::memcmp(in.text.data + in.cursor, literal, n) != 0)
    return false;
  in.cursor += n;
  return true;
}

int take_whitespace(StringStream& in, String& out) {
  int start = in.cursor;
  while (in_set(peek(in), " \t\r\n")) ++in.cursor;
  out.assign(in.text.data ? in.text.data + start : "", in.cursor - start);
  return in.cursor - start;
}

// Attributes until one fails; that one is dropped and its text is left for
// the tag tail.
void read_attributes(StringStream& in, List<XML_Attribute>& attributes) {
  for (;;) {
    int here = in.cursor;
    XML_Attribute* a = attributes.add_new_node();
    if (!a->read(in)) {
      attributes.remove_last();
      in.cursor = here;
      return;
    }
  }
}

}  // namespace

bool XML_Attribute::read(StringStream& in) {
  if (take_whitespace(in, leading) == 0) return false;
  int c = peek(in);
  if (c == '/' || c == '>' || c == '?') return false;
  if (take_until_any(in, "= \t\r\n>", name) != '=' || name.is_empty()) return false;
  c = peek(in);
  if (c != '"' && c != '\'') return false;
  ++in.cursor;
  quote = static_cast<char>(c);
  return take_until_byte(in, quote, value);
}

bool XML_Node::read(StringStream& in) {
  int here = in.cursor;
  if (!take_until_byte(in, '<', leading)) return false;
  if (take_literal(in, "!--")) {
    kind = XML_NODE_COMMENT;
    was_read = take_until_text(in, "-->", content);
    return was_read;
  }
  if (take_literal(in, "!")) {
    kind = XML_NODE_MARKUP;
    was_read = take_until_byte(in, '>', content);
    return was_read;
  }
  if (take_literal(in, "?")) {
    if (take_until_any(in, " \t\r\n?", content) < 0) return false;
    --in.cursor;
    read_attributes(in, attributes);
    kind = XML_NODE_INSTRUCTION;
    was_read = take_until_text(in, "?>", tail);
    return was_read;
  }
  in.cursor = here;
  return false;
}

bool XML_Element::read(StringStream& in) { return read_nested(in, 0) == Read_Result::element; }

XML_Element::Read_Result XML_Element::read_nested(StringStream& in, int depth) {
  if (!take_until_byte(in, '<', leading)) return Read_Result::none;
  if (peek(in) == '/') {
    --in.cursor;  // "</" belongs to the parent's end tag
    return Read_Result::none;
  }
  const Read_Result broken = Read_Result::broken;
  if (take_literal(in, "!--")) {
    kind = XML_ELEMENT_COMMENT;
    return take_until_text(in, "-->", text) ? Read_Result::element : broken;
  }
  if (depth >= XML_MAX_DEPTH) return broken;
  if (take_until_any(in, " \t\r\n/>", name) < 0 || name.is_empty()) return broken;
  --in.cursor;
  read_attributes(in, attributes);
  int stop = take_until_any(in, "/>", tag_tail);
  if (stop == '/') {
    self_closing = true;
    return take_literal(in, ">") ? Read_Result::element : broken;
  }
  if (stop != '>') return broken;

  // Children until the next markup is not one; the text before its '<' is
  // this element's own text. A broken child breaks this element too.
  for (;;) {
    XML_Element* child = children.add_new();
    child->parent = this;
    Read_Result got = child->read_nested(in, depth + 1);
    if (got == broken) return broken;
    if (got == Read_Result::none) {
      text.take(child->leading);
      children.remove_last();
      break;
    }
  }

  // A wrong end tag leaves the reader just after it: the failure is
  // reported there.
  if (!take_literal(in, "</")) return broken;
  String end_name;
  stop = take_until_any(in, "> \t\r\n", end_name);
  if (stop < 0 || end_name.is_empty() || !end_name.equals(name)) return broken;
  if (stop == '>') return Read_Result::element;
  // "</a  >" keeps both spaces.
  String rest;
  bool closed = take_until_byte(in, '>', rest);
  char first = static_cast<char>(stop);
  end_tail.assign(&first, 1);
  end_tail.append(rest);
  return closed ? Read_Result::element : broken;
}
