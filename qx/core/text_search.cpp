// The search engine behind String::find and the find commands: one template
// over the character width, instantiated for 8-bit and UTF-16 text.
#include "qx/core/text_search.h"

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

template <class T>
int match_portions(const typename T::C* text, int len, int pos, WildcardPortions& list, int i, int flags) {
  if (len <= 0 || i < 0 || i >= list.count) return -1;
  WildcardA_Portion& portion = *list.at(i);
  const typename T::C* piece = T::data(portion.text);
  int piece_len = T::units(portion.text);
  if (!piece || piece_len <= 0) return -1;
  int inner = flags & ~(FIND_WILDCARD | FIND_WHOLE_WORD | FIND_RETURN_END);
  int step = match_length<T>(portion, flags);
  for (;;) {
    int m = search<T>(text, len, piece, piece_len, pos, inner);
    if (m < 0) return -1;
    if (i > 0 && !(flags & FIND_WILDCARD_LINES)) {
      for (int k = pos < 0 ? 0 : pos; k < m; ++k)
        if (is_line_break_char(text[k])) return -1;
    }
    if (i == list.count - 1) {
      portion.match_pos = m;
      return m;
    }
    if (match_portions<T>(text, len, m + step, list, i + 1, flags) >= 0) {
      portion.match_pos = m;
      return m;
    }
    pos = m + step;
  }
}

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
  int r = match_portions<T>(text, len, start, list, 0, flags);
  if (flags & FIND_WHOLE_WORD) {
    while (r >= 0) {
      WildcardA_Portion& last = *list.at(list.count - 1);
      int end = last.match_pos + match_length<T>(last, flags);
      bool word_before = r > 0 && T::word(T::code(text[r - 1]), flags);
      bool word_after = end < len && T::word(T::code(text[end]), flags);
      if (!word_before && !word_after) break;
      r = match_portions<T>(text, len, end, list, 0, flags);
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
