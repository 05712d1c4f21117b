// The search engine behind String::find and the find commands: one template
// over the character width, instantiated for 8-bit and UTF-16 text.
#include "qx/core/text_search.h"

#include <vector>

#include "qx/core/text_search_detail.h"

namespace {

using namespace text_search_detail;

// What differs between the two widths.
struct Narrow {
  using C = char;
  static int code(C c) { return static_cast<unsigned char>(c); }
  static int measure(const C* p) { return cstr_length(p); }
  static bool set_has(const C* set, int c) { return c != 0 && cstr_find_char(set, c); }
  static bool set_has_nocase(const C* set, int c) { return c != 0 && cstr_find_char_nocase(set, c); }
  static int fold_for_question(int c) { return to_upper_ascii_char(c); }
  static bool same(const C* a, const C* b, int n) { return compare_bytes(a, b, n) == 0; }
  static bool same_nocase(const C* a, const C* b, int n) { return compare_bytes_nocase(a, b, n) == 0; }
  static bool word(int c, int flags) { return is_word_char(c, (flags & FIND_HIGH_WORD_CHARS) != 0); }
  static void assign(String& s, const C* p, int n) { s.assign(p, n); }
  static const C* data(const String& s) { return s.data; }
  static int units(const String& s) { return s.length; }
};

struct Wide {
  using C = wchar_t;
  static int code(C c) { return static_cast<unsigned short>(c); }
  static int measure(const C* p) { return wcstr_length(p); }
  static bool set_has(const C* set, int c) { return c != 0 && wcstr_find_char(set, c); }
  static bool set_has_nocase(const C* set, int c) { return c != 0 && wcstr_find_char_nocase(set, c); }
  static int fold_for_question(int c) { return to_upper_char(c); }
  static bool same(const C* a, const C* b, int n) { return compare_w(a, b, n) == 0; }
  static bool same_nocase(const C* a, const C* b, int n) { return compare_w_nocase(a, b, n) == 0; }
  static bool word(int c, int) { return is_word_char_w(c); }
  static void assign(String& s, const C* p, int n) { s.assign_w(p, n); }
  static const C* data(const String& s) { return reinterpret_cast<const C*>(s.data); }
  static int units(const String& s) { return s.length / 2; }
};

// Comparison of the pattern at one text position; chosen once per search.
template <class T>
using Matcher = bool (*)(const typename T::C* at, const typename T::C* pattern, int n);

template <class T>
bool match_set(const typename T::C* at, const typename T::C* set, int) {
  return T::set_has(set, T::code(*at));
}
template <class T>
bool match_set_nocase(const typename T::C* at, const typename T::C* set, int) {
  return T::set_has_nocase(set, T::code(*at));
}
template <class T>
bool match_question(const typename T::C* at, const typename T::C* pattern, int n) {
  for (int i = 0; i < n; ++i) {
    if (pattern[i] == '?') continue;
    if (at[i] != pattern[i]) return false;
  }
  return true;
}
template <class T>
bool match_question_nocase(const typename T::C* at, const typename T::C* pattern, int n) {
  for (int i = 0; i < n; ++i) {
    if (pattern[i] == '?') continue;
    if (T::fold_for_question(T::code(at[i])) != T::fold_for_question(T::code(pattern[i]))) return false;
  }
  return true;
}
template <class T>
bool match_plain(const typename T::C* at, const typename T::C* pattern, int n) {
  return T::same(at, pattern, n);
}
template <class T>
bool match_plain_nocase(const typename T::C* at, const typename T::C* pattern, int n) {
  return T::same_nocase(at, pattern, n);
}

// Neither neighbour of [pos, pos + n) is a word character.
template <class T>
bool bounded_by_non_word(const typename T::C* text, int len, int pos, int n, int flags) {
  if (pos > 0 && T::word(T::code(text[pos - 1]), flags)) return false;
  if (pos + n < len && T::word(T::code(text[pos + n]), flags)) return false;
  return true;
}

// The plain search with measured, positive lengths.
template <class T>
int search(const typename T::C* text, int len, const typename T::C* pattern, int plen, int start,
           int flags) {
  Matcher<T> match;
  bool nocase = (flags & FIND_NOCASE) != 0;
  int d;
  if (flags & FIND_CHAR_SET) {
    match = nocase ? match_set_nocase<T> : match_set<T>;
    d = 1;
  } else {
    if (flags & FIND_QUESTION_MARK)
      match = nocase ? match_question_nocase<T> : match_question<T>;
    else
      match = nocase ? match_plain_nocase<T> : match_plain<T>;
    d = plen;
  }
  bool skip_quoted = (flags & FIND_SKIP_QUOTED) != 0;
  bool whole = (flags & FIND_WHOLE_WORD) != 0;
  int found = -1;
  if (!(flags & FIND_BACKWARD)) {
    int last = len - d;
    int pos = start < 0 ? 0 : start;
    while (pos <= last) {
      if (skip_quoted && text[pos] == '"') {
        int j = pos + 1;
        while (j < len && text[j] != '"') ++j;
        pos = j + 1;
        continue;
      }
      if (match(text + pos, pattern, plen) &&
          (!whole || bounded_by_non_word<T>(text, len, pos, d, flags))) {
        found = pos;
        break;
      }
      ++pos;
    }
  } else {
    int end = start < len ? start : len;
    int pos = end - 1;
    while (pos >= 0) {
      if (skip_quoted && text[pos] == '"') {
        int j = pos - 1;
        while (j >= 0 && text[j] != '"') --j;
        pos = j - 1;
        continue;
      }
      if (pos <= end - d && match(text + pos, pattern, plen) &&
          (!whole || bounded_by_non_word<T>(text, len, pos, d, flags))) {
        found = pos;
        break;
      }
      --pos;
    }
  }
  if (found < 0) return -1;
  return flags & FIND_RETURN_END ? found + d : found;
}

template <class T>
void split_portions(WildcardPortions& list, const typename T::C* pattern, int plen) {
  using C = typename T::C;
  C* piece = new C[plen > 0 ? plen : 1];
  int k = 0;
  for (int i = 0; i <= plen; ++i) {
    if (i < plen && pattern[i] == '*' && i + 1 < plen && pattern[i + 1] == '*') {
      piece[k++] = '*';
      ++i;
    } else if (i == plen || pattern[i] == '*') {
      T::assign(list.add_new()->text, piece, k);
      k = 0;
    } else {
      piece[k++] = pattern[i];
    }
  }
  delete[] piece;
}

template <class T>
int match_length(const WildcardA_Portion& p, int flags) {
  return flags & FIND_CHAR_SET ? 1 : T::units(p.text);
}

// The walk of a '*' pattern's portions over a text. Every portion after
// the first is taken at its earliest occurrence after the previous one: a
// later occurrence leaves the portions after it no more room, and its gap
// holds the earliest one's, so when the earliest fails every later one
// fails too. That holds while no portion's own match can hold a line break
// (or line breaks do not matter); otherwise the occurrences are tried in
// turn, each (portion, position) that failed remembered so that it is never
// walked again. Either way the match found is the one the plain
// left-to-right trial of every occurrence finds.
template <class T>
struct WildcardWalk {
  using C = typename T::C;
  const C* text;
  int len;
  WildcardPortions& list;
  int flags;
  int inner;                 // the portions' own search flags
  bool lines;                // a '*' may not span a line break
  std::vector<bool> failed;  // the general walk: portion x (len + 1) positions

  WildcardWalk(const C* t, int n, WildcardPortions& l, int f)
      : text(t),
        len(n),
        list(l),
        flags(f),
        inner(f & ~(FIND_WILDCARD | FIND_WHOLE_WORD | FIND_RETURN_END)),
        lines(!(f & FIND_WILDCARD_LINES)) {}

  // Portion i's first occurrence from pos; -1 when none (or it is empty).
  int occurrence(int i, int pos) const {
    const WildcardA_Portion& portion = *list.at(i);
    const C* piece = T::data(portion.text);
    const int piece_len = T::units(portion.text);
    if (!piece || piece_len <= 0) return -1;
    return search<T>(text, len, piece, piece_len, pos, inner);
  }
  int step(int i) const { return match_length<T>(*list.at(i), flags); }
  // The first line break in [from, to), -1 when none or lines do not matter.
  int gap_break(int from, int to) const {
    if (!lines) return -1;
    for (int k = from < 0 ? 0 : from; k < to; ++k)
      if (is_line_break_char(T::code(text[k]))) return k;
    return -1;
  }
  // Whether a match of portion i may hold a line break.
  bool may_hold_break(int i) const {
    const String& piece = list.at(i)->text;
    const C* p = T::data(piece);
    for (int k = 0; k < T::units(piece); ++k) {
      if (is_line_break_char(T::code(p[k]))) return true;
      if ((flags & FIND_QUESTION_MARK) && !(flags & FIND_CHAR_SET) && p[k] == '?') return true;
    }
    return false;
  }
  bool earliest_is_enough() const {
    if (!lines) return true;
    for (int i = 0; i < list.count; ++i)
      if (may_hold_break(i)) return false;
    return true;
  }

  int first_match(int start) {
    if (len <= 0 || list.count <= 0) return -1;
    return earliest_is_enough() ? earliest(start) : tried(start, 0);
  }

  // The first portion tried at each of its occurrences, the rest at their
  // earliest. A rest that meets no occurrence ends the search (a later
  // start meets none either); one blocked by a line break rules out every
  // start up to that break.
  int earliest(int start) {
    int r = occurrence(0, start);
    while (r >= 0) {
      int at = r + step(0), blocked = -1;
      for (int i = 1; i < list.count && blocked < 0; ++i) {
        const int m = occurrence(i, at);
        if (m < 0) return -1;
        blocked = gap_break(at, m);
        list.at(i)->match_pos = m;
        at = m + step(i);
      }
      if (blocked < 0) {
        list.at(0)->match_pos = r;
        return r;
      }
      do r = occurrence(0, r + step(0));
      while (r >= 0 && r <= blocked);
    }
    return -1;
  }

  // Every occurrence of portion i from pos in turn.
  int tried(int pos, int i) {
    if (i >= list.count) return -1;
    if (i > 0 && pos >= 0 && pos <= len) {
      const size_t state = static_cast<size_t>(i) * static_cast<size_t>(len + 1) + static_cast<size_t>(pos);
      if (failed.empty()) failed.assign(static_cast<size_t>(list.count) * static_cast<size_t>(len + 1), false);
      if (failed[state]) return -1;
      const int r = tried_from(pos, i);
      if (r < 0) failed[state] = true;
      return r;
    }
    return tried_from(pos, i);
  }
  int tried_from(int pos, int i) {
    for (;;) {
      const int m = occurrence(i, pos);
      if (m < 0) return -1;
      if (i > 0 && gap_break(pos, m) >= 0) return -1;
      if (i == list.count - 1 || tried(m + step(i), i + 1) >= 0) {
        list.at(i)->match_pos = m;
        return m;
      }
      pos = m + step(i);
    }
  }
};

template <class T>
int wildcard(const typename T::C* text, int len, const typename T::C* pattern, int plen, int start,
             int flags, WildcardPortions* occurrences) {
  if (!text || !pattern) return -1;
  if (len == -1) len = T::measure(text);
  if (plen == INT_MAX) plen = T::measure(pattern);
  if (len <= 0 || plen <= 0 || (flags & FIND_BACKWARD)) return -1;
  WildcardPortions local;
  WildcardPortions& list = occurrences ? *occurrences : local;
  split_portions<T>(list, pattern, plen);
  WildcardWalk<T> walk(text, len, list, flags);
  int r = walk.first_match(start);
  if (flags & FIND_WHOLE_WORD) {
    while (r >= 0) {
      WildcardA_Portion& last = *list.at(list.count - 1);
      int end = last.match_pos + match_length<T>(last, flags);
      bool word_before = r > 0 && T::word(T::code(text[r - 1]), flags);
      bool word_after = end < len && T::word(T::code(text[end]), flags);
      if (!word_before && !word_after) break;
      r = walk.first_match(end);
    }
  }
  return r;
}

template <class T>
int find(const typename T::C* text, int len, const typename T::C* pattern, int plen, int start,
         int flags, WildcardPortions* occurrences) {
  if (!text || !pattern) return -1;
  if (len == -1) len = T::measure(text);
  if (len <= 0) return -1;
  if (plen == INT_MAX) plen = T::measure(pattern);
  if (plen <= 0) return -1;
  if (flags & FIND_WILDCARD) return wildcard<T>(text, len, pattern, plen, start, flags, occurrences);
  return search<T>(text, len, pattern, plen, start, flags);
}

}  // namespace

int find_in_text(const char* text, int len, const char* pattern, int pattern_len, int start, int flags,
                 WildcardPortions* occurrences) {
  return find<Narrow>(text, len, pattern, pattern_len, start, flags, occurrences);
}

int find_in_text_w(const wchar_t* text, int len, const wchar_t* pattern, int pattern_len, int start,
                   int flags, WildcardPortions* occurrences) {
  return find<Wide>(text, len, pattern, pattern_len, start, flags, occurrences);
}

int find_wildcard(const char* text, int len, const char* pattern, int pattern_len, int start, int flags,
                  WildcardPortions* occurrences) {
  return wildcard<Narrow>(text, len, pattern, pattern_len, start, flags, occurrences);
}

int find_wildcard_w(const wchar_t* text, int len, const wchar_t* pattern, int pattern_len, int start,
                    int flags, WildcardPortions* occurrences) {
  return wildcard<Wide>(text, len, pattern, pattern_len, start, flags, occurrences);
}

void split_wildcard_pattern(WildcardPortions* occurrences, const char* pattern, int pattern_len) {
  if (!occurrences || !pattern) return;
  if (pattern_len == INT_MAX) pattern_len = Narrow::measure(pattern);
  split_portions<Narrow>(*occurrences, pattern, pattern_len);
}

void split_wildcard_pattern_w(WildcardPortions* occurrences, const wchar_t* pattern, int pattern_len) {
  if (!occurrences || !pattern) return;
  if (pattern_len == INT_MAX) pattern_len = Wide::measure(pattern);
  split_portions<Wide>(*occurrences, pattern, pattern_len);
}

int wildcard_match_start(WildcardPortions* occurrences) {
  WildcardA_Portion* first = occurrences ? occurrences->first() : nullptr;
  return first ? first->match_pos : 0;
}

int wildcard_match_end(WildcardPortions* occurrences) {
  WildcardA_Portion* last = occurrences ? occurrences->last() : nullptr;
  return last ? last->match_pos + Narrow::units(last->text) : 0;
}

int wildcard_match_end_w(WildcardPortions* occurrences) {
  WildcardA_Portion* last = occurrences ? occurrences->last() : nullptr;
  return last ? last->match_pos + Wide::units(last->text) : 0;
}
