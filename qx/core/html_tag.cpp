// Scanning HTML tag by tag and finding the declared character set.
#include <cstring>

#include "qx/core/chars.h"
#include "qx/core/codec_detail.h"
#include "qx/core/cstr.h"
#include "qx/core/html_text.h"

namespace {

// The terminating zero is not a blank, so every scan that skips blanks stops at the end of the
// text by itself.
bool is_tag_blank(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }

void skip_blanks(const char*& p) {
  while (is_tag_blank(*p)) p++;
}

}  // namespace

// Takes zero-terminated text and resets name, attributes and self_closing first, so one object can
// serve for tag after tag. It does not touch start, which find_next_html_tag sets after the call.
void HTML_Tag::parse(const char* text) {
  name.clear();
  attributes.clear(21);
  self_closing = false;
  const char* p = text ? text : "";
  skip_blanks(p);
  // A comment is stored whole, with its case and blanks kept, and is not searched for attributes.
  if (std::strncmp(p, "!--", 3) == 0) {
    name.assign(p);
    return;
  }
  for (; *p && !is_tag_blank(*p) && *p != '>'; p++) {
    // A slash closes the tag only as the very last character: "br/" gives the name "br" and
    // self_closing, while "/head" keeps its slash as part of the name.
    if (*p == '/' && p[1] == 0) {
      self_closing = true;
      return;
    }
    name += static_cast<char>(to_lower_ascii_char(static_cast<unsigned char>(*p)));
  }
  if (!*p) return;
  for (;;) {
    skip_blanks(p);
    String key, value;
    bool ends = false;
    for (; *p && !is_tag_blank(*p) && *p != '=' && *p != '>'; p++) {
      if (*p == '/' && p[1] == 0) {
        ends = true;
        break;
      }
      key += static_cast<char>(to_lower_ascii_char(static_cast<unsigned char>(*p)));
    }
    // No name was read: the scan is at the end, at a '>', at a '=' without a name, or at the lone
    // slash of "br /". Only the last of these sets self_closing.
    if (key.is_empty()) {
      if (ends) self_closing = true;
      return;
    }
    if (ends) {  // "<input disabled/>"
      attributes.set(key, value);
      self_closing = true;
      return;
    }
    skip_blanks(p);
    if (*p == '=') {
      p++;
      skip_blanks(p);
      // Inside quotes a doubled quote stands for one, so "a""b" yields a"b. An empty value still
      // ends correctly, because its second quote is not followed by a third. Without a closing
      // quote the value runs to the end of the text.
      if (*p == '\'' || *p == '"') {
        char q = *p++;
        for (; *p; p++) {
          if (*p == q) {
            if (p[1] == q) {
              value += q;
              p++;
              continue;
            }
            p++;
            break;
          }
          value += *p;
        }
      } else {
        // Slashes within an unquoted value belong to it, as in href=/a/b. Only a final slash is
        // left for the self-closing check below.
        for (; *p && !is_tag_blank(*p); p++) {
          if (*p == '/' && p[1] == 0) break;
          value += *p;
        }
      }
    }
    // An attribute without '=' is stored with an empty value, which lets attribute_get tell it
    // from an absent one.
    attributes.set(key, value);
    if (!*p || *p == '>') return;
    if (*p == '/') {
      self_closing = true;
      return;
    }
  }
}

String* HTML_Tag::attribute_get(const char* attribute) {
  String key(attribute ? attribute : "");
  // The table compares keys as stored, and parse stores them in lower case.
  key.to_lower_ascii();
  return attributes.value_find(key);
}

// Each call takes one step. For "ab<b>c" from 0 the first call gives before "ab", tag "b", index 2
// and pos 5; the second gives before "c", index -1 and pos 6; the third returns false.
bool html_tag_span(const String& text, int& pos, String& before, String& tag, int* lt_pos) {
  if (lt_pos) *lt_pos = -1;
  if (pos < 0) pos = 0;
  if (pos >= text.length) return false;
  const char* p = text.data;
  int n = text.length;
  int lt = pos;
  while (lt < n && p[lt] != '<') lt++;
  before.assign(p + pos, lt - pos);
  if (lt == pos) before.clear();
  // Text after the last tag still counts as a result, so true is returned and the caller must tell
  // from the -1 that no tag came with it.
  if (lt == n) {
    pos = n;
    return true;
  }
  if (lt_pos) *lt_pos = lt;
  int body = lt + 1, end;
  if (n - body >= 3 && std::strncmp(p + body, "!--", 3) == 0) {
    // The search starts behind the opening "!--", so its dashes cannot serve as part of the
    // closing "-->". The bound k + 2 < n keeps the comparison inside the text, and an unclosed
    // comment reaches to the end.
    int k = body + 3;
    while (k + 2 < n && std::strncmp(p + k, "-->", 3) != 0) k++;
    end = k + 2 < n ? k + 3 : n;
    // The tag text keeps "--" but not the '>'.
    tag.assign(p + body, end - body - (end - body > 0 && p[end - 1] == '>' ? 1 : 0));
  } else {
    int k = body;
    while (k < n && p[k] != '>') k++;
    end = k < n ? k + 1 : n;
    tag.assign(p + body, k - body);
  }
  if (tag.length == 0) tag.clear();
  pos = end;
  return true;
}

bool find_next_html_tag(const String& text, int& pos, String& before, HTML_Tag& tag) {
  String tag_text;
  int lt = -1;
  if (!html_tag_span(text, pos, before, tag_text, &lt)) return false;
  // Parsing empty text wipes the previous tag's name and attributes, so the caller does not meet
  // them again beside the trailing text.
  if (lt < 0) tag_text.clear();
  tag.parse(tag_text.c_str());
  tag.start = lt;
  return true;
}

String find_meta_charset(const String& html) {
  HTML_Tag tag;
  String before;
  int pos = 0;
  while (find_next_html_tag(html, pos, before, tag)) {
    // A negative start means the text has no more tags. The other two names mark the end of the
    // head, past which a meta tag is not considered.
    if (tag.start < 0 || tag.name.equals("/head") || tag.name.equals("body")) break;
    if (!tag.name.equals("meta")) continue;
    String* equiv = tag.attribute_get("http-equiv");
    String* content = tag.attribute_get("content");
    if (!equiv || !content || !cstr_starts_with_nocase(equiv->c_str(), "content-type")) continue;
    const char* p = content->c_str();
    // The part before the first ';' is skipped. In "text/html; charset=utf-8" the piece is "
    // charset=utf-8", which splits at '=' and is trimmed to the key "charset" and the value
    // "utf-8".
    const char* part = std::strchr(p, ';');
    while (part) {
      const char* next = std::strchr(part + 1, ';');
      int len = next ? static_cast<int>(next - part - 1) : static_cast<int>(std::strlen(part + 1));
      String piece;
      piece.assign(part + 1, len);
      if (len == 0) piece.clear();
      const char* eq = std::strchr(piece.c_str(), '=');
      if (eq) {
        String key, value(eq + 1);
        key.assign(piece.c_str(), static_cast<int>(eq - piece.c_str()));
        codec_detail::trim_bytes(key, " \t\r\n");
        if (key.equals_nocase("charset")) {
          codec_detail::trim_bytes(value, " \t\r\n");
          for (char q : {'"', '\''})
            if (value.length >= 2 && value.data[0] == q && value.data[value.length - 1] == q)
              value.keep_range(1, value.length - 2);
          // The first charset found ends the search, even when its value is empty.
          return value;
        }
      }
      part = next;
    }
  }
  return String();
}

void quote_attribute_value(String& value) {
  value.enclose(value.contains_char('"') ? '\'' : '"');
}

void append_css_declaration(String& style, const char* declaration) {
  if (!declaration || !*declaration) return;
  // Trailing blanks are cut before the last character is tested, so "a: b; " does not get a second
  // semicolon. "a: b " plus "c: d" becomes "a: b; c: d", and a style of blanks alone is emptied
  // and gets no separator.
  int n = style.length;
  while (n > 0 && (style.data[n - 1] == ' ' || style.data[n - 1] == '\t' ||
                   style.data[n - 1] == '\r' || style.data[n - 1] == '\n'))
    n--;
  if (n == 0) style.clear();
  else if (n != style.length) style.length_set(n);
  if (!style.is_empty()) {
    if (style.data[style.length - 1] != ';') style.append(";", 1);
    style.append(" ", 1);
  }
  style.append(declaration);
}
