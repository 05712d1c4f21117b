// Lists of Strings and the StringList builder.
#include "qx/core/string_lists.h"

#include <cstring>
#include <cwchar>

#include "qx/core/cstr.h"

namespace {

bool equal_nocase(const String& a, const char* p, int n) {
  return a.length == n && (n == 0 || compare_bytes_nocase(a.data, p, n) == 0);
}

}  // namespace

void append_joined(Collection<String>& list, String& target, const char* separator) {
  int sep = separator ? static_cast<int>(std::strlen(separator)) : 0;
  int total = 0;
  CollectionPosition p;
  for (String* e = list.iterate_first(&p); e; e = list.iterate_next(&p)) total += e->length;
  if (total == 0) return;
  total += sep * list.count;
  char* q = target.append_space(total);
  if (!q) return;
  for (String* e = list.iterate_first(&p); e; e = list.iterate_next(&p)) {
    if (e->length) std::memcpy(q, e->data, e->length);
    q += e->length;
    if (sep) std::memcpy(q, separator, sep);
    q += sep;
  }
}

void append_joined_w(Collection<String>& list, String& target, const wchar_t* separator) {
  int sep = separator ? static_cast<int>(std::wcslen(separator)) * 2 : 0;
  int total = 0;
  CollectionPosition p;
  for (String* e = list.iterate_first(&p); e; e = list.iterate_next(&p)) total += e->length;
  if (total == 0) return;
  total += sep * list.count;
  char* q = target.append_space(total);
  if (!q) return;
  for (String* e = list.iterate_first(&p); e; e = list.iterate_next(&p)) {
    if (e->length) std::memcpy(q, e->data, e->length);
    q += e->length;
    if (sep) std::memcpy(q, separator, sep);
    q += sep;
  }
}

int total_length(Collection<String>& list) {
  int total = 0;
  CollectionPosition p;
  for (String* e = list.iterate_first(&p); e; e = list.iterate_next(&p)) total += e->length;
  return total;
}

int find_string_nocase(Collection<String>& list, const char* text) {
  int n = text ? static_cast<int>(std::strlen(text)) : 0;
  CollectionPosition p;
  int i = 0;
  for (String* e = list.iterate_first(&p); e; e = list.iterate_next(&p), ++i)
    if (equal_nocase(*e, text, n)) return i;
  return -1;
}

int find_string_w_nocase(Collection<String>& list, const wchar_t* text) {
  CollectionPosition p;
  int i = 0;
  for (String* e = list.iterate_first(&p); e; e = list.iterate_next(&p), ++i)
    if (e->equals_w_nocase(text ? text : L"")) return i;
  return -1;
}

bool remove_string(Collection<String>& list, const char* text, bool exact) {
  int n = text ? static_cast<int>(std::strlen(text)) : 0;
  CollectionPosition p;
  for (String* e = list.iterate_first(&p); e; e = list.iterate_next(&p)) {
    bool same = exact ? e->equals(text ? text : "", n) : equal_nocase(*e, text, n);
    if (same) return list.remove_at_position(&p);
  }
  return false;
}

int remove_duplicate_strings_nocase(Collection<String>& list) {
  int removed = 0;
  CollectionPosition p;
  int index = 0;
  for (String* e = list.iterate_first(&p); e; e = list.iterate_next(&p), ++index) {
    // Compared with the elements kept before it.
    CollectionPosition q;
    int j = 0;
    bool duplicate = false;
    for (String* f = list.iterate_first(&q); f && j < index; f = list.iterate_next(&q), ++j) {
      if (equal_nocase(*f, e->data, e->length)) {
        duplicate = true;
        break;
      }
    }
    if (duplicate) {
      list.remove_at_position(&p);
      ++removed;
      --index;
    }
  }
  return removed;
}

int remove_adjacent_duplicates_nocase(Collection<String>& list) {
  int removed = 0;
  CollectionPosition p;
  String previous;
  bool first = true;
  for (String* e = list.iterate_first(&p); e; e = list.iterate_next(&p)) {
    if (!first && equal_nocase(*e, previous.data, previous.length)) {
      list.remove_at_position(&p);
      ++removed;
      continue;
    }
    previous.assign(*e);
    first = false;
  }
  return removed;
}

void StringList::add(const char* p, int len) {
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
    target.take(*pieces.first());
    pieces.clear();
    return;
  }
  int total = -overlap;
  CollectionPosition p;
  for (String* e = pieces.iterate_first(&p); e; e = pieces.iterate_next(&p)) total += e->length;
  String out;
  out.length_exact_set(total);
  int at = 0;
  while (pieces.count > 0) {
    String* e = pieces.first();
    int n = e->length < total - at ? e->length : total - at;
    if (n > 0) std::memcpy(out.data + at, e->data, n);
    at += n;
    pieces.remove_first();
  }
  target.take(out);
}
