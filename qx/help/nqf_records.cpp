// Topic copies and anchors, table keys, width specifications.
#include "qx/help/nqf_records.h"

#include <cstdlib>

// Folds text into lower-case table keys, copies topics, and reads width specifications.
// anchor_find does no folding itself, so a lookup must pass the name already in the form
// anchor_add stored. NQFWidth::parse walks one pointer through the semicolon-separated items, and
// read_integer moves that pointer only when it finds a number.
String nqf_key_lower(const String& text) {
  String key(text);
  key.to_lower_ascii();
  return key;
}

String nqf_key_lower(const char* text) {
  String key(text ? text : "");
  key.to_lower_ascii();
  return key;
}

// ---- NQFTopic ----

NQFTopic::NQFTopic(const NQFTopic& other) { *this = other; }

NQFTopic& NQFTopic::operator=(const NQFTopic& other) {
  // Without this check, assigning a topic to itself would empty its own rendition below.
  if (this == &other) return *this;
  first_page = other.first_page;
  jy = other.jy;
  suppress = other.suppress;
  noprint = other.noprint;
  ofptoc = other.ofptoc;
  code = other.code;
  rendition.clear();
  bgcolor = other.bgcolor;
  links = other.links;
  title = other.title;
  anchors = other.anchors;
  page_breaks = other.page_breaks;
  properties = other.properties;
  print_value = other.print_value;
  return *this;
}

void NQFTopic::anchor_add(const char* prefix, const String& text, int32_t y) {
  String name(prefix ? prefix : "");
  name.append(text);
  // Folding after the join lowers the prefix too: "K" and "Setup" store "ksetup".
  name.to_lower_ascii();
  anchors.init_capacity(nqf_topic_anchor_buckets);
  anchors.set(name, y);
}

int32_t* NQFTopic::anchor_find(const String& name) { return anchors.value_find(name); }

// ---- NQFWidth ----

namespace {

// Skips blanks, tabs and line breaks.
const char* skip_blanks(const char* p) {
  while (*p == ' ' || *p == '\t' || *p == '\r' || *p == '\n') ++p;
  return p;
}

// An optionally signed decimal integer; false (p unchanged) without a digit.
// The value saturates instead of overflowing.
bool read_integer(const char*& p, int32_t& out) {
  const char* q = p;
  bool negative = false;
  if (*q == '-' || *q == '+') negative = *q++ == '-';
  if (*q < '0' || *q > '9') return false;
  long long v = 0;
  while (*q >= '0' && *q <= '9') {
    // Testing before each multiplication keeps v within long long; further digits are consumed but
    // ignored.
    if (v < INT_MAX) v = v * 10 + (*q - '0');
    ++q;
  }
  if (v > INT_MAX) v = INT_MAX;
  out = static_cast<int32_t>(negative ? -v : v);
  p = q;
  return true;
}

int32_t percent_clamp(int32_t v) { return v < 0 ? 0 : v > 100 ? 100 : v; }

}  // namespace

void NQFWidth::parse(const char* text) {
  if (!text) return;
  const char* p = text;
  for (;;) {
    p = skip_blanks(p);
    int32_t first = 0;
    if (!read_integer(p, first)) return;
    if (first < 0) {
      // Saturation keeps first at -INT_MAX or above, so the negation cannot overflow; "-500" sets
      // max_units to 500 and leaves min_units alone.
      max_units = -first;
    } else if (*p == '-') {
      ++p;
      int32_t second = 0;
      bool has_second = read_integer(p, second);
      if (*p == '%') {
        ++p;
        min_percent = percent_clamp(first);
        // An open range such as "20-%" sets only the minimum and keeps the earlier maximum.
        if (has_second) max_percent = percent_clamp(second);
      } else if (*p == 'c') {
        ++p;
        min_chars = first;
        if (has_second) max_chars = second;
      } else {
        min_units = first;
        if (has_second) max_units = second;
      }
    } else if (*p == '%') {
      ++p;
      min_percent = max_percent = percent_clamp(first);
    } else if (*p == 'c') {
      ++p;
      min_chars = max_chars = first;
    } else {
      min_units = max_units = first;
    }
    p = skip_blanks(p);
    // Blanks inside an item end the reading: "10 %" sets both unit limits to 10, then stops here
    // at the '%'.
    if (*p != ';') return;
    ++p;
  }
}
