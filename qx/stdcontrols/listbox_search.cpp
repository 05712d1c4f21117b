// ListboxControl: finding entries by value, data text, text, prefix,
// contained text and number (listbox.h). Each answers the first match in
// list order, -1 when none.
#include <climits>
#include <cstring>

#include "qx/core/codepage.h"
#include "qx/core/cstr.h"
#include "qx/stdcontrols/listbox.h"

namespace {

// Scans the entries from the first to the last and compares one property of each with what was
// asked for. The narrow searches look at the narrow text or data alone, while the two wide ones
// prefer an entry's wide text and fall back to its narrow text. Case is handled differently from
// search to search: list flags decide it for whole texts and data, prefixes must match exactly,
// and contained text ignores ASCII case. The file-local helpers do the comparing and work on
// lengths, not terminators.
bool equals_ascii_nocase(const String& a, const char* b, int b_length) {
  if (a.length != b_length) return false;
  for (int i = 0; i < b_length; ++i) {
    char x = a.data[i], y = b[i];
    if (x >= 'A' && x <= 'Z') x = static_cast<char>(x + 32);
    if (y >= 'A' && y <= 'Z') y = static_cast<char>(y + 32);
    if (x != y) return false;
  }
  return true;
}

bool equals_exact(const String& a, const char* b, int b_length) {
  // The zero length is tested first so that memcmp is not handed the data pointer of an empty
  // string.
  return a.length == b_length && (b_length == 0 || std::memcmp(a.data, b, static_cast<size_t>(b_length)) == 0);
}

char lower_ascii(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c + 32) : c; }

// The text contains the needle, ASCII case ignored.
bool contains_nocase(const String& text, const char* needle, int n) {
  // An empty needle is contained in every text, so find_containing("") answers the first entry.
  if (n == 0) return true;
  for (int i = 0; i + n <= text.length; ++i) {
    int k = 0;
    while (k < n && lower_ascii(text.data[i + k]) == lower_ascii(needle[k])) ++k;
    if (k == n) return true;
  }
  return false;
}

// The first whole number in the text; false when it has none.
bool first_number(const String& text, int64_t& out) {
  for (int i = 0; i < text.length; ++i) {
    char c = text.data[i];
    // A minus counts only directly before a digit: "a-12" gives -12 and "- 12" gives 12. In
    // "10-20" the scan stops at 10 and never reaches the minus.
    bool minus = c == '-' && i + 1 < text.length && text.data[i + 1] >= '0' && text.data[i + 1] <= '9';
    if (!(c >= '0' && c <= '9') && !minus) continue;
    int j = minus ? i + 1 : i;
    int64_t v = 0;
    while (j < text.length && text.data[j] >= '0' && text.data[j] <= '9') v = v * 10 + (text.data[j++] - '0');
    out = minus ? -v : v;
    return true;
  }
  return false;
}

}  // namespace

int ListboxControl::find_value(int32_t value) {
  for (int i = 0; i < entries.count; ++i)
    if (entries.get(i)->value == value) return i;
  return -1;
}

int ListboxControl::find_data(const char* data) {
  // Empty data is refused rather than matched, so entries without data are not found by it.
  if (!data || !*data) return -1;
  int n = static_cast<int>(std::strlen(data));
  bool exact = (list_flags & list_data_case_sensitive) != 0;
  for (int i = 0; i < entries.count; ++i) {
    const String& d = entries.get(i)->data;
    if (exact ? equals_exact(d, data, n) : equals_ascii_nocase(d, data, n)) return i;
  }
  return -1;
}

int ListboxControl::find_text(const char* text, int excluded) {
  // Unlike in find_data, null or empty text is a valid search and finds the first entry whose
  // narrow text is empty.
  if (!text) text = "";
  int n = static_cast<int>(std::strlen(text));
  bool exact = (list_flags & list_text_case_sensitive) != 0;
  for (int i = 0; i < entries.count; ++i) {
    // Lets a caller look for a duplicate of an entry's text without finding the entry itself.
    if (i == excluded) continue;
    const String& t = entries.get(i)->text;
    if (exact ? equals_exact(t, text, n) : equals_ascii_nocase(t, text, n)) return i;
  }
  return -1;
}

int ListboxControl::find_text_w(const wchar_t* text, int excluded) {
  String wanted;
  wanted.assign_w(text ? text : L"");
  bool exact = (list_flags & list_text_case_sensitive) != 0;
  for (int i = 0; i < entries.count; ++i) {
    if (i == excluded) continue;
    ListboxEntry* e = entries.get(i);
    // Declared outside the branch because t may point to it until the comparison below is done.
    String converted;
    const String* t = &e->text_w;
    if (e->text_w.is_empty()) {
      converted = e->text;
      // Narrow text is always read as code page 1252 here, whereas find_prefix_w uses the list's
      // own code page.
      converted.to_wide(1252);
      t = &converted;
    }
    if (exact ? t->equals_w(wanted) : t->compare_w_nocase(wanted) == 0) return i;
  }
  return -1;
}

// Case-sensitive whatever the list flags say. An empty prefix fits the first entry.
int ListboxControl::find_prefix(const char* text) {
  if (!text) return -1;
  int n = static_cast<int>(std::strlen(text));
  for (int i = 0; i < entries.count; ++i) {
    const String& t = entries.get(i)->text;
    if (t.length >= n && std::memcmp(t.data ? t.data : "", text, static_cast<size_t>(n)) == 0) return i;
  }
  return -1;
}

int ListboxControl::find_prefix_w(const wchar_t* text) {
  if (!text) return -1;
  String wanted;
  wanted.assign_w(text);
  String narrow = wanted;
  // The prefix is converted once, for entries with narrow text. Characters the code page lacks
  // become "?" instead of a similar-looking letter.
  narrow.to_multibyte(code_page_get(), "?", CODEPAGE_NO_BEST_FIT);
  int n = wanted.length_w();
  for (int i = 0; i < entries.count; ++i) {
    ListboxEntry* e = entries.get(i);
    if (!e->text_w.is_empty()) {
      // The length is checked before comparing, so wmemcmp does not read past a shorter text.
      if (e->text_w.length_w() >= n && std::wmemcmp(e->text_w.c_str_w(), wanted.c_str_w(), static_cast<size_t>(n)) == 0)
        return i;
    } else if (e->text.length >= narrow.length &&
               std::memcmp(e->text.c_str(), narrow.c_str(), static_cast<size_t>(narrow.length)) == 0) {
      return i;
    }
  }
  return -1;
}

int ListboxControl::find_containing(const char* text) {
  if (!text) return -1;
  int n = static_cast<int>(std::strlen(text));
  for (int i = 0; i < entries.count; ++i)
    if (contains_nocase(entries.get(i)->text, text, n)) return i;
  return -1;
}

int ListboxControl::find_number(int64_t number) {
  for (int i = 0; i < entries.count; ++i) {
    int64_t v = 0;
    // Just the first number of each text counts: 7 finds "Room 7", but neither "Room 17" nor "2 of
    // 7".
    if (first_number(entries.get(i)->text, v) && v == number) return i;
  }
  return -1;
}

int32_t ListboxControl::value_by_text(const char* text) {
  int i = find_text(text);
  // INT_MIN stands for not found, so an entry that has this value cannot be told from a missing
  // one.
  return i >= 0 ? entries.get(i)->value : INT_MIN;
}
