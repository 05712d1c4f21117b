// Whole-text line commands (sort, reverse, shuffle, indent, de-duplicate,
// delete a line) and joining and splitting lists of Strings.
#include <cstring>

#include "qx/containers/deque.h"
#include "qx/containers/hashtable.h"
#include "qx/core/chars.h"
#include "qx/core/string.h"
#include "qx/core/string_scan_detail.h"
#include "qx/core/string_stream.h"
#include "qx/core/text_lists.h"

using namespace text_search_detail;

namespace {

// Split flags: line breaks end pieces, which keep their break; 0x3 adds
// keeping empty pieces and ending the text at a zero.
constexpr int LINES = 0x24;
// Reverse and shuffle split with this, sort and indent with LINES, so only the first two ask for
// empty pieces.
constexpr int LINES_ALL = 0x27;

// Units taken by the break at i: 2 for CR LF, 1 for a lone LF, 0 for other characters. Needs i <
// t.n, because the character is read before any check.
template <class C>
int break_length(const TextView<C>& t, int i) {
  int c = t.code(i);
  if (!is_line_break_char(c)) return 0;
  return i + 1 < t.n && is_break_partner(c, t.code(i + 1)) ? 2 : 1;
}

template <class C>
void split_lines(const String& s, Deque<String>& lines, int flags) {
  if (sizeof(C) == 1)
    s.split(lines, "", flags);
  else
    s.split_w(lines, L"", flags);
}

template <class C>
int sort_lines_in(String& s, bool descending) {
  Deque<String> lines;
  split_lines<C>(s, lines, LINES);
  // With fewer than two lines there is nothing to order, and the text is left untouched.
  if (lines.count < 2) return lines.count;
  if (sizeof(C) == 1)
    sort_strings(lines, descending);
  else
    sort_strings_w(lines, descending);
  // The pieces still carry their own breaks, so the join adds none.
  s.join_terminated(lines, "");
  return lines.count;
}

template <class C>
String reversed_lines_in(const String& s, int* count) {
  Deque<String> lines;
  split_lines<C>(s, lines, LINES_ALL);
  String out;
  out.join_terminated_reverse(lines, "");
  // reversed_lines passes null because it needs only the text; the in-place variant asks for the
  // count.
  if (count) *count = lines.count;
  return out;
}

template <class C>
int shuffle_in(String& s) {
  Deque<String> lines;
  split_lines<C>(s, lines, LINES_ALL);
  s.clear();
  lines.shuffle();
  s.join_terminated(lines, "");
  return lines.count;
}

// Positive n puts n copies of c before each line; negative n strips up to -n leading blanks and
// ignores c. Returns the units added or removed over all lines: three lines with n = 2 give 6, and
// a line with two blanks under n = -4 adds 2 to the sum.
template <class C>
int indent_in(String& s, int n, C c) {
  if (n == 0) return 0;
  Deque<String> lines;
  split_lines<C>(s, lines, LINES);
  int changed = 0;
  for (String& line : lines) {
    if (n > 0) {
      String prefix;
      for (int k = 0; k < n; ++k) prefix.append(reinterpret_cast<const char*>(&c), sizeof(C));
      line.replace(0, 0, prefix.data, prefix.length);
      changed += n;
    } else {
      TextView<C> t(line);
      int k = 0;
      while (k < -n && k < t.n && is_blank(t.code(k))) ++k;
      // k counts units but replace works in bytes, so three UTF-16 blanks are 6 bytes.
      if (k > 0) line.replace(0, k * static_cast<int>(sizeof(C)), nullptr, 0);
      changed += k;
    }
  }
  if (changed) s.join_terminated(lines, "");
  return changed;
}

// Copies the first occurrence of each line to out and drops the later ones. Lines are compared
// without their breaks, so the same words ended by CR LF and by LF are duplicates. Empty lines
// never reach the table and are all kept.
template <class C>
int remove_duplicates_in(String& s) {
  TextView<C> t(s);
  const int per_bucket = sizeof(C) == 1 ? 16 : 32;
  HashTable<char, String> seen;
  // The table hint grows with the text: 1600 bytes of char text give (100 + 1) * 1.25, cut to 126.
  seen.clear(static_cast<int>((s.length / per_bucket + 1) * 1.25));
  String out, key;
  int removed = 0;
  const int unit = static_cast<int>(sizeof(C));
  for (int pos = 0; pos < t.n;) {
    int e = pos;
    while (e < t.n && !is_line_break_char(t.code(e))) ++e;
    int next = e < t.n ? e + break_length(t, e) : e;
    bool keep = true;
    if (e > pos) {
      key.assign(reinterpret_cast<const char*>(t.p + pos), (e - pos) * unit);
      keep = seen.set(key, 0);
    }
    if (keep)
      out.append(reinterpret_cast<const char*>(t.p + pos), (next - pos) * unit);
    else
      ++removed;
    pos = next;
  }
  // Without a duplicate, out equals the text and is simply discarded.
  if (removed) s.take(out);
  return removed;
}

// Removes the line holding pos together with its break and moves pos to where that line began. An
// out-of-range pos returns false and stays as it was.
template <class C>
bool delete_line_in(String& s, int& pos) {
  TextView<C> t(s);
  if (pos < 0 || pos >= t.n) return false;
  int p = pos;
  // On the second character of a two-character break: that break's line.
  if (p > 0 && is_line_break_char(t.code(p)) && is_break_partner(t.code(p - 1), t.code(p)) &&
      (p < 2 || !is_line_break_char(t.code(p - 2))))
    --p;
  // Only characters before p are tested, so a p on a break belongs to the line which that break
  // ends. In "ab\ncd" with pos 2, start is 0 and e becomes 3, leaving "cd".
  int start = p;
  while (start > 0 && !is_line_break_char(t.code(start - 1))) --start;
  int e = p;
  while (e < t.n && !is_line_break_char(t.code(e))) ++e;
  if (e < t.n) e += break_length(t, e);
  const int unit = static_cast<int>(sizeof(C));
  s.replace(start * unit, (e - start) * unit, nullptr, 0);
  pos = start;
  return true;
}

// Adds zero-terminated strings to list until an empty one or the end of the text, without clearing
// list first. "a\0bc\0\0" adds "a" and "bc" and returns 2; the last string may also end at the end
// of the text.
template <class C>
int split_multi_in(const String& s, Collection<String>& list) {
  TextView<C> t(s);
  int n = 0;
  for (int i = 0; i < t.n;) {
    int e = i;
    while (e < t.n && t.code(e) != 0) ++e;
    if (e == i) break;
    String piece;
    piece.assign(reinterpret_cast<const char*>(t.p + i), (e - i) * static_cast<int>(sizeof(C)));
    list.add(piece);
    ++n;
    i = e + 1;
  }
  return n;
}

// Writes each element followed by the terminator, the last one included, so this is not a
// separator. The result is collected in a stream and replaces the old text of target at the end; a
// null terminator adds nothing.
void join_in(String& target, Collection<String>& list, const char* terminator, bool reverse) {
  StringStream out;
  int tlen = terminator ? static_cast<int>(std::strlen(terminator)) : 0;
  CollectionPosition p;
  String* e = reverse ? list.iterate_last(&p) : list.iterate_first(&p);
  while (e) {
    out.write(e->data, e->length);
    out.write(terminator, tlen);
    e = reverse ? list.iterate_prev(&p) : list.iterate_next(&p);
  }
  out.text.length_set(out.cursor);  // the stream may hold spare bytes
  if (out.text.length == 0) out.text.clear();
  target.take(out.text);
}

}  // namespace

int String::sort_lines(bool descending) { return sort_lines_in<char>(*this, descending); }
int String::sort_lines_w(bool descending) { return sort_lines_in<wchar_t>(*this, descending); }
String String::reversed_lines() const { return reversed_lines_in<char>(*this, nullptr); }
String String::reversed_lines_w() const { return reversed_lines_in<wchar_t>(*this, nullptr); }

namespace {

template <class C>
int reverse_lines_in_place(String& s) {
  int n = 0;
  String out = reversed_lines_in<C>(s, &n);
  s.take(out);
  return n;
}

}  // namespace

int String::reverse_lines() { return reverse_lines_in_place<char>(*this); }

int String::reverse_lines_w() { return reverse_lines_in_place<wchar_t>(*this); }

// The byte order mark is taken off first, so that it cannot travel with the first line, and its
// kind picks the path: 2 and 3 shuffle as UTF-16, everything else as bytes.
int String::shuffle_lines() {
  static const char utf16_le[] = "\xFF\xFE", utf16_be[] = "\xFE\xFF", utf8[] = "\xEF\xBB\xBF";
  int bom = strip_bom();
  int n;
  if (bom == 2 || bom == 3) {
    // The wide scan reads units in native order, so this kind is swapped before the shuffle and
    // back after it.
    if (bom == 3) swap_byte_pairs();
    n = shuffle_lines_w();
    if (bom == 3) swap_byte_pairs();
    // Comes after the second swap, which would otherwise reverse the mark as well.
    replace(0, 0, bom == 2 ? utf16_le : utf16_be, 2);
    return n;
  }
  n = shuffle_in<char>(*this);
  if (bom == 4) replace(0, 0, utf8, 3);
  return n;
}

// Unlike shuffle_lines, this does not look for a mark.
int String::shuffle_lines_w() { return shuffle_in<wchar_t>(*this); }
int String::indent_lines(int n, char c) { return indent_in<char>(*this, n, c); }
int String::indent_lines_w(int n, wchar_t c) { return indent_in<wchar_t>(*this, n, c); }
int String::remove_duplicate_lines() { return remove_duplicates_in<char>(*this); }
int String::remove_duplicate_lines_w() { return remove_duplicates_in<wchar_t>(*this); }
bool String::delete_line_at(int& pos) { return delete_line_in<char>(*this, pos); }
bool String::delete_line_at_w(int& pos) { return delete_line_in<wchar_t>(*this, pos); }

void String::join_terminated(Collection<String>& list, const char* terminator) {
  join_in(*this, list, terminator, false);
}

void String::join_terminated_reverse(Collection<String>& list, const char* terminator) {
  join_in(*this, list, terminator, true);
}

int String::split_multi_string(Collection<String>& list) const { return split_multi_in<char>(*this, list); }

int String::split_multi_string_w(Collection<String>& list) const {
  return split_multi_in<wchar_t>(*this, list);
}
