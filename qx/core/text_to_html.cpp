// Plain text to HTML: encoding, kept spaces, links and wrappers.
#include <cstring>

#include "qx/core/html_entities.h"
#include "qx/core/html_text.h"
#include "qx/core/url.h"
#include "qx/core/mail_address.h"

namespace {

constexpr int LINK_LIMIT = 100;

bool is_break(char c) { return c == '\r' || c == '\n'; }

// CR LF or LF CR is one break, while two equal characters are two, so CR LF LF gives two br tags.
// The CR LF written after each tag lets keep_spaces still recognise the start of the next line.
void line_breaks_to_br(String& text) {
  String r;
  r.reserve_empty(text.length + text.length / 8 + 4);
  for (int i = 0; i < text.length; i++) {
    char c = text.data[i];
    if (is_break(c)) {
      if (i + 1 < text.length && is_break(text.data[i + 1]) && text.data[i + 1] != c) i++;
      r.append("<br>\r\n", 6);
    } else {
      r.append(&c, 1);
    }
  }
  if (r.length == 0) text.clear();
  else text.take(r);
}

// Leading spaces of every line, then all but the last space of every run.
void keep_spaces(String& text) {
  // Line starts are judged on the source text, not on the result. At a line start the whole run
  // becomes entities; elsewhere its last space stays plain, so the line can still wrap there.
  // Three spaces between two words become two entities and one space, and a single space is
  // unchanged.
  String r;
  r.reserve_empty(text.length + 16);
  const char* p = text.data;
  int n = text.length;
  for (int i = 0; i < n;) {
    bool line_start = i == 0 || is_break(p[i - 1]);
    if (p[i] != ' ') {
      r.append(p + i, 1);
      i++;
      continue;
    }
    int j = i;
    while (j < n && p[j] == ' ') j++;
    int run = j - i;
    if (line_start) {
      for (int k = 0; k < run; k++) r.append("&nbsp;", 6);
    } else {
      for (int k = 0; k + 1 < run; k++) r.append("&nbsp;", 6);
      r.append(" ", 1);
    }
    i = j;
  }
  if (r.length == 0) text.clear();
  else text.take(r);
}

struct Span {
  int start, end;  // [start, end)
};

// Turns each URL into a link in place and records where the finished link lies, so the mail pass
// can leave it alone. Returns the number of links made, which counts towards the limit of the mail
// pass too.
int link_urls(String& text, unsigned flags, Span* spans, int& span_count, int capacity) {
  int links = 0;
  int pos = 0;
  String url;
  const char* target = (flags & TEXT_HTML_NEW_WINDOW) ? " target=\"_blank\"" : "";
  while (find_next_url(text, &pos, &url, URL_END_AT_ENTITY)) {
    if ((flags & TEXT_HTML_LINK_LIMIT) && links > LINK_LIMIT) break;
    // A final full stop is taken as the end of the sentence and stays outside the link, unless the
    // URL has a query. Entities left by keep_spaces are then cut off the end as well.
    if (!url.contains_char('?') && url.length > 0 && url.data[url.length - 1] == '.')
      url.length_set(url.length - 1);
    while (url.length >= 6 && url.ends_with("&nbsp;", 6)) url.length_set(url.length - 6);
    // Nothing is left to link, so step on by one character; otherwise the scan would not advance.
    if (url.is_empty()) {
      pos++;
      continue;
    }
    String open = String::from_format("<a href=\"%s\"%s>", url.c_str(), target);
    // The closing tag goes in first, while pos + url.length is still the end of the URL; inserting
    // the opening tag first would move it.
    text.replace(pos + url.length, 0, "</a>", 4);
    text.replace(pos, 0, open.data, open.length);
    // The span covers both tags. A 10-character URL without a target has a 21-character opening
    // tag, so end is pos + 35. Resuming there keeps the URL in the href and in the link text from
    // being found again.
    int end = pos + open.length + url.length + 4;
    if (span_count < capacity) spans[span_count++] = {pos, end};
    links++;
    pos = end;
  }
  return links;
}

void link_mail_addresses(String& text, unsigned flags, Span* spans, int span_count,
                         int links) {
  int pos = 0, start, last;
  while (pos < text.length) {
    start = pos;
    if (!find_email_address(text.data, text.length, start, last, EMAIL_FIND_QUERY, nullptr)) break;
    if ((flags & TEXT_HTML_LINK_LIMIT) && links > LINK_LIMIT) break;
    // last is the index of the final character of the address, so end is one past it, matching the
    // half-open spans. Two ranges that merely touch do not overlap.
    int end = last + 1;
    bool inside_link = false;
    for (int k = 0; k < span_count; k++)
      if (start < spans[k].end && end > spans[k].start) inside_link = true;
    String address = text.substr(start, end - start);
    if (inside_link || !is_email_address_with_name(address.c_str())) {
      pos = end;
      continue;
    }
    String open = String::from_format("<a href=\"mailto:%s\">", address.c_str());
    text.replace(end, 0, "</a>", 4);
    text.replace(start, 0, open.data, open.length);
    links++;
    // The text grew by both tags: for a 7-character address 25 + 4 = 29. Recorded spans behind the
    // address must move by the same amount, or later overlap tests would compare against old
    // positions.
    pos = end + open.length + 4;
    // Links of step 4 after this point moved right.
    for (int k = 0; k < span_count; k++)
      if (spans[k].start >= end) {
        spans[k].start += open.length + 4;
        spans[k].end += open.length + 4;
      }
  }
}

// Each call encloses everything wrapped so far, so text_to_html works from the innermost element
// outwards.
void wrap(String& text, const String& head, const char* tail) {
  text.replace(0, 0, head.data, head.length);
  text.append(tail);
}

void style_attribute(String& head, const String& style) {
  if (style.is_empty()) return;
  head.append(" style='");
  head.append(style);
  head.append("'");
}

}  // namespace

// Encodes first, then links, then wraps, all in place. Empty text still gets the wrappers, and a
// null style_text counts as an empty style.
void text_to_html(String& text, unsigned flags, const char* style_text) {
  // Inside a pre element line breaks show as they are, so neither encoding path turns them into
  // tags.
  const bool pre = (flags & (TEXT_HTML_PRE | TEXT_HTML_PRE_WRAP)) != 0;
  if (flags & TEXT_HTML_UTF16) {
    String encoded;
    html_encode_w(encoded, reinterpret_cast<const wchar_t*>(text.data), text.length / 2,
                  is_html_safe_keep_quotes);
    text.take(encoded);
    if (text.length == 0) text.clear();
    // Marks the text as encoded so that the 8-bit step below does not encode it again, which would
    // turn an ampersand entity into visible text.
    flags |= TEXT_HTML_ENCODED;
    if (!pre) line_breaks_to_br(text);
  }
  if (!(flags & TEXT_HTML_ENCODED))
    text.html_encode(HTML_ENCODE_DOUBLE_SPACES | (pre ? 0 : HTML_ENCODE_LINE_BREAKS), 0);
  keep_spaces(text);

  // Link spans of URLs, so that addresses inside them are left alone.
  constexpr int SPAN_CAPACITY = 4096;
  Span* spans = new Span[SPAN_CAPACITY];
  int span_count = 0, links = 0;
  // URLs must be linked before mail addresses, since the mail pass needs their spans.
  if (!(flags & TEXT_HTML_NO_URL_LINKS)) links = link_urls(text, flags, spans, span_count, SPAN_CAPACITY);
  if (!(flags & TEXT_HTML_NO_MAIL_LINKS)) link_mail_addresses(text, flags, spans, span_count, links);
  delete[] spans;

  String style(style_text ? style_text : "");
  if (style.length == 0) style.clear();
  if (flags & TEXT_HTML_DIV) {
    String head("<div");
    style_attribute(head, style);
    head.append(">\r\n");
    wrap(text, head, "\r\n</div>");
  }
  if (flags & TEXT_HTML_PRE) {
    String head("<pre");
    style_attribute(head, style);
    head.append(">\r\n");
    wrap(text, head, "\r\n</pre>");
    // The caller's style is now used up; the next enclosing element only gets its margin removed.
    style.assign("margin: 0");
  }
  if (flags & TEXT_HTML_PRE_WRAP) {
    String s(style);
    append_css_declaration(s, "white-space: pre-wrap");
    String head("<pre style='");
    head.append(s);
    head.append("'>\r\n");
    wrap(text, head, "\r\n</pre>");
    style.assign("margin: 0");
  }
  if (flags & TEXT_HTML_MONOSPACED) {
    // The font names contain single quotes, so this style attribute is put in double quotes,
    // unlike the others.
    String s("font-family: Consolas, 'Lucida Console', 'Courier New', Courier, monospace");
    append_css_declaration(s, style.c_str());
    String head("<div style=\"");
    head.append(s);
    head.append("\">\r\n");
    wrap(text, head, "\r\n</div>");
    if (!(flags & TEXT_HTML_BODY_STYLE)) style.assign("margin: 0");
  }
  if (!(flags & TEXT_HTML_NO_BODY)) {
    String s(style);
    if (flags & TEXT_HTML_BODY_STYLE) append_css_declaration(s, "margin: .2em .4em");
    String head("<body");
    if (!s.is_empty()) {
      // The attribute text below adds no quotes of its own; they have to be part of s by then.
      quote_attribute_value(s);
      head.append(" style=");
      head.append(s);
    }
    head.append(">\r\n");
    wrap(text, head, "\r\n</body>");
  }
  if (!(flags & TEXT_HTML_NO_HTML)) wrap(text, String("<html>\r\n"), "\r\n</html>");
}
