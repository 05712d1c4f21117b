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
  AsciiKeys() {
    usable_ = weights_read() && probes_agree();
    short_usable_ = usable_ && codes_read();
  }
  static constexpr wchar_t kFirst = 0x20;
  static constexpr wchar_t kLast = 0x7E;
  bool usable() const { return usable_; }
  bool short_usable() const { return short_usable_; }
  // The short key, or 0 when the text is not all printable ASCII or the
  // buffer is too small.
  template <class Unit>
  int compose_short(const Unit* units, int count, char* buffer, int size) const {
    if (count >= size) return 0;
    for (int i = 0; i < count; ++i) {
      unsigned c = static_cast<std::make_unsigned_t<Unit>>(units[i]);
      if (c < kFirst || c > kLast) return 0;
      buffer[i] = codes_[c - kFirst];
    }
    buffer[count] = 0;
    return count + 1;
  }
  // The full key of a short key of `size` bytes: its length, and as many
  // of its bytes as fit in `size_out` at `out`.
  int expand_short(const char* key, int size, char* out, int size_out) const {
    int count = size - 1;  // the codes before the closing zero
    int written = 0;
    for (int i = 0; i < count && written < size_out; ++i) {
      const char* weight = weights_of_code_[static_cast<unsigned char>(key[i])];
      out[written++] = weight[0];
      if (written < size_out) out[written++] = weight[1];
    }
    for (int i = 0; i < tail_size_ && written < size_out; ++i) out[written++] = tail_[i];
    return 2 * count + tail_size_;
  }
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
  // A character's code is its weight's place among the distinct weights,
  // from 1. The codes order as the full keys do when the closing run is
  // below every weight: a text that ends where another goes on comes first
  // in both.
  bool codes_read() {
    auto weight = [&](int i) {
      return static_cast<unsigned>(static_cast<unsigned char>(weights_[i][0])) << 8 |
             static_cast<unsigned char>(weights_[i][1]);
    };
    unsigned tail = static_cast<unsigned>(static_cast<unsigned char>(tail_[0])) << 8 |
                    (tail_size_ > 1 ? static_cast<unsigned char>(tail_[1]) : 0u);
    constexpr int kCount = kLast - kFirst + 1;
    for (int i = 0; i < kCount; ++i) {
      if (tail_size_ < 2 || tail >= weight(i)) return false;
      int below = 0;  // distinct weights below this one
      for (int j = 0; j < kCount; ++j) {
        bool first_of_its_weight = true;
        for (int k = 0; k < j && first_of_its_weight; ++k) first_of_its_weight = weight(k) != weight(j);
        if (first_of_its_weight && weight(j) < weight(i)) ++below;
      }
      codes_[i] = static_cast<char>(below + 1);
      std::memcpy(weights_of_code_[below + 1], weights_[i], 2);
    }
    return true;
  }
  char weights_[kLast - kFirst + 1][2] = {};
  char codes_[kLast - kFirst + 1] = {};
  char weights_of_code_[256][2] = {};
  bool short_usable_ = false;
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

bool table_collation_short_keys() { return ascii_keys().short_usable(); }

int table_collation_short_key_into(const char* bytes, int count, char* buffer, int size) {
  const AsciiKeys& ascii = ascii_keys();
  if (!bytes || count <= 0 || size <= 0 || !ascii.short_usable()) return 0;
  return ascii.compose_short(bytes, count, buffer, size);
}

int table_collation_short_key_expand(const char* key, int size, char* out, int size_out) {
  if (!key || size < 2 || !ascii_keys().short_usable()) return 0;
  return ascii_keys().expand_short(key, size, out, size_out);
}

int table_collation_short_key_into(const wchar_t* units, int count, char* buffer, int size) {
  const AsciiKeys& ascii = ascii_keys();
  if (!units || count <= 0 || size <= 0 || !ascii.short_usable()) return 0;
  return ascii.compose_short(units, count, buffer, size);
}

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
