// The search-and-replace engine behind String::search_replace and its
// UTF-16 twin, and the small replace functions built on it.
#include <cstring>

#include "qx/containers/deque.h"
#include "qx/containers/throng.h"
#include "qx/core/cstr.h"
#include "qx/core/memory.h"
#include "qx/core/replace_options.h"
#include "qx/core/text_search.h"
#include "qx/core/wcstr.h"

// The aborted test comes first, so once the flag is set the callback is not called again. The
// callback receives the record itself and can set aborted or change current there.
bool ReplaceOptions::call_match_callback(String& text, int at, int length) {
  if (aborted) return true;
  if (!callback) return false;
  return callback(text, *this, at, length);
}

namespace {

// The width-dependent pieces: C is char for 8-bit text, wchar_t for UTF-16.
template <class C>
struct Width;

template <>
struct Width<char> {
  static int find(const String& s, const String& pattern, int start, int flags,
                  WildcardPortions* occurrences = nullptr) {
    return find_in_text(s.data, s.length, pattern.data, pattern.length, start, flags, occurrences);
  }
  static void split(WildcardPortions* list, const String& pattern) {
    split_wildcard_pattern(list, pattern.data, pattern.length);
  }
  static void fill(char* dst, const char* tmpl, const char* marks, const char* source, int n) {
    fill_question_marks(dst, tmpl, marks, source, n);
  }
};

template <>
struct Width<wchar_t> {
  static const wchar_t* units(const String& s) {
    // A String without a block has null data; the shared empty literal gives the search a readable
    // pointer instead.
    return s.data ? reinterpret_cast<const wchar_t*>(s.data) : L"";
  }
  static int find(const String& s, const String& pattern, int start, int flags,
                  WildcardPortions* occurrences = nullptr) {
    return find_in_text_w(units(s), s.length / 2, units(pattern), pattern.length / 2, start, flags,
                          occurrences);
  }
  static void split(WildcardPortions* list, const String& pattern) {
    split_wildcard_pattern_w(list, units(pattern), pattern.length / 2);
  }
  static void fill(wchar_t* dst, const wchar_t* tmpl, const wchar_t* marks, const wchar_t* source,
                   int n) {
    fill_question_marks_w(dst, tmpl, marks, source, n);
  }
};

template <class C>
int units_of(const String& s) {
  // An odd last byte is dropped: 5 bytes hold 2 UTF-16 units. The cast to int keeps the division
  // signed.
  return s.length / static_cast<int>(sizeof(C));
}

template <class C>
C* unit_ptr(const String& s, int i) {
  return reinterpret_cast<C*>(s.data) + i;
}

// tmpl with its '?' filled from the characters that the '?' of marks matched
// in source, into out (n units).
template <class C>
void fill_marks(String& out, const C* tmpl, int n, const C* marks, const C* source) {
  out.length_exact_set(n * static_cast<int>(sizeof(C)));
  if (n > 0) Width<C>::fill(unit_ptr<C>(out, 0), tmpl, marks, source, n);
}

// Must run while the old characters still stand at the match, because the '?' positions are filled
// from them. The result goes to o.current, where the callback can see it.
template <class C>
void prepare_current(ReplaceOptions& o, const String& text, int at) {
  if (o.flags & FIND_QUESTION_MARK) {
    fill_marks<C>(o.current, unit_ptr<C>(o.replacement, 0), units_of<C>(o.replacement),
                  unit_ptr<C>(o.find_text, 0), unit_ptr<C>(text, at));
  } else {
    o.current.assign(o.replacement);
  }
}

// Overwrites matches in place, which needs a replacement of exactly n units; run() selects this
// path only then. The returned count includes skipped occurrences but not declined ones: "a a a"
// with skip 1 and max_count 1 passes the first 'a', replaces the second and returns 2.
template <class C>
int same_length(String& text, ReplaceOptions& o, int none) {
  const int n = units_of<C>(o.find_text);
  const bool backward = (o.flags & FIND_BACKWARD) != 0;
  int count = 0, handled = 0, pos = o.start;
  for (;;) {
    int m = Width<C>::find(text, o.find_text, pos, static_cast<int>(o.flags));
    if (m < 0) break;
    ++count;
    o.position = m;
    if (o.skip > 0) {
      // The caller's record is counted down, so a record used for another call starts with
      // whatever skip is left.
      --o.skip;
    } else {
      prepare_current<C>(o, text, m);
      if (o.call_match_callback(text, m, n)) {
        --count;
      } else {
        // Copies n units from current, including changes the callback made to it. A callback must
        // therefore leave at least n units there, and must not move the text, since m was found
        // before it ran.
        std::memcpy(unit_ptr<C>(text, m), o.current.data, n * sizeof(C));
        if (o.flags & REPLACE_FIRST_ONLY) return m;
      }
      if (++handled >= o.max_count) return count;
    }
    // Going forward, the search resumes behind the units just written, so replacement text is not
    // matched again. n is above 0 here because run() turns an empty find_text away.
    pos = backward ? m : m + n;
  }
  return (o.flags & REPLACE_FIRST_ONLY) ? none : count;
}

// Works in two passes: the first only collects the positions to replace, the second builds the new
// text in one go. The text stays unchanged while searching, so collected positions remain valid
// and later matches do not shift.
template <class C>
int other_length(String& text, ReplaceOptions& o, int none) {
  const int n = units_of<C>(o.find_text);
  const int r = units_of<C>(o.replacement);
  const bool backward = (o.flags & FIND_BACKWARD) != 0;
  const bool first_only = (o.flags & REPLACE_FIRST_ONLY) != 0;
  Throng<int> kept;
  int count = 0, pos = o.start;
  for (;;) {
    int m = Width<C>::find(text, o.find_text, pos, static_cast<int>(o.flags));
    if (m < 0) break;
    ++count;
    if (o.skip > 0) {
      --o.skip;
    } else {
      // current only informs the callback on this path; the second pass prepares the written text
      // again from o.replacement.
      prepare_current<C>(o, text, m);
      if (o.call_match_callback(text, m, n))
        --count;
      else
        kept.add(m);
      if (kept.count >= o.max_count || (first_only && kept.count > 0)) break;
    }
    pos = backward ? m : m + n;
  }
  if (kept.count == 0) return count != 0 ? count : none;
  // A backward search collects positions from the end, such as 8, 4, 0. The copy loop needs them
  // ascending, or the stretch between two matches would be negative.
  if (backward) kept.reverse();

  // The new text, built from the old one; replacements are prepared from the
  // old occurrences (their '?' filled as they were matched).
  const int total = units_of<C>(text) + kept.count * (r - n);
  String out;
  // The size is exact: replacing "," by ", " in "a,b,c" keeps two positions and gives 5 + 2 * (2 -
  // 1) = 7 units.
  out.length_exact_set(total * static_cast<int>(sizeof(C)));
  String filled;
  int read = 0, write = 0, first_written = -1, last_written = -1;
  // read walks the old text and write the new one. For "a,b,c" with "," replaced by ", ", the
  // pieces land at 1 and 4, after which read is 4 and write is 6, leaving "c" for the final copy.
  for (int at : kept) {
    int stretch = at - read;
    std::memcpy(unit_ptr<C>(out, write), unit_ptr<C>(text, read), stretch * sizeof(C));
    write += stretch;
    const String* piece = &o.replacement;
    if (o.flags & FIND_QUESTION_MARK) {
      fill_marks<C>(filled, unit_ptr<C>(o.replacement, 0), r, unit_ptr<C>(o.find_text, 0),
                    unit_ptr<C>(text, at));
      piece = &filled;
    }
    // An empty replacement may have no block, so its null data is not handed to memcpy.
    if (r > 0) std::memcpy(unit_ptr<C>(out, write), piece->data, r * sizeof(C));
    if (first_written < 0) first_written = write;
    last_written = write;
    write += r;
    read = at + n;
  }
  std::memcpy(unit_ptr<C>(out, write), unit_ptr<C>(text, read), (units_of<C>(text) - read) * sizeof(C));
  // A shorter replacement is written walking forwards, a longer one walking
  // backwards: position tells the last one written.
  o.position = r < n ? last_written : first_written;
  // With first_only a single position was kept, and nothing before it changed, so the old position
  // also holds in the new text.
  int first = *kept.at(0);
  // Clearing frees the block when nothing remains; otherwise the text takes over the new block
  // without a second copy.
  if (total == 0)
    text.clear();
  else
    text.take(out);
  return first_only ? first : count;
}

// One match as the half-open range [start, end) in units of the old text. portion_pos follows the
// order of the pattern's portions, so index i fits both lists.
struct WildcardMatch {
  int start = 0;
  int end = 0;
  Throng<int> portion_pos;  // where each pattern portion matched
};

// Up to limit matches of the '*' pattern from o.start on (the first o.skip
// of them passed over), each with where its portions matched.
template <class C>
void find_wildcard_matches(const String& text, ReplaceOptions& o, int limit,
                           Deque<WildcardMatch>& matches) {
  WildcardPortions found;
  int pos = o.start;
  while (matches.count < limit) {
    // The list is reused, so it is emptied for each search and its positions are copied into the
    // match below.
    found.clear();
    int m = Width<C>::find(text, o.find_text, pos, static_cast<int>(o.flags), &found);
    if (m < 0) break;
    int end = sizeof(C) == 1 ? wildcard_match_end(&found) : wildcard_match_end_w(&found);
    // A match of no length still moves the search on by one unit: start and end both 4 continue at
    // 5. Without this the loop would find the same place again.
    pos = end > m ? end : m + 1;
    if (o.skip > 0) {
      --o.skip;
      continue;
    }
    WildcardMatch* w = matches.add_new();
    w->start = m;
    w->end = end;
    for (const auto& portion : found) w->portion_pos.add(portion.match_pos);
  }
}

// The replacement of one match into out: replacement portion i (its '?'
// filled from the match with FIND_QUESTION_MARK), then the text the
// pattern's gap i spanned.
template <class C>
void wildcard_replacement(String& out, const String& text, WildcardMatch& w,
                          WildcardPortions& pattern, WildcardPortions& repl, unsigned flags) {
  Throng<int>& portion_pos = w.portion_pos;
  out.clear();
  String portion;
  for (int i = 0; i < repl.count; ++i) {
    const String& rp = repl.at(i)->text;
    if ((flags & FIND_QUESTION_MARK) && i < pattern.count) {
      fill_marks<C>(portion, unit_ptr<C>(rp, 0), units_of<C>(rp), unit_ptr<C>(pattern.at(i)->text, 0),
                    unit_ptr<C>(text, *portion_pos.at(i)));
      out.append(portion);
    } else {
      out.append(rp);
    }
    if (i + 1 < repl.count && i + 1 < pattern.count) {
      int gap_start = *portion_pos.at(i) + units_of<C>(pattern.at(i)->text);
      int gap_end = *portion_pos.at(i + 1);
      if (gap_end > gap_start)
        out.append(reinterpret_cast<const char*>(unit_ptr<C>(text, gap_start)),
                   (gap_end - gap_start) * static_cast<int>(sizeof(C)));
    }
  }
}

// Builds the new text with each match replaced by its replacement;
// o.position tells where the last replacement was written.
template <class C>
void splice_replacements(String& text, Deque<WildcardMatch>& matches, Deque<String>& replacements,
                         ReplaceOptions& o) {
  int total = units_of<C>(text);
  for (int k = 0; k < matches.count; ++k)
    total += units_of<C>(*replacements.at(k)) - (matches.at(k)->end - matches.at(k)->start);
  const size_t bytes = (static_cast<size_t>(total) + 1) * sizeof(C);
  // One unit is added for the terminator, and an empty 8-bit result still gets 2 bytes, the room a
  // String needs for its two zeros. If the allocation throws, the text has not been touched.
  C* block = static_cast<C*>(realloc_or_throw(nullptr, bytes < 2 ? 2 : bytes));
  int read = 0, write = 0;
  for (int k = 0; k < matches.count; ++k) {
    const WildcardMatch* w = matches.at(k);
    std::memcpy(block + write, unit_ptr<C>(text, read), (w->start - read) * sizeof(C));
    write += w->start - read;
    const String& rep = *replacements.at(k);
    std::memcpy(block + write, rep.data, units_of<C>(rep) * sizeof(C));
    o.position = write;
    write += units_of<C>(rep);
    read = w->end;
  }
  std::memcpy(block + write, unit_ptr<C>(text, read), (units_of<C>(text) - read) * sizeof(C));
  // Both branches are compiled for either width, which is why the block pointer is cast in each.
  if (sizeof(C) == 1)
    text.adopt_buffer(reinterpret_cast<char*>(block), total);
  else
    text.adopt_buffer_w(reinterpret_cast<wchar_t*>(block), total);
}

// The text is changed only in the last step, so match positions stay valid while replacements are
// prepared and the callback runs. Skipped matches never enter the list, so the returned count
// covers replaced ones only.
template <class C>
int wildcard_mode(String& text, ReplaceOptions& o, int none) {
  const bool first_only = (o.flags & REPLACE_FIRST_ONLY) != 0;
  WildcardPortions pattern;
  Width<C>::split(&pattern, o.find_text);
  WildcardPortions repl;
  Width<C>::split(&repl, o.replacement);
  Deque<WildcardMatch> matches;
  find_wildcard_matches<C>(text, o, first_only ? 1 : o.max_count, matches);

  // Each kept match's replacement (the callback may refuse a match).
  Deque<String> replacements;
  for (int k = 0; k < matches.count;) {
    WildcardMatch* w = matches.at(k);
    wildcard_replacement<C>(o.current, text, *w, pattern, repl, o.flags);
    if (o.call_match_callback(text, w->start, w->end - w->start)) {
      // k stays where it is, because the next match moves into the freed index. This keeps matches
      // and replacements paired.
      matches.remove_at(k);
      continue;
    }
    // The callback has already run, so a change it made to current, of any length, is what gets
    // written.
    replacements.add(o.current);
    ++k;
  }
  if (matches.count == 0) return none;
  splice_replacements<C>(text, matches, replacements, o);
  return first_only ? o.position : matches.count;
}

template <class C>
int run(String& text, ReplaceOptions& o) {
  const int none = (o.flags & REPLACE_FIRST_ONLY) ? -1 : 0;
  // An empty find_text would leave the search loops without progress, and the limit is tested
  // there only after an occurrence was handled, so both cases end here.
  if (o.max_count <= 0 || units_of<C>(o.find_text) <= 0) return none;
  if ((o.flags & FIND_WILDCARD) && (o.flags & FIND_BACKWARD)) return none;
  // The modes below use the index from find as the start of a match. The bit is cleared in the
  // caller's record as well.
  o.flags &= ~static_cast<unsigned>(FIND_RETURN_END);
  // Tested before the lengths are compared, because a '*' match can be longer or shorter than
  // find_text.
  if (o.flags & FIND_WILDCARD) return wildcard_mode<C>(text, o, none);
  if (units_of<C>(o.replacement) == units_of<C>(o.find_text)) return same_length<C>(text, o, none);
  return other_length<C>(text, o, none);
}

}  // namespace

int String::search_replace(ReplaceOptions& options) { return run<char>(*this, options); }

int String::search_replace_w(ReplaceOptions& options) { return run<wchar_t>(*this, options); }
