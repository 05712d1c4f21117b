// Lists of Strings and the StringList builder.
#include "qx/core/string_lists.h"

#include <cstring>
#include <cwchar>

#include "qx/core/cstr.h"

namespace {

// Works on Strings held in a framework collection and assembles text pieces into one String.
// Joining measures first and copies second, so the target grows once. The duplicate removers edit
// the list while iterating over it, and count the kept elements so that each new one is compared
// only with those in front of it. StringList gathers pieces through add and add_w, and join_into
// then drains them into the target.
bool equal_nocase(const String& a, const char* p, int n) {
  return a.length == n && (n == 0 || compare_bytes_nocase(a.data, p, n) == 0);
}

// Appends every element followed by the separator's sep bytes; nothing when
// the elements are all empty.
void append_joined_bytes(Collection<String>& list, String& target, const void* separator,
                         int sep) {
  int total = total_length(list);
  if (total == 0) return;
  // The separator also follows the last element, so it is counted once per element: "ab" and "c"
  // with ", " need 3 + 2 * 2 = 7 bytes and give "ab, c, ".
  total += sep * list.count;
  char* q = target.append_space(total);
  if (!q) return;
  for (const String& e : list) {
    // Empty elements skip the copy, as their data may be null, but still get their separator.
    if (e.length) std::memcpy(q, e.data, e.length);
    q += e.length;
    if (sep) std::memcpy(q, separator, sep);
    q += sep;
  }
}

// True when one of the first n elements equals e, ignoring ASCII case.
bool among_first_nocase(Collection<String>& list, int n, const String& e) {
  for (const String& f : list) {
    // n is tested before the comparison, so a count of 0 matches nothing and the element under
    // test is never compared with itself.
    if (n-- <= 0) return false;
    if (equal_nocase(f, e.data, e.length)) return true;
  }
  return false;
}

}  // namespace

void append_joined(Collection<String>& list, String& target, const char* separator) {
  append_joined_bytes(list, target, separator,
                      separator ? static_cast<int>(std::strlen(separator)) : 0);
}

void append_joined_w(Collection<String>& list, String& target, const wchar_t* separator) {
  // The shared helper counts bytes, so the UTF-16 units of the separator are doubled.
  append_joined_bytes(list, target, separator,
                      separator ? static_cast<int>(std::wcslen(separator)) * 2 : 0);
}

int total_length(Collection<String>& list) {
  int total = 0;
  for (const String& e : list) total += e.length;
  return total;
}

int find_string_nocase(Collection<String>& list, const char* text) {
  // Null text counts as length 0 and therefore finds the first empty element.
  int n = text ? static_cast<int>(std::strlen(text)) : 0;
  int i = 0;
  for (const String& e : list) {
    if (equal_nocase(e, text, n)) return i;
    ++i;
  }
  return -1;
}

int find_string_w_nocase(Collection<String>& list, const wchar_t* text) {
  int i = 0;
  for (const String& e : list) {
    if (e.equals_w_nocase(text ? text : L"")) return i;
    ++i;
  }
  return -1;
}

bool remove_string(Collection<String>& list, const char* text, bool exact) {
  int n = text ? static_cast<int>(std::strlen(text)) : 0;
  for (auto it = list.begin(); it != list.end(); ++it) {
    bool same = exact ? it->equals(text ? text : "", n) : equal_nocase(*it, text, n);
    // Returning at once matters: only the first match goes, and the iterator is not used after the
    // removal.
    if (same) return it.remove_current();
  }
  return false;
}

int remove_duplicate_strings_nocase(Collection<String>& list) {
  int removed = 0;
  int kept = 0;
  for (auto it = list.begin(); it != list.end(); ++it) {
    // The first kept elements of the list are the distinct ones so far. With "a", "A", "b", the
    // "A" is compared with one element and removed, then "b" is compared with that same one and
    // kept, which returns 1. A removal must not raise kept, or the element would be compared with
    // itself.
    if (among_first_nocase(list, kept, *it)) {
      it.remove_current();
      ++removed;
    } else {
      ++kept;
    }
  }
  return removed;
}

int remove_adjacent_duplicates_nocase(Collection<String>& list) {
  int removed = 0;
  String previous;
  bool first = true;
  for (auto it = list.begin(); it != list.end(); ++it) {
    // Without the first flag, a leading empty element would equal the still empty previous and be
    // removed.
    if (!first && equal_nocase(*it, previous.data, previous.length)) {
      it.remove_current();
      ++removed;
      continue;
    }
    // previous changes only when an element is kept, so a whole run is measured against its first
    // member.
    previous.assign(*it);
    first = false;
  }
  return removed;
}

void StringList::add(const char* p, int len) {
  // Null or empty input adds no node, so it does not count as a piece in join_into.
  if (!p || len <= 0) return;
  pieces.add_new_node()->assign_exact(p, len);
}

void StringList::add_w(const wchar_t* p, int count) {
  if (!p || count <= 0) return;
  pieces.add_new_node()->assign_exact_w(p, count);
}

void StringList::join_into(String& target) {
  if (pieces.count == 0) {
    target.clear();
    return;
  }
  if (pieces.count == 1) {
    // A single piece is handed over whole instead of being copied into a new buffer.
    target.take(*pieces.first());
    pieces.clear();
    return;
  }
  int total = total_length(pieces) - overlap;
  String out;
  out.length_exact_set(total);
  int at = 0;
  while (pieces.count > 0) {
    String* e = pieces.first();
    // The copy is capped by the room left, so overlap shortens the end of the result: "abc" and
    // "def" with overlap 1 give total 5, copy 3 and then 2 bytes, and yield "abcde".
    int n = e->length < total - at ? e->length : total - at;
    if (n > 0) std::memcpy(out.data + at, e->data, n);
    at += n;
    // Each piece is dropped once copied, which ends the loop and leaves the list empty.
    pieces.remove_first();
  }
  target.take(out);
}

// ---- exact comparisons ----

int index_of_string(Collection<String>& list, const String& text) {
  int i = 0;
  for (auto it = list.begin(); it != list.end(); ++it, ++i)
    if ((*it).compare(text) == 0 && (*it).length == text.length) return i;
  return -1;
}

namespace {

bool among_first_exact(Collection<String>& list, int n, const String& e) {
  int i = 0;
  for (auto it = list.begin(); it != list.end() && i < n; ++it, ++i)
    if ((*it).length == e.length && (*it).compare(e) == 0) return true;
  return false;
}

}  // namespace

int remove_duplicate_strings(Collection<String>& list) {
  int removed = 0;
  int kept = 0;
  for (auto it = list.begin(); it != list.end(); ++it) {
    // Same scheme as the version that ignores case: the kept count limits the search to the
    // elements in front of this one.
    if (among_first_exact(list, kept, *it)) {
      it.remove_current();
      ++removed;
    } else {
      ++kept;
    }
  }
  return removed;
}

int collect_duplicate_strings(Collection<String>& list, Collection<String>& out) {
  int appended = 0;
  int seen = 0;
  // seen advances in the loop header so that the continue statements below still count the
  // element.
  for (auto it = list.begin(); it != list.end(); ++it, ++seen) {
    if (!among_first_exact(list, seen, *it)) continue;
    // For "a", "b", "a", "a" the third element is appended and the fourth is found in out and
    // skipped. A String that out held before the call is likewise neither added nor counted.
    if (index_of_string(out, *it) >= 0) continue;
    out.add(*it);
    ++appended;
  }
  return appended;
}
