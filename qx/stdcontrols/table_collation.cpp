// Collation keys of the table's text sort (table_collation.h).
#include "qx/stdcontrols/table_collation.h"

#include <windows.h>

#include <algorithm>
#include <cstring>

namespace {

constexpr DWORD table_collation_flags = NORM_IGNORECASE | SORT_STRINGSORT;

}  // namespace

int table_collation_key_into(const wchar_t* units, int count, char* buffer, int size) {
  if (!units || count <= 0 || size <= 0) return 0;
  int written = LCMapStringW(LOCALE_INVARIANT, LCMAP_SORTKEY | table_collation_flags, units, count,
                             reinterpret_cast<wchar_t*>(buffer), size);
  return written > 0 ? written : 0;
}

void table_collation_key(const wchar_t* units, int count, String& out) {
  out.clear();
  if (!units || count <= 0) return;
  // One call for the usual key; a longer one is measured first. The key
  // keeps its closing zero byte: a non-empty text never has an empty key,
  // and no key is a proper prefix of another.
  char stack[table_collation_key_stack_bytes];
  int written = table_collation_key_into(units, count, stack, sizeof stack);
  if (written > 0) {
    out.assign_exact(stack, written);
    return;
  }
  int n = LCMapStringW(LOCALE_INVARIANT, LCMAP_SORTKEY | table_collation_flags, units, count, nullptr, 0);
  if (n <= 0) return;
  char* bytes = out.length_set(n);
  if (!bytes) return;
  written = LCMapStringW(LOCALE_INVARIANT, LCMAP_SORTKEY | table_collation_flags, units, count,
                         reinterpret_cast<wchar_t*>(bytes), n);
  out.length_set(written > 0 ? written : 0);
}

int table_collation_key_compare(const String& a, const String& b) {
  if (a.length == 0 || b.length == 0) return (a.length != 0) - (b.length != 0);
  int r = std::memcmp(a.data, b.data, static_cast<size_t>(std::min(a.length, b.length)));
  if (r != 0) return r < 0 ? -1 : 1;
  return a.length < b.length ? -1 : a.length > b.length ? 1 : 0;
}
