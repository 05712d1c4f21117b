// Collation keys of the table's text sort (table_collation.h).
#include "qx/stdcontrols/table_collation.h"

#include <windows.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <memory>
#include <type_traits>
#include <vector>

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
  // The two-byte units of the printable characters' weights, added to
  // `units`; false when the closing run does not start with a 1.
  bool primary_units(std::vector<uint16_t>& units) const {
    if (!usable_ || tail_[0] != 1) return false;
    for (const auto& w : weights_) {
      if (static_cast<unsigned char>(w[0]) <= 1 || static_cast<unsigned char>(w[1]) <= 1) return false;
      units.push_back(static_cast<uint16_t>(static_cast<unsigned char>(w[0]) << 8 | static_cast<unsigned char>(w[1])));
    }
    return true;
  }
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

// Copies n bytes (a few) without a call: the run time's copy is a call per
// character of a key otherwise.
inline void small_copy(char* to, const char* from, int n) {
  int i = 0;
  for (; i + 8 <= n; i += 8) {
    uint64_t word;
    std::memcpy(&word, from + i, 8);
    std::memcpy(to + i, &word, 8);
  }
  if (n - i >= 4) {
    uint32_t word;
    std::memcpy(&word, from + i, 4);
    std::memcpy(to + i, &word, 4);
    i += 4;
  }
  if (n - i >= 2) {
    uint16_t word;
    std::memcpy(&word, from + i, 2);
    std::memcpy(to + i, &word, 2);
    i += 2;
  }
  if (n - i >= 1) to[i] = from[i];
}

// Keys of texts beyond printable ASCII composed without the system. The
// system's key of a text is a run of primary weights (each character's, in
// turn), a separator byte, a run of diacritic weights (a fixed number of
// bytes per character, the trailing "no diacritic" bytes of the whole run
// left out) and a closing run that is the same for every text of the
// characters used here. Each character's weights are read once, from the
// system's keys of the character alone and followed by a reference letter
// with a diacritic, and the character is composed only when the composed
// keys of probe texts around it equal the system's; otherwise, and for
// characters of scripts whose keys depend on their neighbours (combining
// marks, reordered vowels, iteration marks, conjoining letters,
// surrogates), every text holding it keeps the system's key.
class CharKeys {
 public:
  CharKeys() {
    // Composing is on while the probes run, off again when one disagrees.
    usable_ = shape_read();
    if (usable_) usable_ = probes_agree();
  }
  bool usable() const { return usable_; }
  // The key of the units, or 0 when some character is not composed here or
  // the buffer is too small.
  int compose(const wchar_t* units, int count, char* buffer, int size) {
    if (!usable_ || count <= 0) return 0;
    // The primary weights first, the diacritic ones into their own run.
    char diacritics[table_collation_key_stack_bytes];
    int at = 0, marks = 0, marks_kept = 0;
    for (int i = 0; i < count; ++i) {
      const Weights* w = composed_weights(units[i]);
      if (!w) return 0;
      if (at + w->primary_size > size || marks + w->diacritic_size > static_cast<int>(sizeof diacritics)) return 0;
      small_copy(buffer + at, w->primary, w->primary_size);
      at += w->primary_size;
      for (int d = 0; d < w->diacritic_size; ++d) {
        diacritics[marks++] = w->diacritic[d];
        if (w->diacritic[d] != plain_mark_) marks_kept = marks;
      }
    }
    if (at + 1 + marks_kept + rest_size_ > size) return 0;
    buffer[at++] = separator_;
    small_copy(buffer + at, diacritics, marks_kept);
    at += marks_kept;
    small_copy(buffer + at, rest_, rest_size_);
    return at + rest_size_;
  }

  // The size of the key compose() makes in a buffer of `size` bytes, or 0
  // when it makes none; the same steps without writing the key.
  int composed_size(const wchar_t* units, int count, int size) {
    if (!usable_ || count <= 0) return 0;
    int at = 0, marks = 0, marks_kept = 0;
    for (int i = 0; i < count; ++i) {
      const Weights* w = composed_weights(units[i]);
      if (!w) return 0;
      if (at + w->primary_size > size || marks + w->diacritic_size > table_collation_key_stack_bytes) return 0;
      at += w->primary_size;
      if (w->diacritic_kept) marks_kept = marks + w->diacritic_kept;
      marks += w->diacritic_size;
    }
    if (at + 1 + marks_kept + rest_size_ > size) return 0;
    return at + 1 + marks_kept + rest_size_;
  }

  // The composed key's primary run and its diacritic run (the "no
  // diacritic" bytes at its end left out), each into `table_collation_run_room`
  // bytes: compose() without the key put together.
  bool runs(const wchar_t* units, int count, char* primary, int& primary_size, char* marks, int& marks_size) {
    if (count <= 0) return false;
    int whole = 0;
    return tail(units, count, primary, primary_size, marks, whole, marks_size);
  }

  // The runs the characters add to a key, the diacritic bytes all kept
  // (`marks_size`) and `marks_kept` up to the last that is not "no
  // diacritic" (0 when every one is). Each character's weights are stored
  // whole; the room past a run takes what goes beyond.
  bool tail(const wchar_t* units, int count, char* primary, int& primary_size, char* marks, int& marks_size,
            int& marks_kept) {
    if (!usable_ || count < 0) return false;
    constexpr int kRoom = table_collation_key_stack_bytes;
    int at = 0, m = 0, kept = 0;
    for (int i = 0; i < count; ++i) {
      const Weights* w = composed_weights(units[i]);
      if (!w || at > kRoom || m > kRoom) return false;
      std::memcpy(primary + at, w->primary, sizeof w->primary);
      std::memcpy(marks + m, w->diacritic, sizeof w->diacritic);
      at += w->primary_size;
      if (w->diacritic_kept) kept = m + w->diacritic_kept;
      m += w->diacritic_size;
    }
    primary_size = at;
    marks_size = m;
    marks_kept = kept;
    return at <= kRoom && m <= kRoom;
  }

  // The two-byte units of the primary weights of every character read
  // here, added to `units`; false when the key's separator is not 1.
  bool primary_units(std::vector<uint16_t>& units) const {
    if (!usable_ || separator_ != 1) return false;
    for (const auto& page : pages_) {
      if (!page) continue;
      for (size_t i = 0; i < (size_t{1} << kPageBits); ++i) {
        const Weights& w = page[i];
        // A character of an odd primary run has no units of its own (a
        // text holding it is split into units across characters).
        if (w.state != kComposed || w.primary_size % 2) continue;
        for (int b = 0; b < w.primary_size; b += 2)
          units.push_back(static_cast<uint16_t>(static_cast<unsigned char>(w.primary[b]) << 8 |
                                                static_cast<unsigned char>(w.primary[b + 1])));
      }
    }
    return true;
  }

  // Whether compose() makes the key of the units in a buffer of
  // table_collation_key_stack_bytes. A text of a few dozen characters is
  // told by its characters alone: the longest weights of that many fit.
  bool composes(const wchar_t* units, int count) {
    constexpr int kFitting = (table_collation_key_stack_bytes - 1 - static_cast<int>(sizeof rest_)) /
                             static_cast<int>(sizeof(Weights::primary) + sizeof(Weights::diacritic));
    if (!usable_ || count <= 0) return false;
    if (count > kFitting) return composed_size(units, count, table_collation_key_stack_bytes) > 0;
    for (int i = 0; i < count; ++i) {
      unsigned code = static_cast<unsigned>(units[i]);
      if (!((composed_bits_[code >> 6] >> (code & 63)) & 1) && !weights_of(units[i])) return false;
    }
    return true;
  }

  // The composed key's bytes [from, from + size) into `out`, zeros past
  // its end: how many are the key's. The primary run is walked as far as
  // the window; a window reaching past it has the whole key made.
  int window(const wchar_t* units, int count, int from, char* out, int size) {
    std::memset(out, 0, static_cast<size_t>(size));
    int at = 0, end = from + size;
    for (int i = 0; i < count && at < end; ++i) {
      const Weights* w = composed_weights(units[i]);
      if (!w) return 0;
      int next = at + w->primary_size;
      for (int b = std::max(at, from); b < std::min(next, end); ++b) out[b - from] = w->primary[b - at];
      at = next;
    }
    if (at >= end) return size;  // the key goes on past the window
    char key[table_collation_key_stack_bytes];
    int n = compose(units, count, key, sizeof key);
    if (n <= from) return 0;
    int taken = std::min(n - from, size);
    std::memcpy(out, key + from, static_cast<size_t>(taken));
    return taken;
  }

  // How many bytes the composed key shares at its start with the `size`
  // bytes at `other`; the primary run is compared as it is walked.
  int shared(const wchar_t* units, int count, const char* other, int size) {
    int at = 0;
    for (int i = 0; i < count; ++i) {
      const Weights* w = composed_weights(units[i]);
      if (!w) return 0;
      for (int b = 0; b < w->primary_size; ++b, ++at)
        if (at == size || other[at] != w->primary[b]) return at;
    }
    char key[table_collation_key_stack_bytes];
    int n = compose(units, count, key, sizeof key);
    int most = std::min(n, size);
    while (at < most && key[at] == other[at]) ++at;
    return at;
  }

 private:
  struct Weights {
    uint8_t state;  // kUnread, kComposed or kSystem
    uint8_t primary_size;
    uint8_t diacritic_size;
    uint8_t diacritic_kept;  // its diacritic bytes up to the last that is not "no diacritic"
    char primary[8];
    char diacritic[4];
  };
  static constexpr uint8_t kUnread = 0, kComposed = 1, kSystem = 2;
  static constexpr wchar_t kPlain = L'a';          // a letter without diacritic
  static constexpr wchar_t kMarked = L'\u00e4';    // one with a diacritic
  static constexpr int kPageBits = 8;

  // The characters composed here at all: scripts whose keys are each
  // character's own.
  static bool in_composed_scripts(wchar_t c) {
    struct Range {
      wchar_t first, last;
    };
    static const Range ranges[] = {
        {0x0020, 0x007E}, {0x00A0, 0x024F}, {0x0370, 0x03FF}, {0x0400, 0x0482}, {0x048A, 0x052F},
        {0x05D0, 0x05EA}, {0x1E00, 0x1FFF}, {0x2010, 0x2027}, {0x2030, 0x205E}, {0x20A0, 0x20CF},
        {0x2100, 0x2BFF}, {0x3000, 0x3004}, {0x3006, 0x3030}, {0x3400, 0x4DBF}, {0x4E00, 0x9FFF},
        {0xF900, 0xFAFF}, {0xFF01, 0xFF5E}};
    for (const Range& r : ranges)
      if (c >= r.first && c <= r.last) return true;
    return false;
  }

  // A key cut into its primary run, its diacritic run and the rest (from
  // the separator after the diacritics on).
  struct KeyParts {
    const char* primary;
    int primary_size;
    const char* diacritic;
    int diacritic_size;
    const char* rest;
    int rest_size;
  };
  bool cut(const char* key, int size, KeyParts& out) const {
    const char* end = key + size;
    const char* first = static_cast<const char*>(std::memchr(key, separator_, static_cast<size_t>(size)));
    if (!first) return false;
    const char* second = static_cast<const char*>(std::memchr(first + 1, separator_, static_cast<size_t>(end - first - 1)));
    if (!second) return false;
    out = KeyParts{key, static_cast<int>(first - key), first + 1, static_cast<int>(second - first - 1), second,
                   static_cast<int>(end - second)};
    return std::memchr(key, 0, static_cast<size_t>(second - key)) == nullptr;
  }

  // The separator, the closing run and the "no diacritic" byte, from the
  // system's keys of the plain and the marked letter.
  bool shape_read() {
    char plain[32], marked[32], both[32];
    int n = system_key_into(&kPlain, 1, plain, sizeof plain);
    const wchar_t pair[2] = {kPlain, kMarked};
    int m = system_key_into(&kMarked, 1, marked, sizeof marked);
    int k = system_key_into(pair, 2, both, sizeof both);
    if (n < 4 || m < 4 || k < 4) return false;
    // The plain letter's key: two primary bytes, the separator, no
    // diacritics, then the closing run (which begins with the separator).
    separator_ = plain[2];
    if (plain[3] != separator_) return false;
    rest_size_ = n - 3;
    if (rest_size_ > static_cast<int>(sizeof rest_)) return false;
    std::memcpy(rest_, plain + 3, static_cast<size_t>(rest_size_));
    KeyParts a, b;
    if (!cut(marked, m, a) || !cut(both, k, b)) return false;
    // The marked letter has one diacritic byte; after the plain letter it
    // shows the plain letter's "no diacritic" byte before it.
    if (a.diacritic_size != 1 || b.diacritic_size != 2 || b.diacritic[1] != a.diacritic[0]) return false;
    plain_mark_ = b.diacritic[0];
    return a.diacritic[0] != plain_mark_;
  }

  bool same_as_system(const wchar_t* units, int count) {
    char mine[128], system[128];
    int a = compose(units, count, mine, sizeof mine);
    int b = system_key_into(units, count, system, sizeof system);
    return a > 0 && a == b && std::memcmp(mine, system, static_cast<size_t>(a)) == 0;
  }

  // Texts of several scripts whose composed keys must be the system's.
  bool probes_agree() {
    static const wchar_t* const probes[] = {L"Z\u00fcrich-M\u00fcnchen", L"\u00df\u00e6a\u00e4",
                                            L"\u03b1\u03b2\u03b3 \u0436", L"\u6771\u4eac\u00e9",
                                            L"caf\u00e9 cr\u00e8me", L"a\u00adb\u00c5"};
    for (const wchar_t* probe : probes)
      if (!same_as_system(probe, static_cast<int>(wcslen(probe)))) return false;
    return true;
  }

  // weights_of() without a call for a character already read.
  __attribute__((always_inline)) const Weights* composed_weights(wchar_t c) {
    unsigned code = static_cast<unsigned>(c);
    const Weights* page = pages_[code >> kPageBits].get();
    if (page) {
      const Weights& w = page[code & ((1u << kPageBits) - 1)];
      if (w.state == kComposed) return &w;
      if (w.state == kSystem) return nullptr;
    }
    return weights_of(c);
  }

  // The character's weights, read on first use; null when its texts keep
  // the system's keys.
  __attribute__((noinline)) const Weights* weights_of(wchar_t c) {
    unsigned code = static_cast<unsigned>(c);
    std::unique_ptr<Weights[]>& page = pages_[code >> kPageBits];
    if (!page) page.reset(new Weights[size_t{1} << kPageBits]());
    Weights& w = page[code & ((1u << kPageBits) - 1)];
    if (w.state == kUnread) {
      w.state = kSystem;
      if (in_composed_scripts(c) && weights_read(c, w)) {
        w.state = kComposed;
        if (!probes_around_agree(c)) w.state = kSystem;
      }
      if (w.state == kComposed) composed_bits_[code >> 6] |= uint64_t{1} << (code & 63);
    }
    return w.state == kComposed ? &w : nullptr;
  }

  bool weights_read(wchar_t c, Weights& w) {
    char alone[64], before[64];
    const wchar_t pair[2] = {c, kMarked};
    int n = system_key_into(&c, 1, alone, sizeof alone);
    int m = system_key_into(pair, 2, before, sizeof before);
    KeyParts a, b;
    if (n == 0 || m == 0 || !cut(alone, n, a) || !cut(before, m, b)) return false;
    if (a.rest_size != rest_size_ || std::memcmp(a.rest, rest_, static_cast<size_t>(rest_size_)) != 0) return false;
    if (a.primary_size > static_cast<int>(sizeof w.primary)) return false;
    // Followed by the marked letter, the character shows all its diacritic
    // bytes (the marked letter's own comes last).
    int marks = b.diacritic_size - 1;
    if (marks < a.diacritic_size || marks > static_cast<int>(sizeof w.diacritic)) return false;
    if (std::memcmp(a.diacritic, b.diacritic, static_cast<size_t>(a.diacritic_size)) != 0) return false;
    for (int d = a.diacritic_size; d < marks; ++d)
      if (b.diacritic[d] != plain_mark_) return false;
    w.primary_size = static_cast<uint8_t>(a.primary_size);
    std::memcpy(w.primary, a.primary, static_cast<size_t>(a.primary_size));
    w.diacritic_size = static_cast<uint8_t>(marks);
    std::memcpy(w.diacritic, b.diacritic, static_cast<size_t>(marks));
    w.diacritic_kept = 0;
    for (int d = 0; d < marks; ++d)
      if (w.diacritic[d] != plain_mark_) w.diacritic_kept = static_cast<uint8_t>(d + 1);
    return true;
  }

  // Texts of the character beside itself and the reference letters.
  bool probes_around_agree(wchar_t c) {
    const wchar_t probes[][3] = {{c, kPlain, 0},  {kPlain, c, 0},  {c, c, 0},         {kMarked, c, 0},
                                 {c, kMarked, 0}, {c, L'-', c},    {L'\u00df', c, kPlain}};
    for (const auto& probe : probes)
      if (!same_as_system(probe, probe[2] ? 3 : 2)) return false;
    return true;
  }

  std::unique_ptr<Weights[]> pages_[size_t{1} << (16 - kPageBits)];
  // A bit per character composed here.
  uint64_t composed_bits_[65536 / 64] = {};
  char separator_ = 1;
  char plain_mark_ = 2;
  char rest_[16] = {};
  int rest_size_ = 0;
  bool usable_ = false;
};

CharKeys& char_keys() {
  static CharKeys keys;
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

namespace {

template <class Unit>
bool all_printable_ascii(const Unit* units, int count) {
  for (int i = 0; i < count; ++i) {
    unsigned c = static_cast<std::make_unsigned_t<Unit>>(units[i]);
    if (c < AsciiKeys::kFirst || c > AsciiKeys::kLast) return false;
  }
  return true;
}

}  // namespace

bool table_collation_unit_codes(uint8_t* codes, const uint16_t* sample, size_t count) {
  std::vector<uint16_t> units;
  if (!char_keys().primary_units(units)) return false;
  if (ascii_keys().usable() && !ascii_keys().primary_units(units)) return false;
  auto distinct = [](std::vector<uint16_t>& list) {
    std::sort(list.begin(), list.end());
    list.erase(std::unique(list.begin(), list.end()), list.end());
  };
  distinct(units);
  if (units.size() > 255 && sample) {
    units.assign(sample, sample + count);
    distinct(units);
  }
  if (units.size() > 255) return false;
  std::memset(codes, 0, table_collation_unit_code_count);
  for (size_t i = 0; i < units.size(); ++i) codes[units[i]] = static_cast<uint8_t>(i + 1);
  return true;
}

bool table_collation_composed_runs(const wchar_t* units, int count, char* primary, int& primary_size, char* marks,
                                   int& marks_size) {
  if (!units || count <= 0) return false;
  return char_keys().runs(units, count, primary, primary_size, marks, marks_size);
}

bool table_collation_composed_tail(const wchar_t* units, int count, char* primary, int& primary_size, char* marks,
                                   int& marks_size, int& marks_kept) {
  if (!units && count > 0) return false;
  return char_keys().tail(units, count, primary, primary_size, marks, marks_size, marks_kept);
}

bool table_collation_composed(const wchar_t* units, int count) {
  if (!units || count <= 0) return false;
  if (ascii_keys().usable() && all_printable_ascii(units, count)) return false;
  return char_keys().composes(units, count);
}

int table_collation_composed_window(const wchar_t* units, int count, int from, char* out, int size) {
  if (size <= 0) return 0;
  if (!units || count <= 0 || from < 0) {
    std::memset(out, 0, static_cast<size_t>(size));
    return 0;
  }
  return char_keys().window(units, count, from, out, size);
}

int table_collation_composed_shared(const wchar_t* units, int count, const char* other, int size) {
  if (!units || count <= 0 || !other || size <= 0) return 0;
  return char_keys().shared(units, count, other, size);
}

int table_collation_key_into(const wchar_t* units, int count, char* buffer, int size) {
  if (!units || count <= 0 || size <= 0) return 0;
  const AsciiKeys& ascii = ascii_keys();
  if (ascii.usable()) {
    if (int composed = ascii.compose(units, count, buffer, size)) return composed;
  }
  if (int composed = char_keys().compose(units, count, buffer, size)) return composed;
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
