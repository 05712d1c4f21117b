// Collation keys of the table's text sort (table_collation.h).
#include "qx/stdcontrols/table_collation.h"

#include <windows.h>

#include <algorithm>
#include <cstring>
#include <type_traits>

namespace {

constexpr DWORD table_collation_flags = NORM_IGNORECASE | SORT_STRINGSORT;

int system_key_into(const wchar_t* units, int count, char* buffer, int size) {
  int written = LCMapStringW(LOCALE_INVARIANT, LCMAP_SORTKEY | table_collation_flags, units, count,
                             reinterpret_cast<wchar_t*>(buffer), size);
  return written > 0 ? written : 0;
}

// Printable ASCII keys made without the system. The system's key of such a
// text is each character's two weight bytes in turn, then one closing run
// of bytes that is the same for every one of them (no accents, case
// ignored). The table is taken from the system's own keys of the single
// characters and used only when that shape holds: every character has two
// non-zero weight bytes and the same closing run, and the composed keys of
// the probe texts equal the system's. Otherwise every key is the system's.
class AsciiKeys {
 public:
  AsciiKeys() { usable_ = weights_read() && probes_agree(); }
  static constexpr wchar_t kFirst = 0x20;
  static constexpr wchar_t kLast = 0x7E;
  bool usable() const { return usable_; }
  // The key, or 0 when the text is not all printable ASCII or the buffer
  // is too small; UTF-16 units or bytes.
  template <class Unit>
  int compose(const Unit* units, int count, char* buffer, int size) const {
    if (2 * static_cast<long long>(count) + tail_size_ > size) return 0;
    char* at = buffer;
    for (int i = 0; i < count; ++i) {
      unsigned c = static_cast<std::make_unsigned_t<Unit>>(units[i]);
      if (c < kFirst || c > kLast) return 0;
      at[0] = weights_[c - kFirst][0];
      at[1] = weights_[c - kFirst][1];
      at += 2;
    }
    std::memcpy(at, tail_, static_cast<size_t>(tail_size_));
    return static_cast<int>(at - buffer) + tail_size_;
  }

 private:
  bool weights_read() {
    for (wchar_t c = kFirst; c <= kLast; ++c) {
      char key[32];
      int n = system_key_into(&c, 1, key, sizeof key);
      if (n < 3 || n - 2 > static_cast<int>(sizeof tail_) || key[0] == 0 || key[1] == 0) return false;
      if (c == kFirst) {
        tail_size_ = n - 2;
        std::memcpy(tail_, key + 2, static_cast<size_t>(tail_size_));
      } else if (n - 2 != tail_size_ || std::memcmp(tail_, key + 2, static_cast<size_t>(tail_size_)) != 0) {
        return false;
      }
      weights_[c - kFirst][0] = key[0];
      weights_[c - kFirst][1] = key[1];
    }
    return true;
  }
  bool probes_agree() const {
    static const wchar_t* const probes[] = {L"Ab-9 z!", L"a'b", L"co-op", L"~{|}`_^]", L"  x  ", L"A.B,C;D"};
    for (const wchar_t* probe : probes) {
      int count = static_cast<int>(wcslen(probe));
      char mine[64], system[64];
      int a = compose(probe, count, mine, sizeof mine);
      int b = system_key_into(probe, count, system, sizeof system);
      if (a == 0 || a != b || std::memcmp(mine, system, static_cast<size_t>(a)) != 0) return false;
    }
    return true;
  }
  char weights_[kLast - kFirst + 1][2] = {};
  char tail_[16] = {};
  int tail_size_ = 0;
  bool usable_ = false;
};

const AsciiKeys& ascii_keys() {
  static const AsciiKeys keys;
  return keys;
}

}  // namespace

bool table_collation_ascii_composed() { return ascii_keys().usable(); }

int table_collation_ascii_key_into(const char* bytes, int count, char* buffer, int size) {
  const AsciiKeys& ascii = ascii_keys();
  if (!bytes || count <= 0 || size <= 0 || !ascii.usable()) return 0;
  return ascii.compose(bytes, count, buffer, size);
}

int table_collation_key_into(const wchar_t* units, int count, char* buffer, int size) {
  if (!units || count <= 0 || size <= 0) return 0;
  const AsciiKeys& ascii = ascii_keys();
  if (ascii.usable()) {
    if (int composed = ascii.compose(units, count, buffer, size)) return composed;
  }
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
