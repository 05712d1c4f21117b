// XML_Document as a settings store: elements are path segments, a value is
// the text of an element, with XML entities encoded on the way in and
// decoded on the way out.
#include <cstring>

#include "qx/core/codepage.h"
#include "qx/core/text_codecs.h"
#include "qx/core/var.h"
#include "qx/core/xml.h"

namespace {

// ---- entities of exchanged values ----
//
// Without a code page (-1, or a UTF-16 one that cannot describe 8-bit text)
// the shared XML codec does the work: bytes are referenced by their own
// values and references above 255 read as '?'. With a code page the text is
// taken as characters of that code page, converted as a whole (so that
// multi-byte code pages such as UTF-8 work too): everything outside ASCII is
// written as a numeric reference to its Unicode character, and references
// are read back through the code page, so a character survives the round
// trip whatever its number.

bool usable_code_page(int code_page) {
  return code_page != -1 && code_page != CODEPAGE_UTF16LE && code_page != CODEPAGE_UTF16BE;
}

const char* entity_name(unsigned c) {
  switch (c) {
    case '"': return "&quot;";
    case '&': return "&amp;";
    case '\'': return "&apos;";
    case '<': return "&lt;";
    case '>': return "&gt;";
    default: return nullptr;
  }
}

bool copied_as_is(unsigned c) { return c == '\n' || c == '\r' || (c >= 0x20 && c <= 0x7F); }

void append_reference(String& out, unsigned value) { out.append_format("&#%u;", value); }

// Code-point characters (or bytes) into escaped 8-bit text.
void escape_units(const uint32_t* units, int n, String& out) {
  for (int i = 0; i < n; ++i) {
    unsigned c = units[i];
    if (const char* name = entity_name(c))
      out.append(name);
    else if (copied_as_is(c)) {
      char b = static_cast<char>(c);
      out.append(&b, 1);
    } else {
      append_reference(out, c);
    }
  }
}

// The bytes of text as code points through the code page (surrogate pairs
// joined); false when the text cannot be converted.
bool code_points(const String& text, int code_page, String& wide, int& count,
                 uint32_t*& points) {
  if (!multibyte_to_wide(text.data, text.length, wide, code_page)) return false;
  int units = wide.length_w();
  const wchar_t* w = wide.c_str_w();
  points = new uint32_t[units > 0 ? units : 1];
  count = 0;
  for (int i = 0; i < units; ++i) {
    uint32_t c = static_cast<uint16_t>(w[i]);
    if (c >= 0xD800 && c < 0xDC00 && i + 1 < units && w[i + 1] >= 0xDC00 && w[i + 1] < 0xE000) {
      c = 0x10000 + ((c - 0xD800) << 10) + (static_cast<uint16_t>(w[i + 1]) - 0xDC00);
      ++i;
    }
    points[count++] = c;
  }
  return true;
}

void escape_value(String& text, int code_page) {
  if (text.is_empty()) return;
  String wide;
  int count = 0;
  uint32_t* points = nullptr;
  if (!usable_code_page(code_page) || !code_points(text, code_page, wide, count, points)) {
    xml_escape_codepage(text, XML_NO_CODEPAGE);
    return;
  }
  String out;
  out.reserve(text.length + text.length / 5 + 2);
  escape_units(points, count, out);
  delete[] points;
  text.take(out);
}

// A reference at p ("&#65;", "&#x41;", the ';' optional) or one of the five
// names in UTF-16 text, read as the shared codec reads them in bytes; the
// number of units read, 0 when there is none.
template <class Unit>
int read_reference(const Unit* p, int n, uint32_t& value) {
  static const struct {
    const char* name;
    uint32_t value;
  } names[] = {{"quot;", '"'}, {"amp;", '&'}, {"lt;", '<'}, {"gt;", '>'}, {"apos;", '\''}};
  if (n < 2 || p[0] != '&') return 0;
  if (p[1] == '#') {
    int i = 2;
    bool hex = i < n && p[i] == 'x';
    if (hex) ++i;
    int start = i;
    uint32_t v = 0;
    for (; i < n; ++i) {
      unsigned c = static_cast<unsigned>(p[i]);
      unsigned d;
      if (c >= '0' && c <= '9')
        d = c - '0';
      else if (hex && c >= 'a' && c <= 'f')
        d = c - 'a' + 10;
      else if (hex && c >= 'A' && c <= 'F')
        d = c - 'A' + 10;
      else
        break;
      v = v * (hex ? 16 : 10) + d;
      if (v > 0x10FFFF) v = 0x110000;  // out of range, and stays there
    }
    if (i == start) return 0;
    if (i < n && p[i] == ';') ++i;
    value = v;
    return i;
  }
  for (const auto& e : names) {
    int len = static_cast<int>(std::strlen(e.name));
    if (len > n - 1) continue;
    int k = 0;
    while (k < len && static_cast<unsigned>(p[1 + k]) == static_cast<unsigned char>(e.name[k])) ++k;
    if (k == len) {
      value = e.value;
      return 1 + len;
    }
  }
  return 0;
}

bool unescape_through_code_page(String& text, int code_page) {
  String wide;
  if (!multibyte_to_wide(text.data, text.length, wide, code_page)) return false;
  const wchar_t* p = wide.c_str_w();
  int n = wide.length_w();
  String out;
  for (int i = 0; i < n;) {
    uint32_t v = 0;
    int used = read_reference(p + i, n - i, v);
    if (used == 0) {
      out.append_wchar(p[i]);
      ++i;
      continue;
    }
    i += used;
    if (v >= 0x110000 || (v >= 0xD800 && v < 0xE000)) {
      out.append_wchar(L'?');
    } else if (v >= 0x10000) {
      out.append_wchar(static_cast<wchar_t>(0xD800 + ((v - 0x10000) >> 10)));
      out.append_wchar(static_cast<wchar_t>(0xDC00 + ((v - 0x10000) & 0x3FF)));
    } else {
      out.append_wchar(static_cast<wchar_t>(v));
    }
  }
  String bytes;
  if (!wide_to_multibyte(out.c_str_w(), out.length_w(), bytes, code_page, "?",
                         CODEPAGE_NO_BEST_FIT))
    return false;
  text.take(bytes);
  return true;
}

void unescape_value(String& text, int code_page) {
  if (text.is_empty()) return;
  if (usable_code_page(code_page) && unescape_through_code_page(text, code_page)) return;
  xml_unescape(text, 0);
}

}  // namespace

bool XML_Document::go_root() {
  current = &root;
  return true;
}

void XML_Document::go_up() { current = current ? current->parent : nullptr; }

bool XML_Document::remove(const char* child_name) {
  return (current ? current : &root)->remove_child(child_name);
}

bool XML_Document::enter(const char* child_name) {
  XML_Element* here = current ? current : &root;
  XML_Element* child = here->find_child(child_name);
  if (!child) {
    if (!writing) return false;
    child = here->add_child(child_name);
    child->text.assign("\r\n", 2);
  }
  current = child;
  return true;
}

void XML_Document::clear() {
  if (current) current->children.clear();
}

bool XML_Document::exchange(const char* value_name, Var& value) {
  value.convert(VAR_STRING);
  XML_Element* here = current ? current : &root;
  XML_Element* child = here->find_child(value_name);
  if (!child) {
    if (!writing) return false;
    child = here->add_child(value_name);
  }
  if (writing) {
    child->text = value.text();
    escape_value(child->text, code_page);
  } else {
    String& text = value.as_string_buffer();
    text = child->text;
    unescape_value(text, code_page);
  }
  return true;
}
