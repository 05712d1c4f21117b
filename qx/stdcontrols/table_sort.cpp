// TableControl: the display order (hiding, pinning, sorting) and the sort
// settings (sort columns, directions, header cycle, header arrows).
//
// Sort keys are cached per row and column: a change of a cell, of a row's
// hidden byte or of a column's sort type recomputes only the keys it affects.
#include <algorithm>
#include <cstdint>
#include <cstring>
#include <initializer_list>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <unordered_map>
#include <vector>

#include "qx/core/bytes.h"
#include "qx/core/codepage.h"
#include "qx/core/codepage_reuse.h"
#include "qx/core/locale.h"
#include "qx/core/wcstr.h"
#include "qx/stdcontrols/table_collation.h"
#include "qx/stdcontrols/table_control.h"
#include "qx/stdcontrols/table_sort_radix.h"
#include "qx/window/window_settings.h"

namespace {

constexpr double kNumberHigh = 1.7e308;
constexpr double kNumberLow = -1.7e308;

struct SortTypeInfo {
  const char* name;
  int command;
  int32_t type;
};

// The sort methods in the order of the column menu.
constexpr SortTypeInfo kSortTypes[] = {
    {"Text (case insensitive)", 11437, sort_text_nocase},
    {"Text (case sensitive)", 11441, sort_text_case},
    {"Numeric (blanks=0)", 11438, sort_numeric_blank_zero},
    {"Numeric (blanks=-9999)", 11440, sort_numeric_blank_low},
    {"Date/time", 11439, sort_datetime},
    {"Memory (e.g. 3.1 KB)", 11442, sort_size_units},
};

// What a key's bytes are: the key itself, a short key (table_collation.h)
// standing for it, or a text whose key is composed when needed
// (table_collation_composed), held as its UTF-16 units.
enum KeyKind : uint8_t { kKeyFull, kKeyShort, kKeyComposed };

// A key's bytes, or the units of a text whose key they stand for (`size`
// then counts units).
struct KeyBytes {
  const char* data;
  uint32_t size;
  KeyKind kind = kKeyFull;
};

// Bits of a cached key's size: a short key, or a key composed when needed
// (its text is the row's cell; a byte of the key text keeps its place).
constexpr uint32_t kShortKeySize = 0x80000000u;
constexpr uint32_t kComposedKeySize = 0x40000000u;
constexpr uint32_t kKeySizeFlags = kShortKeySize | kComposedKeySize;

// A cached key's bytes in its cache's key text (not a composed one's).
template <class Key>
KeyBytes cached_key_bytes(const Key& key, const std::vector<char>& text) {
  return KeyBytes{text.data() + key.text_at, key.text_size & ~kKeySizeFlags,
                  (key.text_size & kShortKeySize) ? kKeyShort : kKeyFull};
}

// A cache's keys by row: bytes in its key text, or for a key composed when
// needed the units of the row's cell, which the key was made from (a cell
// that changes drops its key).
template <class Key>
struct CachedKeys {
  const std::vector<Key>& keys;
  const std::vector<char>& text;
  const TableCellStore& store;
  int column;
  KeyBytes operator()(int32_t row) const {
    const Key& key = keys[row];
    if (!(key.text_size & kComposedKeySize)) return cached_key_bytes(key, text);
    TableTextView view = store.text(row, column);
    return KeyBytes{view.bytes, static_cast<uint32_t>(view.unit_count()), kKeyComposed};
  }
};

// A key's eight bytes from `at` as one number whose order is the bytes'
// order; missing bytes count as zero.
uint64_t key_word_at(const char* data, uint32_t size, uint32_t at) {
  uint64_t word = 0;
  if (at + 8 <= size) {
    std::memcpy(&word, data + at, 8);  // one load, not the run time's memcpy
    return __builtin_bswap64(word);
  }
  for (uint32_t i = at; i < size; ++i) word |= uint64_t{static_cast<unsigned char>(data[i])} << (8 * (7 - (i - at)));
  return word;
}

const wchar_t* key_units(const KeyBytes& key) { return reinterpret_cast<const wchar_t*>(key.data); }

// A key's sixteen bytes from `at` (a short key's or a text's full key's)
// as two words; false when the key ends before `at`.
bool key_words(const KeyBytes& key, uint64_t words[2], uint32_t at = 0) {
  char full[64];
  if (key.kind == kKeyComposed) {
    uint32_t taken = static_cast<uint32_t>(table_collation_composed_window(
        key_units(key), static_cast<int>(key.size), static_cast<int>(at), full, 16));
    words[0] = key_word_at(full, 16, 0);  // zeros past the key's end
    words[1] = key_word_at(full, 16, 8);
    return taken > 0;
  }
  const char* data = key.data;
  uint32_t size = key.size;
  std::string long_full;
  if (key.kind == kKeyShort) {
    uint32_t want = at + 16;
    char* out = full;
    if (want > sizeof full) {
      long_full.resize(want);
      out = long_full.data();
    }
    size = std::min<uint32_t>(want, static_cast<uint32_t>(table_collation_short_key_expand(
                                        key.data, static_cast<int>(key.size), out, static_cast<int>(want))));
    data = out;
  }
  words[0] = key_word_at(data, size, at);
  words[1] = key_word_at(data, size, at + 8);
  return size > at;
}

// The full key a short key or a text stands for, in `stack` when it fits
// there (a composed key always does).
KeyBytes full_key_of(const KeyBytes& key, char* stack, int stack_size, std::string& long_key) {
  if (key.kind == kKeyFull) return key;
  if (key.kind == kKeyComposed) {
    int size = table_collation_key_into(key_units(key), static_cast<int>(key.size), stack, stack_size);
    return KeyBytes{stack, static_cast<uint32_t>(size)};
  }
  int size = table_collation_short_key_expand(key.data, static_cast<int>(key.size), stack, stack_size);
  if (size <= stack_size) return KeyBytes{stack, static_cast<uint32_t>(size)};
  long_key.resize(static_cast<size_t>(size));
  table_collation_short_key_expand(key.data, static_cast<int>(key.size), long_key.data(), size);
  return KeyBytes{long_key.data(), static_cast<uint32_t>(size)};
}

// The order of two text keys: collation keys bytewise (two short keys as
// they are, any other pair as their full keys), UTF-16 units by code unit;
// a prefix comes first (so an empty key comes first).
int key_bytes_compare(const KeyBytes& a, const KeyBytes& b, int type) {
  if (type == sort_text_nocase) {
    bool as_they_are = a.kind == b.kind && a.kind != kKeyComposed;
    if (!as_they_are && a.size > 0 && b.size > 0) {
      char stack_a[table_collation_key_stack_bytes], stack_b[table_collation_key_stack_bytes];
      std::string long_a, long_b;
      KeyBytes full_a = full_key_of(a, stack_a, sizeof stack_a, long_a);
      KeyBytes full_b = full_key_of(b, stack_b, sizeof stack_b, long_b);
      return key_bytes_compare(full_a, full_b, type);
    }
    size_t n = std::min(a.size, b.size);
    int r = bytes_compare(a.data, b.data, n);
    if (r != 0) return r;
    return a.size < b.size ? -1 : a.size > b.size ? 1 : 0;
  }
  int na = static_cast<int>(a.size / 2), nb = static_cast<int>(b.size / 2);
  int r = compare_w(reinterpret_cast<const wchar_t*>(a.data), reinterpret_cast<const wchar_t*>(b.data),
                    std::min(na, nb));
  if (r != 0) return r;
  return na < nb ? -1 : na > nb ? 1 : 0;
}

// The number of bytes every key of the groups shares at its start; none
// when a key is short (its bytes are not its full key's). A text whose key
// is composed when needed is compared as its key is composed.
template <class GroupAt, class BytesOf>
uint32_t keys_shared_start(size_t count, const GroupAt& group_at, const BytesOf& bytes_of) {
  if (count < 2) return 0;
  KeyBytes first = bytes_of(static_cast<uint32_t>(group_at(0)));
  if (first.kind == kKeyShort) return 0;
  char stack[table_collation_key_stack_bytes];
  std::string long_key;
  first = full_key_of(first, stack, sizeof stack, long_key);
  uint32_t shared = first.size;
  for (size_t k = 1; k < count && shared > 0; ++k) {
    KeyBytes key = bytes_of(static_cast<uint32_t>(group_at(k)));
    if (key.kind == kKeyShort) return 0;
    if (key.kind == kKeyComposed) {
      shared = static_cast<uint32_t>(table_collation_composed_shared(key_units(key), static_cast<int>(key.size),
                                                                     first.data, static_cast<int>(shared)));
      continue;
    }
    shared = static_cast<uint32_t>(bytes_shared_prefix(first.data, key.data, std::min(shared, key.size)));
  }
  return shared;
}

// Room for keys made whole while a small range is ordered, kept for the
// next range.
class KeyScratch {
 public:
  void clear() { used_ = 0; }
  // Room for `size` bytes after those taken: where it begins.
  size_t take(size_t size) {
    if (used_ + size > capacity_) {
      size_t capacity = std::max<size_t>(2 * capacity_, used_ + size + 4096);
      std::unique_ptr<char[]> bytes(new char[capacity]);
      if (used_) std::memcpy(bytes.get(), bytes_.get(), used_);
      bytes_ = std::move(bytes);
      capacity_ = capacity;
    }
    size_t at = used_;
    used_ += size;
    return at;
  }
  // Gives back the bytes taken past `end`.
  void keep_to(size_t end) { used_ = end; }
  char* at(size_t offset) const { return bytes_.get() + offset; }

 private:
  std::unique_ptr<char[]> bytes_;
  size_t capacity_ = 0, used_ = 0;
};

// The order of the entries of collation_entries_sorted: by their words,
// then by the whole keys from the bytes the words and `shared` pass over;
// equal keys by group. The entries compared share their keys' bytes
// before shared + 16 * level, and equal words the next sixteen. A short
// key's bytes are not its full key's, and a text's key is made only when
// needed: a small range holding either has each of its keys made whole
// once, into a scratch area kept from range to range, and is ordered by
// those.
template <class BytesOf>
class CollationRangeOrder {
 public:
  CollationRangeOrder(const BytesOf& bytes_of, uint32_t shared) : bytes_of_(bytes_of), shared_(shared) {}

  bool operator()(const RadixKeyEntry& a, const RadixKeyEntry& b, int level) const {
    if (a.word0 != b.word0) return a.word0 < b.word0;
    if (a.word1 != b.word1) return a.word1 < b.word1;
    KeyBytes x = bytes_of_(a.group), y = bytes_of_(b.group);
    int c = x.kind != kKeyFull || y.kind != kKeyFull ? key_bytes_compare(x, y, sort_text_nocase)
                                                     : full_keys_compare(x, y, level);
    return c != 0 ? c < 0 : a.group < b.group;
  }

  // The range by its words first: only entries whose words are equal have
  // their keys read, each run of them ordered on its own.
  void range_sort(RadixKeyEntry* first, RadixKeyEntry* last, int level) const {
    std::sort(first, last, [](const RadixKeyEntry& a, const RadixKeyEntry& b) {
      if (a.word0 != b.word0) return a.word0 < b.word0;
      if (a.word1 != b.word1) return a.word1 < b.word1;
      return a.group < b.group;
    });
    for (RadixKeyEntry* run = first; run != last;) {
      RadixKeyEntry* end = run + 1;
      while (end != last && end->word0 == run->word0 && end->word1 == run->word1) ++end;
      if (end - run > 1) tied_run_sort(run, end, level);
      run = end;
    }
  }

 private:
  // Entries whose words are equal, by their whole keys: full keys as they
  // are, any other made whole once into the scratch.
  void tied_run_sort(RadixKeyEntry* first, RadixKeyEntry* last, int level) const {
    made_.clear();
    scratch_.clear();
    for (RadixKeyEntry* e = first; e != last; ++e) {
      KeyBytes key = bytes_of_(e->group);
      size_t offset = 0;
      if (key.kind != kKeyFull) {
        offset = scratch_.take(table_collation_key_stack_bytes);
        std::string long_key;
        KeyBytes whole = full_key_of(key, scratch_.at(offset), table_collation_key_stack_bytes, long_key);
        if (whole.data != scratch_.at(offset)) {  // longer than the room taken
          scratch_.keep_to(offset);
          offset = scratch_.take(whole.size);
          std::memcpy(scratch_.at(offset), whole.data, whole.size);
        } else {
          scratch_.keep_to(offset + whole.size);
        }
        key = KeyBytes{nullptr, whole.size};
      }
      made_.push_back(MadeKey{*e, key, offset});
    }
    // The scratch may have moved while it grew: the made keys are found
    // from their offsets now.
    for (MadeKey& m : made_)
      if (!m.key.data) m.key.data = scratch_.at(m.offset);
    std::sort(made_.begin(), made_.end(), [&](const MadeKey& a, const MadeKey& b) {
      int c = full_keys_compare(a.key, b.key, level);
      return c != 0 ? c < 0 : a.entry.group < b.entry.group;
    });
    for (const MadeKey& m : made_) *first++ = m.entry;
  }

  // Two full keys whose words are equal, from the first byte not known to
  // be shared.
  int full_keys_compare(const KeyBytes& x, const KeyBytes& y, int level) const {
    uint32_t from = std::min({shared_ + static_cast<uint32_t>(level + 1) * 16, x.size, y.size});
    int c = bytes_compare(x.data + from, y.data + from, std::min(x.size, y.size) - from);
    if (c == 0) c = x.size < y.size ? -1 : x.size > y.size ? 1 : 0;
    return c;
  }

  struct MadeKey {
    RadixKeyEntry entry;
    KeyBytes key;
    size_t offset;
  };
  const BytesOf& bytes_of_;
  uint32_t shared_;
  mutable KeyScratch scratch_;
  mutable std::vector<MadeKey> made_;
};

// ---- coded words ----
//
// Composed keys and the keys of printable ASCII texts (table_collation.h)
// are a primary run, a 1, a diacritic run and one closing run: they order
// as their primary runs do, then as their diacritic runs do. Where the
// primary runs are made of two-byte units with a one-byte code each
// (table_collation_unit_codes), a key is told apart by its coded form:
// the codes of its primary units, a 0 (below every code: a run that ends
// where another goes on comes first), then its diacritic bytes (none of
// them 0, so a shorter run comes first). Units and diacritic bytes every
// key shares at the start of its run order nothing and are left out. The
// coded form holds a unit in a byte and leaves out the shared diacritics,
// so sixteen bytes of it tell apart far more keys than sixteen of the key.

// A key's two runs.
struct KeyRuns {
  const char* primary;
  uint32_t primary_size;
  const char* marks;
  uint32_t marks_size;
};

// Room for one key's runs.
struct RunRoom {
  char primary[table_collation_run_room];
  char marks[table_collation_run_room];
  char whole[table_collation_key_stack_bytes];
};

// The runs of a composed key (made straight from its text) or of a short
// key (made whole first); false for any other key, a short key longer than
// the room, or an odd primary run.
bool key_runs(const KeyBytes& key, RunRoom& room, KeyRuns& runs) {
  if (key.kind == kKeyComposed) {
    int primary_size = 0, marks_size = 0;
    if (!table_collation_composed_runs(key_units(key), static_cast<int>(key.size), room.primary, primary_size,
                                       room.marks, marks_size))
      return false;
    runs = KeyRuns{room.primary, static_cast<uint32_t>(primary_size), room.marks, static_cast<uint32_t>(marks_size)};
    return primary_size % 2 == 0;
  }
  if (key.kind != kKeyShort || key.size == 0) return false;
  std::string longer;
  KeyBytes whole = full_key_of(key, room.whole, sizeof room.whole, longer);
  if (whole.data != room.whole || whole.size == 0) return false;
  const char* end = whole.data + whole.size;
  const char* first = static_cast<const char*>(std::memchr(whole.data, 1, whole.size));
  if (!first) return false;
  const char* second = static_cast<const char*>(std::memchr(first + 1, 1, static_cast<size_t>(end - first - 1)));
  if (!second) return false;
  runs = KeyRuns{whole.data, static_cast<uint32_t>(first - whole.data), first + 1,
                 static_cast<uint32_t>(second - first - 1)};
  return runs.primary_size % 2 == 0;
}

// The units and diacritic bytes every key shares at the start of its runs.
struct CodedStart {
  uint32_t units = 0;
  uint32_t marks = 0;
};

uint32_t bytes_shared(const char* a, uint32_t a_size, const char* b, uint32_t b_size) {
  return static_cast<uint32_t>(bytes_shared_prefix(a, b, std::min(a_size, b_size)));
}

// The coded form's bytes [from, from + 16) as two words (zeros past its
// end): false when it ends at or before `from`. A unit read without a code
// sets `uncoded` (the codes are made from every character read, so none
// is expected).
bool coded_words(const KeyRuns& runs, const CodedStart& start, const uint8_t* codes, uint32_t from,
                 uint64_t words[2], bool& uncoded) {
  unsigned char out[16] = {};
  uint32_t units = runs.primary_size / 2 - start.units;
  uint32_t size = units + 1 + (runs.marks_size - start.marks);
  uint32_t end = std::min(size, from + 16), i = from;
  for (; i < end && i < units; ++i) {
    const char* unit = runs.primary + 2 * (start.units + i);
    unsigned char byte = codes[static_cast<unsigned char>(unit[0]) << 8 | static_cast<unsigned char>(unit[1])];
    uncoded |= byte == 0;
    out[i - from] = byte;
  }
  if (i < end && i == units) ++i;  // the zero after the units
  for (const char* marks = runs.marks + start.marks; i < end; ++i)
    out[i - from] = static_cast<unsigned char>(marks[i - units - 1]);
  words[0] = key_word_at(reinterpret_cast<const char*>(out), 16, 0);
  words[1] = key_word_at(reinterpret_cast<const char*>(out), 16, 8);
  return size > from;
}

// The unit codes of one sort, made once per sort.
class UnitCodes {
 public:
  // The units of the keys of `sample` stand in when the characters read
  // have too many: a unit met later then has no code.
  bool make(const std::vector<uint16_t>& sample) {
    codes_.reset(new uint8_t[table_collation_unit_code_count]);
    return table_collation_unit_codes(codes_.get(), sample.data(), sample.size());
  }
  // The primary units of `runs`, added to `units`.
  static void units_add(const KeyRuns& runs, std::vector<uint16_t>& units) {
    for (uint32_t i = 0; i + 1 < runs.primary_size; i += 2)
      units.push_back(static_cast<uint16_t>(static_cast<unsigned char>(runs.primary[i]) << 8 |
                                            static_cast<unsigned char>(runs.primary[i + 1])));
  }
  const uint8_t* codes() const { return codes_.get(); }

 private:
  std::unique_ptr<uint8_t[]> codes_;
};

// What the keys share at the start of their runs, from the runs of a
// first key: `start` shrinks to what `runs` shares with it too.
struct SharedRuns {
  KeyRuns first;
  uint32_t primary_shared;
  CodedStart start;
  void meet(const KeyRuns& runs) {
    primary_shared = bytes_shared(first.primary, primary_shared, runs.primary, runs.primary_size);
    start.units = primary_shared / 2;
    start.marks = bytes_shared(first.marks, start.marks, runs.marks, runs.marks_size);
  }
  // Whether the runs share all of `start` with the first.
  bool holds(const KeyRuns& runs) const {
    return runs.primary_size >= 2 * start.units && runs.marks_size >= start.marks &&
           bytes_compare(runs.primary, first.primary, 2 * start.units) == 0 &&
           bytes_compare(runs.marks, first.marks, start.marks) == 0;
  }
};

// The coded forms of composed keys whose texts begin with a few
// characters every text of the column is expected to begin with, made
// from the rest of the text: those characters' runs are the start of
// every such key's runs, so only what the later characters add is walked
// and coded. A text that does not begin with them, or whose key does not
// share what the keys are taken to share, is left to the runs of its
// whole key.
class TailCoder {
 public:
  // The characters of the first key's text that the `sample` keys all
  // begin with, as many as lie within what the keys share (`shared`):
  // none when a sample key is not composed or the shared start ends
  // inside a character's weights.
  template <class Sample>
  void set(const KeyBytes& first, const SharedRuns& shared, size_t sample_count, const Sample& sample) {
    prefix_ = 0;
    prefix_units_ = nullptr;
    usable_ = true;
    start_ = shared.start;
    first_ = shared.first;
    uint32_t most = 0;
    if (first.kind == kKeyComposed) {
      prefix_units_ = key_units(first);
      most = first.size;
      for (size_t k = 0; k < sample_count && most > 0; ++k) {
        KeyBytes key = sample(k);
        if (key.kind != kKeyComposed) {
          most = 0;
          break;
        }
        uint32_t n = std::min(most, key.size);
        uint32_t same = static_cast<uint32_t>(bytes_shared_prefix(reinterpret_cast<const char*>(prefix_units_),
                                                                  key.data, 2 * static_cast<size_t>(n))) / 2;
        most = std::min(most, same);
      }
    }
    // The longest such beginning whose runs the shared start takes in whole.
    for (uint32_t c = most + 1; c-- > 0;) {
      int primary_size = 0, marks_size = 0, marks_kept = 0;
      if (!table_collation_composed_tail(prefix_units_, static_cast<int>(c), room_.primary, primary_size,
                                         prefix_marks_, marks_size, marks_kept))
        continue;
      if (primary_size % 2 || static_cast<uint32_t>(primary_size) > 2 * start_.units ||
          static_cast<uint32_t>(marks_kept) > start_.marks)
        continue;
      prefix_ = c;
      prefix_primary_ = static_cast<uint32_t>(primary_size);
      prefix_marks_size_ = static_cast<uint32_t>(marks_size);
      prefix_marks_kept_ = static_cast<uint32_t>(marks_kept);
      return;
    }
    usable_ = false;
  }
  // Stops coding tails: what the keys share has changed.
  void stop() { usable_ = false; }

  // The key's coded words from byte `from`, as coded_words makes them from
  // its whole runs (`goes_on` as it answers): false when the key is not
  // composed, its text does not begin with the characters, or it does not
  // share the start.
  bool coded(const KeyBytes& key, const uint8_t* codes, uint32_t from, uint64_t words[2], bool& goes_on,
             bool& uncoded) {
    if (!usable_ || key.kind != kKeyComposed || key.size < prefix_) return false;
    const wchar_t* units = key_units(key);
    if (prefix_ && bytes_compare(reinterpret_cast<const char*>(units), reinterpret_cast<const char*>(prefix_units_),
                                 2 * static_cast<size_t>(prefix_)) != 0)
      return false;
    int primary_size = 0, marks_size = 0, marks_kept = 0;
    if (!table_collation_composed_tail(units + prefix_, static_cast<int>(key.size - prefix_), room_.primary,
                                       primary_size, room_.marks, marks_size, marks_kept))
      return false;
    // What the key shares with the first beyond the characters.
    uint32_t primary = static_cast<uint32_t>(primary_size);
    uint32_t shared_primary = 2 * start_.units - prefix_primary_;
    if (primary < shared_primary || (prefix_primary_ + primary) % 2 ||
        bytes_compare(room_.primary, first_.primary + prefix_primary_, shared_primary) != 0)
      return false;
    uint32_t kept = static_cast<uint32_t>(marks_kept);
    uint32_t key_marks = kept ? prefix_marks_size_ + kept : prefix_marks_kept_;
    if (key_marks < start_.marks) return false;
    if (start_.marks > prefix_marks_size_ &&
        bytes_compare(room_.marks, first_.marks + prefix_marks_size_, start_.marks - prefix_marks_size_) != 0)
      return false;
    // The codes of the units past the start, a zero, the diacritic bytes
    // past the start (those of the characters, then the text's own), each
    // put at its place in the window.
    unsigned char out[16] = {};
    uint32_t end = from + 16;
    uint32_t units_left = (primary - shared_primary) / 2;
    const char* unit = room_.primary + shared_primary;
    for (uint32_t i = from; i < std::min(units_left, end); ++i) {
      const char* u = unit + 2 * i;
      unsigned char byte = codes[static_cast<unsigned char>(u[0]) << 8 | static_cast<unsigned char>(u[1])];
      uncoded |= byte == 0;
      out[i - from] = byte;
    }
    uint32_t plain = kept && prefix_marks_size_ > start_.marks ? prefix_marks_size_ - start_.marks : 0;
    uint32_t own = start_.marks > prefix_marks_size_ ? start_.marks - prefix_marks_size_ : 0;
    uint32_t size = units_left + 1 + plain + (kept ? kept - own : 0);
    for (uint32_t at = std::max(from, units_left + 1); at < std::min(size, end); ++at) {
      uint32_t m = at - units_left - 1;
      char mark = m < plain ? prefix_marks_[start_.marks + m] : room_.marks[own + m - plain];
      out[at - from] = static_cast<unsigned char>(mark);
    }
    words[0] = key_word_at(reinterpret_cast<const char*>(out), 16, 0);
    words[1] = key_word_at(reinterpret_cast<const char*>(out), 16, 8);
    goes_on = size > from;
    return true;
  }

 private:
  bool usable_ = false;
  const wchar_t* prefix_units_ = nullptr;
  uint32_t prefix_ = 0;  // the characters
  uint32_t prefix_primary_ = 0, prefix_marks_size_ = 0, prefix_marks_kept_ = 0;
  CodedStart start_;
  KeyRuns first_{};
  char prefix_marks_[table_collation_run_room];
  RunRoom room_;
};

// The order of a small range of coded_entries_sorted's entries: by their
// words, then entries whose words are equal by the next sixteen bytes of
// their coded forms (which `refill(first, last, level)` loads, false when
// every form has ended), and so on. Coded forms equal throughout are those
// of equal keys, which keep their group order.
template <class Refill>
class CodedRangeOrder {
 public:
  explicit CodedRangeOrder(const Refill& refill) : refill_(refill) {}

  void range_sort(RadixKeyEntry* first, RadixKeyEntry* last, int level) const {
    std::sort(first, last, [](const RadixKeyEntry& a, const RadixKeyEntry& b) {
      if (a.word0 != b.word0) return a.word0 < b.word0;
      if (a.word1 != b.word1) return a.word1 < b.word1;
      return a.group < b.group;
    });
    for (RadixKeyEntry* run = first; run != last;) {
      RadixKeyEntry* end = run + 1;
      while (end != last && end->word0 == run->word0 && end->word1 == run->word1) ++end;
      if (end - run > 1 && refill_(run, end, level + 1)) range_sort(run, end, level + 1);
      run = end;
    }
  }

 private:
  const Refill& refill_;
};

// Entries of collation_entries_sorted by the keys' coded forms, sorted:
// false, with nothing promised of `entries`, when a key is neither
// composed nor short or a unit has no code. What the keys share is guessed
// from the first few and checked as each entry is made; a key that does
// not share it has every entry made again from what all of them share.
template <class GroupAt, class BytesOf>
bool coded_entries_sorted(size_t count, const GroupAt& group_at, const BytesOf& bytes_of, RadixKeyEntry* entries) {
  if (count < 2) return false;
  UnitCodes unit_codes;
  RunRoom first_room, room;
  KeyRuns runs;
  SharedRuns shared;
  if (!key_runs(bytes_of(static_cast<uint32_t>(group_at(0))), first_room, shared.first)) return false;
  shared.primary_shared = shared.first.primary_size;
  shared.start = CodedStart{shared.first.primary_size / 2, shared.first.marks_size};
  std::vector<uint16_t> sample_units;
  UnitCodes::units_add(shared.first, sample_units);
  constexpr size_t kGuessed = 256;
  for (size_t k = 1; k < std::min(count, kGuessed); ++k) {
    if (!key_runs(bytes_of(static_cast<uint32_t>(group_at(k))), room, runs)) return false;
    shared.meet(runs);
    UnitCodes::units_add(runs, sample_units);
  }
  if (!unit_codes.make(sample_units)) return false;
  bool uncoded = false;
  std::unique_ptr<TailCoder> tails(new TailCoder);
  auto sample = [&](size_t k) { return bytes_of(static_cast<uint32_t>(group_at(k))); };
  for (bool again = false;;) {
    bool holds = true;
    tails->set(sample(0), shared, std::min(count, kGuessed), sample);
    for (size_t k = 0; k < count; ++k) {
      uint32_t group = static_cast<uint32_t>(group_at(k));
      KeyBytes key = bytes_of(group);
      uint64_t words[2];
      bool goes_on = false;
      if (!tails->coded(key, unit_codes.codes(), 0, words, goes_on, uncoded)) {
        if (!key_runs(key, room, runs)) return false;
        if (!shared.holds(runs)) {
          holds = false;
          shared.meet(runs);
          tails->stop();
        }
        coded_words(runs, shared.start, unit_codes.codes(), 0, words, uncoded);
      }
      entries[k] = RadixKeyEntry{words[0], words[1], group};
    }
    if (uncoded) return false;
    if (holds) break;
    if (again) return false;  // every key met: what they share holds now
    again = true;
  }
  // Entries sharing their sixteen bytes take their coded forms' next sixteen.
  auto refill = [&](RadixKeyEntry* first_entry, RadixKeyEntry* last_entry, int level) {
    bool any = false;
    uint64_t words[2];
    uint32_t from = static_cast<uint32_t>(level) * 16;
    for (RadixKeyEntry* e = first_entry; e != last_entry; ++e) {
      KeyBytes key = bytes_of(e->group);
      bool goes_on = false;
      if (!tails->coded(key, unit_codes.codes(), from, words, goes_on, uncoded)) {
        key_runs(key, room, runs);
        goes_on = coded_words(runs, shared.start, unit_codes.codes(), from, words, uncoded);
      }
      any |= goes_on;
      e->word0 = words[0];
      e->word1 = words[1];
    }
    return any;
  };
  radix_key_entries_sort(entries, count, CodedRangeOrder<decltype(refill)>(refill), refill);
  // A unit without a code met past the first sixteen bytes would leave a
  // wrong order: the caller sorts the keys by their own bytes instead.
  return !uncoded;
}

// Entries of collation keys in key order, each `group` naming its key
// through `bytes_of`; equal keys by their group number. The keys are first
// told apart by their first sixteen bytes, held in the sorted entries
// themselves so that the sort reads no key text elsewhere in memory:
// different words order as the whole keys do (a shorter key's missing
// bytes count as zero, below or equal to any byte a longer key has there,
// and no key is a prefix of another: each ends in its zero byte). Entries
// whose words are equal are sorted on by their keys' next sixteen bytes;
// a small range left is sorted by the whole keys. Bytes every full key
// shares at its start (a column of texts with one beginning) order
// nothing: the words are taken from after them.
template <class GroupAt, class BytesOf>
std::unique_ptr<RadixKeyEntry[]> collation_entries_sorted(size_t count, const GroupAt& group_at,
                                                          const BytesOf& bytes_of) {
  // Left unset: each entry is written once below.
  std::unique_ptr<RadixKeyEntry[]> entries(new RadixKeyEntry[count]);
  if (coded_entries_sorted(count, group_at, bytes_of, entries.get())) return entries;
  uint32_t shared = keys_shared_start(count, group_at, bytes_of);
  for (size_t k = 0; k < count; ++k) {
    uint32_t group = static_cast<uint32_t>(group_at(k));
    uint64_t words[2];
    key_words(bytes_of(group), words, shared);
    entries[k] = RadixKeyEntry{words[0], words[1], group};
  }
  // Entries sharing their sixteen bytes take their keys' next sixteen.
  auto refill = [&](RadixKeyEntry* first, RadixKeyEntry* last, int level) {
    bool any = false;
    uint64_t words[2];
    for (RadixKeyEntry* e = first; e != last; ++e) {
      any |= key_words(bytes_of(e->group), words, shared + static_cast<uint32_t>(level) * 16);
      e->word0 = words[0];
      e->word1 = words[1];
    }
    return any;
  };
  // The entries compared share their keys' bytes before shared + 16 *
  // level, and equal words the next sixteen: full keys are compared from
  // there on (a short key's bytes are not its full key's, and a text's key
  // is made whole, so a pair with either is compared whole).
  radix_key_entries_sort(entries.get(), count, CollationRangeOrder<BytesOf>(bytes_of, shared), refill);
  return entries;
}

// The ranks of groups of collation keys (their heads' keys).
template <class Bytes>
void collation_group_ranks(const std::vector<int32_t>& heads, const Bytes& bytes, std::vector<uint32_t>& rank_of) {
  auto bytes_of = [&](uint32_t group) { return bytes(heads[group]); };
  size_t count = heads.size();
  std::unique_ptr<RadixKeyEntry[]> entries =
      collation_entries_sorted(count, [](size_t k) { return k; }, bytes_of);
  auto same_keys = [&](const RadixKeyEntry& a, const RadixKeyEntry& b) {
    return a.word0 == b.word0 && a.word1 == b.word1 &&
           key_bytes_compare(bytes_of(a.group), bytes_of(b.group), sort_text_nocase) == 0;
  };
  rank_of.resize(count);
  uint32_t rank = 0;
  for (size_t k = 0; k < count; ++k) {
    if (k > 0 && !same_keys(entries[k - 1], entries[k])) ++rank;
    rank_of[entries[k].group] = rank;
  }
}

// One case-insensitive text column whose shown rows each have a key of
// their own, made row by row (each key's place rises with the row): the
// rows are ordered by their keys straight away, equal keys by row number,
// all of it reversed when descending (the order the comparison gives with
// ties in the column's direction). False, and nothing done, for any other
// column.
template <class Key>
bool order_each_key_apart(const CachedKeys<Key>& cached, std::vector<int32_t>& order, int shown, int type,
                          bool descending) {
  if (type != sort_text_nocase || shown < 2) return false;
  const std::vector<Key>& keys = cached.keys;
  for (int i = 0; i < shown; ++i) {
    if (keys[order[i]].text_size == 0) return false;
    if (i > 0 && keys[order[i - 1]].text_at >= keys[order[i]].text_at) return false;
  }
  auto bytes_of = [&](uint32_t r) { return cached(static_cast<int32_t>(r)); };
  std::unique_ptr<RadixKeyEntry[]> entries =
      collation_entries_sorted(static_cast<size_t>(shown), [&](size_t k) { return order[k]; }, bytes_of);
  for (int k = 0; k < shown; ++k) order[descending ? shown - 1 - k : k] = static_cast<int32_t>(entries[k].group);
  return true;
}

// The ranks of groups of case-sensitive keys (UTF-16 units).
template <class Bytes>
void unit_group_ranks(const std::vector<int32_t>& heads, const Bytes& bytes, int type,
                      std::vector<uint32_t>& rank_of) {
  std::vector<uint32_t> sorted(heads.size());
  for (size_t k = 0; k < sorted.size(); ++k) sorted[k] = static_cast<uint32_t>(k);
  std::sort(sorted.begin(), sorted.end(), [&](uint32_t a, uint32_t b) {
    int c = key_bytes_compare(bytes(heads[a]), bytes(heads[b]), type);
    return c != 0 ? c < 0 : a < b;
  });
  rank_of.resize(heads.size());
  uint32_t rank = 0;
  for (size_t k = 0; k < sorted.size(); ++k) {
    if (k > 0 && key_bytes_compare(bytes(heads[sorted[k - 1]]), bytes(heads[sorted[k]]), type) != 0) ++rank;
    rank_of[sorted[k]] = rank;
  }
}

// The text keys of the shown rows as ranks: keys that compare equal share
// a rank, and ranks order as their keys do, so the sort compares two
// integers instead of two texts elsewhere in memory. Rows whose keys share
// their bytes (a text the sort met before) form one group, and only the
// groups are ordered by their keys. False (no ranks) for the number types.
template <class Key>
bool text_key_ranks(const CachedKeys<Key>& cached, const std::vector<int32_t>& order, int shown, int type,
                    std::vector<uint32_t>& ranks, RadixScratch& scratch) {
  if (type != sort_text_nocase && type != sort_text_case) return false;
  const std::vector<Key>& keys = cached.keys;
  auto bytes = [&](int32_t r) { return cached(r); };
  // The rows by where their key's bytes lie (every key of no bytes counts
  // as one place): each group of rows sharing them gets a number.
  std::vector<int32_t>& rows = scratch.rows;
  std::vector<uint32_t>& where = scratch.values;
  rows.assign(order.begin(), order.begin() + shown);
  where.resize(rows.size());
  for (size_t i = 0; i < rows.size(); ++i) where[i] = keys[rows[i]].text_size ? keys[rows[i]].text_at + 1 : 0;
  radix_stable_order(scratch);
  ranks.assign(keys.size(), 0);
  // Keys made row by row, each one new, lie in rising places: every row is
  // a group of its own, and the rows as they stand are the groups' heads.
  bool each_apart = true;
  for (size_t i = 1; i < where.size() && each_apart; ++i) each_apart = where[i - 1] < where[i];
  std::vector<int32_t>& heads = each_apart ? rows : scratch.rows_spare;
  if (each_apart) {
    for (int i = 0; i < shown; ++i) ranks[rows[i]] = static_cast<uint32_t>(i);
  } else {
    heads.clear();
    heads.reserve(rows.size());
    for (int i = 0; i < shown; ++i) {
      int32_t r = rows[i];
      if (heads.empty() || where[i] != where[i - 1] || keys[heads.back()].text_size != keys[r].text_size)
        heads.push_back(r);
      ranks[r] = static_cast<uint32_t>(heads.size() - 1);
    }
  }
  // The groups in key order; neighbours that compare equal share a rank.
  std::vector<uint32_t>& rank_of = scratch.values;
  if (type == sort_text_nocase)
    collation_group_ranks(heads, bytes, rank_of);
  else
    unit_group_ranks(heads, bytes, type, rank_of);
  for (int i = 0; i < shown; ++i) ranks[order[i]] = rank_of[ranks[order[i]]];
  return true;
}

// One sort column's ranks and direction.
struct RankedColumn {
  const std::vector<uint32_t>* ranks;
  bool descending;
};

// The shown rows (storage order) ordered by the ranks of `columns`, the
// first weighing most, ties by row number (the highest first when
// `tie_desc`): the order a stable sort by the comparison gives, made in
// counting passes from the last column to the first.
void order_by_ranks(std::vector<int32_t>& order, int shown, const std::vector<RankedColumn>& columns, bool tie_desc,
                    RadixScratch& scratch) {
  std::vector<int32_t>& rows = scratch.rows;
  std::vector<uint32_t>& values = scratch.values;
  rows.assign(order.begin(), order.begin() + shown);
  if (tie_desc) std::reverse(rows.begin(), rows.end());
  for (auto column = columns.rbegin(); column != columns.rend(); ++column) {
    const std::vector<uint32_t>& ranks = *column->ranks;
    uint32_t highest = 0;
    for (int32_t r : rows) highest = std::max(highest, ranks[r]);
    values.resize(rows.size());
    for (size_t i = 0; i < rows.size(); ++i) values[i] = column->descending ? highest - ranks[rows[i]] : ranks[rows[i]];
    radix_stable_order(scratch);
  }
  std::copy(rows.begin(), rows.end(), order.begin());
}

// Appends bytes to a cache's key text: where they begin, or false when the
// text would pass its 32-bit positions.
bool key_text_append(std::vector<char>& text, const void* bytes, size_t size, uint32_t& at) {
  if (size >= kComposedKeySize || text.size() + size > 0xFFFFFFF0u) return false;
  at = static_cast<uint32_t>(text.size());
  text.insert(text.end(), static_cast<const char*>(bytes), static_cast<const char*>(bytes) + size);
  return true;
}

// Room in a cache's key text for the keys still to be made, guessed from
// the bytes the `done` keys made so far took (from `start`), so that a long
// text is not copied again and again as it grows. A guess never more than
// doubles the room and adds a bounded step: a few long texts at the start
// ask for no more than the text grown as usual would. The step holds a
// million keys of a few dozen characters in one go (room asked for and not
// written is not memory used); a 32-bit process, whose addresses are
// scarcer, takes smaller steps.
void key_text_room(std::vector<char>& text, size_t start, int done, int left) {
  constexpr size_t kSlack = 4096;
  constexpr uint64_t kMostStep = uint64_t{sizeof(void*) >= 8 ? 256u : 64u} << 20;
  if (done < 256 || text.capacity() - text.size() >= kSlack) return;
  size_t per_key = (text.size() - start) / static_cast<size_t>(done) + 1;
  uint64_t want = text.size() + static_cast<uint64_t>(per_key) * static_cast<uint64_t>(left) / 8 * 9 + kSlack;
  want = std::min<uint64_t>(want, 2 * static_cast<uint64_t>(text.capacity()) + kMostStep);
  text.reserve(static_cast<size_t>(std::min<uint64_t>(want, 0xFFFFFFF0u)));
}

// The UTF-16 units of 8-bit text being keyed, one buffer for every key.
String& key_units_buffer() {
  static String buffer;
  return buffer;
}

}  // namespace

// The views stay valid while the sort computes keys: nothing changes the
// store meanwhile. A repeated text gets the bytes of the key made for it
// the first time. When the texts hardly repeat the memo gives up (it would
// only cost), which changes no key.
class TableControl::TextKeyMemo {
 public:
  bool find(const TableTextView& text, SortKey& key) {
    if (given_up_) return false;
    ++lookups_;
    const auto& known = known_[text.utf16 ? 1 : 0];
    auto it = known.find(std::string_view(text.bytes, static_cast<size_t>(text.size)));
    if (it == known.end()) return false;
    key.text_at = it->second.first;
    key.text_size = it->second.second;
    return true;
  }
  void add(const TableTextView& text, const SortKey& key) {
    if (given_up_) return;
    if (++misses_ > kTrial && misses_ * 2 > lookups_) {
      given_up_ = true;
      known_[0] = {};
      known_[1] = {};
      return;
    }
    known_[text.utf16 ? 1 : 0].emplace(std::string_view(text.bytes, static_cast<size_t>(text.size)),
                                      std::make_pair(key.text_at, key.text_size));
  }

 private:
  // Texts met before the memo judges whether they repeat.
  static constexpr long long kTrial = 4096;
  std::unordered_map<std::string_view, std::pair<uint32_t, uint32_t>> known_[2];
  long long lookups_ = 0;
  long long misses_ = 0;
  bool given_up_ = false;
};

const char* table_sort_type_info(int index, int& command, int32_t& sort_type) {
  if (index < 0 || index >= static_cast<int>(sizeof kSortTypes / sizeof kSortTypes[0])) return nullptr;
  command = kSortTypes[index].command;
  sort_type = kSortTypes[index].type;
  return kSortTypes[index].name;
}

// ---- keys ----

void TableControl::key_invalidate(int row, int column) {
  if (row < 0) return;
  if (row < static_cast<int>(keys1_.size()) && (column < 0 || column == keys1_column_)) keys1_[row].valid = false;
  if (row < static_cast<int>(keys2_.size()) && (column < 0 || column == keys2_column_)) keys2_[row].valid = false;
}

void TableControl::keys_row_move(int from, int to) {
  for (std::vector<SortKey>* keys : {&keys1_, &keys2_}) {
    int n = static_cast<int>(keys->size());
    if (from < 0 || to < 0 || from >= n || to >= n || from == to) continue;
    auto at = keys->begin();
    if (from < to)
      std::rotate(at + from, at + from + 1, at + to + 1);
    else
      std::rotate(at + to, at + from, at + from + 1);
  }
}

namespace {

// A text cell's key: its UTF-16 units as they are (case-sensitive) or their
// collation key, appended to `text` at `at`; `size` is set to the key's size
// once it is there.
void text_key_append(const wchar_t* units, int count, int type, std::vector<char>& text, uint32_t& at,
                     uint32_t& size) {
  if (type == sort_text_case) {
    if (key_text_append(text, units, 2 * static_cast<size_t>(count), at)) size = 2 * static_cast<uint32_t>(count);
    return;
  }
  char stack[table_collation_key_stack_bytes];
  String long_key;
  KeyBytes key{stack, static_cast<uint32_t>(table_collation_key_into(units, count, stack, sizeof stack))};
  if (count > 0 && key.size == 0) {  // longer than the stack buffer
    table_collation_key(units, count, long_key);
    key = KeyBytes{long_key.c_str(), static_cast<uint32_t>(long_key.length)};
  }
  if (key.size > 0 && key_text_append(text, key.data, key.size, at)) size = key.size;
}

// An 8-bit text of printable ASCII keyed straight from its bytes (they are
// the same characters in every code page that keeps ASCII), without
// widening it first: false for any other text.
bool ascii_text_key_append(const char* bytes, int count, int code_page, std::vector<char>& text, uint32_t& at,
                           uint32_t& size) {
  char key[table_collation_key_stack_bytes];
  int n = table_collation_ascii_key_into(bytes, count, key, sizeof key);
  if (n == 0 || !codepage_keeps_ascii(code_page)) return false;
  if (key_text_append(text, key, static_cast<size_t>(n), at)) size = static_cast<uint32_t>(n);
  return true;
}

// Whether every unit is printable ASCII (space to tilde).
template <class Unit>
bool printable_ascii(const Unit* units, int count) {
  for (int i = 0; i < count; ++i) {
    unsigned c = static_cast<std::make_unsigned_t<Unit>>(units[i]);
    if (c < 0x20 || c > 0x7E) return false;
  }
  return true;
}

// A printable ASCII text's short key appended to `text` at `at`, made in
// place; `size` carries the short key bit. False, and nothing appended,
// for an empty text or one that has no short key.
bool short_text_key_append(const TableTextView& view, int code_page, std::vector<char>& text, uint32_t& at,
                           uint32_t& size) {
  if (view.is_empty() || (!view.utf16 && !codepage_keeps_ascii(code_page))) return false;
  int count = view.utf16 ? view.unit_count() : view.size;
  // A text beyond printable ASCII (the characters of short keys) is told
  // before the key text grows for it.
  if (view.utf16 ? !printable_ascii(view.units(), count) : !printable_ascii(view.bytes, count)) return false;
  size_t start = text.size();
  if (start + static_cast<size_t>(count) + 1 > 0xFFFFFFF0u) return false;
  text.resize(start + static_cast<size_t>(count) + 1);
  char* key = text.data() + start;
  int n = view.utf16 ? table_collation_short_key_into(view.units(), count, key, count + 1)
                     : table_collation_short_key_into(view.bytes, count, key, count + 1);
  if (n == 0) {
    text.resize(start);
    return false;
  }
  at = static_cast<uint32_t>(start);
  size = static_cast<uint32_t>(n) | kShortKeySize;
  return true;
}

// A UTF-16 cell text whose key is composed from its characters' weights
// keeps no key bytes: the sort makes them from the cell when it needs them
// (a key of some seventy bytes a row written once and read back at random
// costs more than composing the few bytes a comparison reads). A byte of
// the key text marks the key's place, which tells keys apart as a key's
// bytes would. False for any other text.
bool composed_key_mark(const TableTextView& view, std::vector<char>& text, uint32_t& at, uint32_t& size) {
  if (!view.utf16 || view.is_empty()) return false;
  if (!table_collation_composed(view.units(), view.unit_count())) return false;
  if (text.size() >= 0xFFFFFFF0u) return false;
  at = static_cast<uint32_t>(text.size());
  text.push_back(0);
  size = kComposedKeySize;
  return true;
}

// A cell's number key under the numeric, date and size sort types (0 for
// any other type).
double number_key(const TableTextView& view, int type, int code_page) {
  double number = 0.0;
  String number_text;
  number_text.assign(view.bytes, view.size);
  bool wide = view.utf16;
  switch (type) {
    case sort_numeric_blank_low:
      if (number_text.length == 0) {
        number = kNumberLow;
        break;
      }
      [[fallthrough]];
    case sort_numeric_blank_zero:
      number = number_text.length == 0 ? 0.0 : wide ? number_text.to_double_w_at(0) : number_text.to_double_from(0);
      break;
    case sort_datetime: {
      if (wide) number_text.to_multibyte(code_page, "?");
      DateTime parsed;
      if (number_text.length) parsed.parse(number_text.data, locale_day_first());
      number = static_cast<double>(parsed.to_seconds());
      break;
    }
    case sort_size_units:
      number = number_text.length == 0 ? kNumberLow
                   : wide                   ? number_text.parse_size_with_units_w()
                                            : number_text.parse_size_with_units();
      break;
    default:
      break;  // an unknown type computes no key
  }
  return number;
}

}  // namespace

// The key of one cell under sort type `type`; text keys go into `text`.
void TableControl::key_compute(int row, int column, int type, SortKey& out, std::vector<char>& text,
                               TextKeyMemo* memo) {
  ++keys_computed_;
  out.text_at = 0;
  out.text_size = 0;
  out.number = 0.0;
  out.valid = true;
  if (type == sort_value_word) {
    out.number = static_cast<int32_t>(store_.value(row, column));
    return;
  }
  const TableColumn& col = *columns_[column];
  String made;  // a text the cell does not store itself
  TableTextView view{"", 0, false};
  bool remember = false;  // the key goes into the memo
  uint32_t cell_flags = store_.flags(row, column);
  if (cell_flags & CELL_CONTROL) {
    Control* c = reinterpret_cast<Control*>(store_.value(row, column));
    made = c->text_get();
    made.to_wide(c->code_page_get());
    view = TableTextView{made.c_str(), made.length, true};
  } else if (col.is_checkbox()) {
    // Checked rows first in an ascending sort.
    made.assign_w((cell_flags & CELL_CHECKED) ? L"0" : L"1");
    view = TableTextView{made.c_str(), made.length, true};
  } else if (col.type == table_column_integer) {
    int32_t v = static_cast<int32_t>(store_.value(row, column));
    if (type == sort_numeric_blank_zero || type == sort_numeric_blank_low) {
      out.number = v != INT32_MIN ? v : type == sort_numeric_blank_zero ? 0.0 : -2147483648.0;
      return;
    }
    made = String::from_int_w(v);
    view = TableTextView{made.c_str(), made.length, true};
  } else {
    view = store_.text(row, column);
    if (type == sort_text_nocase && memo) {
      if (memo->find(view, out)) return;
      remember = true;
    }
    if (type == sort_text_nocase && composed_key_mark(view, text, out.text_at, out.text_size)) {
      if (remember) memo->add(view, out);
      return;
    }
  }
  if (type == sort_text_nocase && short_text_key_append(view, code_page_get(), text, out.text_at, out.text_size)) {
    if (remember) memo->add(view, out);
    return;
  }
  if (type == sort_text_nocase && !view.utf16 &&
      ascii_text_key_append(view.bytes, view.size, code_page_get(), text, out.text_at, out.text_size)) {
    if (remember) memo->add(view, out);
    return;
  }
  if (type == sort_text_nocase || type == sort_text_case) {
    const wchar_t* units = view.units();
    int count = view.unit_count();
    if (!view.utf16) {
      String& wide = key_units_buffer();
      multibyte_to_wide_reuse(view.bytes, view.size, wide, code_page_get());
      units = wide.c_str_w();
      count = wide.length_w();
    }
    text_key_append(units, count, type, text, out.text_at, out.text_size);
    if (remember) memo->add(view, out);
    return;
  }
  out.number = number_key(view, type, code_page_get());
}

void TableControl::keys_compute(const std::vector<int32_t>& order, int shown, int primary, int type1,
                                int secondary, int type2) {
  // When most keys are to be made anyway, every key is made afresh and the
  // key texts start empty, so that they never hold much beyond the live keys.
  auto fresh_when_most_invalid = [&](std::vector<SortKey>& keys, std::vector<char>& text) {
    size_t invalid = 0;
    for (int i = 0; i < shown; ++i) invalid += !keys[order[i]].valid;
    if (invalid * 2 < static_cast<size_t>(shown)) return;
    for (auto& k : keys) k.valid = false;
    text.clear();
  };
  fresh_when_most_invalid(keys1_, keys1_text_);
  if (secondary >= 0) fresh_when_most_invalid(keys2_, keys2_text_);
  TextKeyMemo memo1, memo2;
  size_t text1_start = keys1_text_.size(), text2_start = keys2_text_.size();
  for (int i = 0; i < shown; ++i) {
    key_text_room(keys1_text_, text1_start, i, shown - i);
    if (secondary >= 0) key_text_room(keys2_text_, text2_start, i, shown - i);
    int r = order[i];
    if (!keys1_[r].valid) key_compute(r, primary, type1, keys1_[r], keys1_text_, &memo1);
    if (secondary >= 0 && !keys2_[r].valid) key_compute(r, secondary, type2, keys2_[r], keys2_text_, &memo2);
  }
}

// ---- the display order ----

// The key caches are made to hold keys of these columns and types: a cache
// of another column or type is dropped, except that the secondary cache
// becomes the primary one when the columns trade places. Keys read texts
// through the table's code page and dates in the locale's day order: when
// either has changed since they were made, every cached key is dropped. A
// cache no sort column needs is given back whole: an unsorted table holds
// no keys.
void TableControl::keys_follow(int primary, int type1, int secondary, int type2) {
  int rows = row_count();
  if (primary >= 0 && keys2_column_ == primary && keys2_type_ == type1 && keys2_.size() == keys1_.size()) {
    std::swap(keys1_, keys2_);
    std::swap(keys1_text_, keys2_text_);
    std::swap(keys1_column_, keys2_column_);
    std::swap(keys1_type_, keys2_type_);
  }
  auto cache_size = [rows](std::vector<SortKey>& keys, std::vector<char>& text, int& column, int& type,
                           bool needed) {
    if (needed) {
      keys.resize(rows);
      return;
    }
    std::vector<SortKey>().swap(keys);
    std::vector<char>().swap(text);
    column = type = -1;
  };
  cache_size(keys1_, keys1_text_, keys1_column_, keys1_type_, primary >= 0);
  cache_size(keys2_, keys2_text_, keys2_column_, keys2_type_, primary >= 0 && secondary >= 0);
  int code_page = code_page_get();
  bool day_first = locale_day_first();
  if (code_page != keys_code_page_ || day_first != keys_day_first_) {
    for (auto& k : keys1_) k.valid = false;
    for (auto& k : keys2_) k.valid = false;
    keys_code_page_ = code_page;
    keys_day_first_ = day_first;
  }
  if (keys1_column_ != primary || keys1_type_ != type1) {
    for (auto& k : keys1_) k.valid = false;
    keys1_column_ = primary;
    keys1_type_ = type1;
  }
  if (keys2_column_ != secondary || keys2_type_ != type2) {
    for (auto& k : keys2_) k.valid = false;
    keys2_column_ = secondary;
    keys2_type_ = type2;
  }
}


// Step 4 of sort: the shown rows (the first `shown` of `order`, storage
// order) ordered by the sort columns' keys; hidden rows keep storage order,
// reversed when the tie-breaking direction is descending.
void TableControl::order_by_keys(std::vector<int32_t>& order, int shown, int primary, int type1, int secondary,
                                 int type2) {
  keys_compute(order, shown, primary, type1, secondary, type2);
  bool desc1 = !sort_ascending;
  bool desc2 = sort_ascending == sort2_ascending;
  bool tie_desc = secondary >= 0 ? desc2 : desc1;
  // A column whose every key is new needs no ranks: its rows are ordered
  // by their keys straight away.
  CachedKeys<SortKey> cached1{keys1_, keys1_text_, store_, primary};
  CachedKeys<SortKey> cached2{keys2_, keys2_text_, store_, secondary};
  bool ordered = secondary < 0 && order_each_key_apart(cached1, order, shown, type1, desc1);
  if (!ordered) {
    std::vector<uint32_t> ranks1, ranks2;
    RadixScratch scratch;
    bool ranked1 = text_key_ranks(cached1, order, shown, type1, ranks1, scratch);
    bool ranked2 = secondary >= 0 && text_key_ranks(cached2, order, shown, type2, ranks2, scratch);
    auto compare_key = [](bool ranked, const std::vector<uint32_t>& ranks, const std::vector<SortKey>& keys,
                          int32_t a, int32_t b) {
      if (ranked) return ranks[a] < ranks[b] ? -1 : ranks[a] > ranks[b] ? 1 : 0;
      double x = keys[a].number, y = keys[b].number;
      return x < y ? -1 : x > y ? 1 : 0;
    };
    auto less = [&](int32_t a, int32_t b) {
      int r = compare_key(ranked1, ranks1, keys1_, a, b);
      if (r != 0) return desc1 ? r > 0 : r < 0;
      if (secondary >= 0) {
        r = compare_key(ranked2, ranks2, keys2_, a, b);
        if (r != 0) return desc2 ? r > 0 : r < 0;
      }
      return tie_desc ? a > b : a < b;
    };
    // Text keys are ranks, so their order is made in counting passes;
    // number keys go to a merge sort.
    if (ranked1 && (secondary < 0 || ranked2)) {
      std::vector<RankedColumn> columns{{&ranks1, desc1}};
      if (secondary >= 0) columns.push_back({&ranks2, desc2});
      order_by_ranks(order, shown, columns, tie_desc, scratch);
    } else {
      std::stable_sort(order.begin(), order.begin() + shown, less);
    }
  }
  if (tie_desc) std::reverse(order.begin() + shown, order.end());
}

bool TableControl::sort(int flags) {
  int rows = row_count();
  if (rows == 0) {
    positions.clear();
    scrolled(flags);
    return false;
  }
  // Step 1: the columns and their types.
  int primary = is_valid_column(sort_column) ? sort_column : -1;
  int type1 = primary >= 0 ? columns_[primary]->sort_type : 0;
  int secondary = sort2_column;
  if (secondary == sort_column) secondary = sort3_column == sort_column ? -1 : sort3_column;
  if (!is_valid_column(secondary) || primary < 0) secondary = -1;
  int type2 = secondary >= 0 ? columns_[secondary]->sort_type : 0;

  // Step 2: the cached keys follow the columns and types.
  keys_follow(primary, type1, secondary, type2);

  // Step 3: shown rows first (storage order), hidden rows after them.
  std::vector<int32_t> order;
  order.reserve(rows);
  for (int r = 0; r < rows; ++r) {
    if (!store_.row_hidden(r)) order.push_back(r);
  }
  int shown = static_cast<int>(order.size());
  for (int r = 0; r < rows; ++r) {
    if (store_.row_hidden(r)) order.push_back(r);
  }

  // Step 4: sort the shown rows.
  if (primary >= 0) order_by_keys(order, shown, primary, type1, secondary, type2);

  // Step 5: the pinned row goes to the last shown place.
  if (is_valid_row(pinned_row) && shown > 0) {
    auto it = std::find(order.begin(), order.end(), pinned_row);
    order.erase(it);
    order.insert(order.begin() + (shown - 1), pinned_row);
  }

  // Step 6: the positions and each row's place in them.
  positions = std::move(order);
  for (int p = 0; p < rows; ++p) store_.row_position_set(positions[p], p);
  scrolled(flags);
  return true;
}

// ---- sort settings ----

int32_t TableControl::column_sort_type(int column) const {
  return is_valid_column(column) ? columns_[column]->sort_type : 0;
}

bool TableControl::column_sort_type_store(int column, int32_t type) {
  if (!is_valid_column(column) || columns_[column]->sort_type == type) return false;
  columns_[column]->sort_type = type;
  return true;
}

bool TableControl::column_sort_type_set(int column, int32_t type) {
  if (!column_sort_type_store(column, type)) return false;
  if (is_valid_column(sort_column)) sort(0);
  return true;
}

void TableControl::update_sort_indicators() {
  for (auto& col : columns_) col->header_image = 0;
  if (is_valid_column(sort_column)) {
    columns_[sort_column]->header_image =
        window_setting_int(sort_ascending ? setting_sort_ascending_glyph : setting_sort_descending_glyph);
  }
  if (dual_sort && is_valid_column(sort2_column) && sort2_column != sort_column) {
    bool ascending2 = sort_ascending != sort2_ascending;
    columns_[sort2_column]->header_image =
        window_setting_int(ascending2 ? setting_sort2_ascending_glyph : setting_sort2_descending_glyph);
  }
}

bool TableControl::sort_set(int column, bool ascending, bool sort_now) {
  if (!is_column_sortable(column)) return false;
  if (column == sort_column && ascending == (sort_ascending != 0)) return true;
  sort_column = column;
  sort_ascending = ascending;
  update_sort_indicators();
  if (sort_now) {
    sort(0);
    feature_buttons_update();
    sort_changed_notify();
  }
  return true;
}

void TableControl::sort_off(uint32_t off_flags) {
  if (!is_valid_column(sort_column)) {
    sort_column = -1;
    return;
  }
  if (!dual_sort) off_flags &= ~(SORT_OFF_PROMOTE_SECONDARY | SORT_OFF_KEEP_PRIMARY);
  if (off_flags & SORT_OFF_PROMOTE_SECONDARY) {
    sort_column = sort2_column;
    sort_ascending = sort2_ascending == 0;
  } else if (!(off_flags & SORT_OFF_KEEP_PRIMARY)) {
    sort_column = -1;
    sort_ascending = 1;
  }
  if (dual_sort) {
    sort2_column = -1;
    sort2_ascending = 0;
  }
  update_sort_indicators();
  if (!(off_flags & SORT_OFF_NO_SORT)) sort(0);
  if (!(off_flags & SORT_OFF_NO_BUTTONS)) feature_buttons_update();
  if (!(off_flags & SORT_OFF_NO_NOTIFY)) sort_changed_notify();
}

bool TableControl::header_click(int column) {
  if (!is_column_sortable(column)) return false;
  if (column == sort_column) {
    if (sort_ascending) return sort_set(column, false, true);
    sort_off(SORT_OFF_PROMOTE_SECONDARY);
    return true;
  }
  if (dual_sort) {
    if (column == sort2_column) {
      sort2_ascending = !sort2_ascending;
      update_sort_indicators();
      sort(0);
      feature_buttons_update();
      sort_changed_notify();
      return true;
    }
    sort2_column = sort_column;
    sort2_ascending = !sort_ascending;
  }
  return sort_set(column, true, true);
}

void TableControl::copy_sort_settings(TableControl& other) {
  int n = std::min(column_count(), other.column_count());
  for (int c = 0; c < n; ++c) columns_[c]->sort_type = other.columns_[c]->sort_type;
  dual_sort = other.dual_sort;
  sort2_column = other.sort2_column;
  sort2_ascending = other.sort2_ascending;
  sort3_column = other.sort3_column;
  sort_set(other.sort_column, other.sort_ascending != 0, false);
  sort(0);
  feature_buttons_update();
}
