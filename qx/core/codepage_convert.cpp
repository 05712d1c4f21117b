// Conversion between byte text in a code page and UTF-16 text, byte-order
// marks and single characters (see codepage.h for the rules).
#include <windows.h>

#include <atomic>
#include <cstring>

#include "qx/containers/collection.h"
#include "qx/core/byte_order.h"
#include "qx/core/codepage.h"
#include "qx/core/codepage_reuse.h"
#include "qx/core/string.h"
#include "qx/core/utf8_widen.h"

namespace {

int measure_bytes(const char* p) { return p ? (int)strlen(p) : 0; }

int measure_units(const wchar_t* p) { return p ? (int)wcslen(p) : 0; }

void swap_byte_pairs(char* p, int units) {
  for (int i = 0; i < units; i++) {
    char t = p[2 * i];
    p[2 * i] = p[2 * i + 1];
    p[2 * i + 1] = t;
  }
}

bool has_unpaired_surrogate(const wchar_t* p, int count) {
  for (int i = 0; i < count; i++) {
    wchar_t c = p[i];
    if (c >= 0xD800 && c <= 0xDBFF) {
      if (i + 1 < count && p[i + 1] >= 0xDC00 && p[i + 1] <= 0xDFFF) {
        i++;
        continue;
      }
      return true;
    }
    if (c >= 0xDC00 && c <= 0xDFFF) return true;
  }
  return false;
}

// Code pages whose converter takes neither a default character nor the
// question whether it was used.
bool takes_no_default_char(int codepage) {
  return codepage == CODEPAGE_UTF7 || codepage == CODEPAGE_UTF8;
}

// ---- plain ASCII ----
// Text of ASCII characters only converts unit for unit in most code pages;
// narrowing or widening it here spares the system converter's two passes
// over megabytes of text (slow under Wine) with the same result.

bool bytes_are_ascii(const char* p, int count) {
  unsigned char any = 0;
  for (int i = 0; i < count; i++) any |= static_cast<unsigned char>(p[i]);
  return any < 0x80;
}

bool units_are_ascii(const wchar_t* p, int count) {
  unsigned any = 0;
  for (int i = 0; i < count; i++) any |= static_cast<uint16_t>(p[i]);
  return any < 0x80;
}

// Whether the system converts the 128 ASCII characters of the code page to
// themselves both ways. Code pages from 50000 on (escape and shift forms,
// UTF-7) are never taken: their ASCII bytes can change meaning in context.
bool probe_keeps_ascii(int codepage) {
  if (codepage >= 50000 && codepage != CODEPAGE_UTF8) return false;
  char bytes[128];
  wchar_t units[128];
  for (int i = 0; i < 128; i++) {
    bytes[i] = static_cast<char>(i);
    units[i] = static_cast<wchar_t>(i);
  }
  wchar_t widened[128];
  char narrowed[128];
  if (MultiByteToWideChar(codepage, 0, bytes, 128, widened, 128) != 128) return false;
  if (WideCharToMultiByte(codepage, 0, units, 128, narrowed, 128, nullptr, nullptr) != 128) return false;
  return std::memcmp(widened, units, sizeof units) == 0 && std::memcmp(narrowed, bytes, sizeof bytes) == 0;
}

// The last code page found to keep ASCII (the thread's own code page, which
// may change, is asked every time).
std::atomic<int> ascii_code_page{-1};

bool keeps_ascii(int codepage) {
  if (codepage != CP_THREAD_ACP && ascii_code_page.load(std::memory_order_relaxed) == codepage) return true;
  if (!probe_keeps_ascii(codepage)) return false;
  if (codepage != CP_THREAD_ACP) ascii_code_page.store(codepage, std::memory_order_relaxed);
  return true;
}

// Where a conversion writes its result: a fresh block of the exact size
// handed to `out` at the end (the source may lie in `out`), or, for a
// reusing conversion, `out`'s own block, grown only when too small.
class ConvertTarget {
 public:
  ConvertTarget(String& out, bool reuse) : out_(out), reuse_(reuse) {}
  // Room for `size` bytes.
  char* room(int size) {
    if (!reuse_) return temp_.length_exact_set(size);
    if (!out_.data || out_.capacity - 2 < size) {
      long long want = 2LL * out_.capacity;
      if (want < 256) want = 256;
      if (want < size || want > INT_MAX - 16) want = size;
      out_.reserve_empty(static_cast<int>(want));
      if (!out_.data || out_.capacity - 2 < size) {  // no room: a fresh block after all
        reuse_ = false;
        return temp_.length_exact_set(size);
      }
    }
    return out_.data;
  }
  // The result is the first `size` bytes of the room.
  void done(int size) {
    if (reuse_) {
      out_.length_in_block_set(size);
      return;
    }
    temp_.length_in_block_set(size);
    out_.take(temp_);
  }
  // No result: an empty `out` (a reused block is kept).
  void none() {
    temp_.clear();
    if (reuse_)
      out_.reset();
    else
      out_.clear();
  }

 private:
  String& out_;
  bool reuse_;
  String temp_;
};

// The bytes widened when they are all ASCII and the code page keeps ASCII.
bool ascii_to_wide(const char* bytes, int count, ConvertTarget& target, int codepage) {
  if (!bytes_are_ascii(bytes, count) || !keeps_ascii(codepage)) return false;
  wchar_t* w = reinterpret_cast<wchar_t*>(target.room(2 * count));
  for (int i = 0; i < count; i++) w[i] = static_cast<unsigned char>(bytes[i]);
  target.done(2 * count);
  return true;
}

// The units narrowed when they are all ASCII and the code page keeps ASCII.
bool ascii_to_bytes(const wchar_t* units, int count, ConvertTarget& target, int codepage) {
  if (!units_are_ascii(units, count) || !keeps_ascii(codepage)) return false;
  char* b = target.room(count);
  for (int i = 0; i < count; i++) b[i] = static_cast<char>(units[i]);
  target.done(count);
  return true;
}

bool multibyte_to_wide_into(const char* bytes, int count, String& out, int codepage, bool reuse) {
  if (count == INT_MAX) count = measure_bytes(bytes);
  if (count > (INT_MAX - 16) / 2) reuse = false;
  ConvertTarget target(out, reuse);
  if (count <= 0 || !bytes) {
    target.none();
    return true;
  }
  if (codepage == CODEPAGE_UTF16BE || codepage == CODEPAGE_UTF16LE) {
    char* d = target.room(count);
    std::memcpy(d, bytes, static_cast<size_t>(count));
    if (codepage == CODEPAGE_UTF16BE) swap_byte_pairs(d, count / 2);
    target.done(count);
    return true;
  }
  if (codepage == -1) codepage = CODEPAGE_ANSI;
  if (codepage == CODEPAGE_US_ASCII) codepage = CODEPAGE_WINDOWS_1252;
  // UTF-8's decoder takes ASCII in its stride.
  if (codepage != CODEPAGE_UTF8 && ascii_to_wide(bytes, count, target, codepage)) return true;

  if (codepage == CODEPAGE_UTF8) {
    // No more units than bytes.
    wchar_t* w = reinterpret_cast<wchar_t*>(target.room(2 * count));
    int units = utf8_widen_well_formed(bytes, count, w);
    if (units > 0) {
      target.done(2 * units);
      return true;
    }
  }
  // The UTF forms take no flags: they are asked without MB_PRECOMPOSED
  // first, which only spares the refused call.
  DWORD flags = codepage == CODEPAGE_UTF8 || codepage == CODEPAGE_UTF7 ? 0 : MB_PRECOMPOSED;
  const DWORD first_flags = flags;
  int n = 0;
  if (reuse) {
    // No byte gives more than one unit: a block of `count` units holds the
    // result, and a single pass converts (the measuring one is spared).
    wchar_t* w = reinterpret_cast<wchar_t*>(target.room(2 * count));
    n = MultiByteToWideChar(codepage, flags, bytes, count, w, count);
    if (n <= 0 && GetLastError() == ERROR_INVALID_FLAGS) {
      flags = 0;
      n = MultiByteToWideChar(codepage, flags, bytes, count, w, count);
    }
    if (n > 0) {
      target.done(2 * n);
      return true;
    }
    flags = first_flags;
  }
  n = MultiByteToWideChar(codepage, flags, bytes, count, nullptr, 0);
  if (n <= 0 && GetLastError() == ERROR_INVALID_FLAGS) {
    flags = 0;
    n = MultiByteToWideChar(codepage, flags, bytes, count, nullptr, 0);
  }
  if (n <= 0) {
    target.none();
    return false;
  }
  wchar_t* w = reinterpret_cast<wchar_t*>(target.room(2 * n));
  int done = MultiByteToWideChar(codepage, flags, bytes, count, w, n);
  if (done != n) {
    target.none();
    return false;
  }
  target.done(2 * n);
  return true;
}

}  // namespace

bool multibyte_to_wide(const char* bytes, int count, String& out, int codepage) {
  return multibyte_to_wide_into(bytes, count, out, codepage, false);
}

bool codepage_keeps_ascii(int codepage) {
  if (codepage == -1) codepage = CODEPAGE_ANSI;
  if (codepage == CODEPAGE_US_ASCII) codepage = CODEPAGE_WINDOWS_1252;
  return keeps_ascii(codepage);
}

bool multibyte_to_wide_reuse(const char* bytes, int count, String& out, int codepage) {
  return multibyte_to_wide_into(bytes, count, out, codepage, true);
}

int multibyte_to_wide_room(const char* bytes, int count, wchar_t* out, int codepage) {
  if (count == 0) return 0;
  if (count < 0 || count == INT_MAX || !bytes || !out) return -1;
  if (codepage == CODEPAGE_UTF16BE || codepage == CODEPAGE_UTF16LE) return -1;
  if (codepage == -1) codepage = CODEPAGE_ANSI;
  if (codepage == CODEPAGE_US_ASCII) codepage = CODEPAGE_WINDOWS_1252;
  if (codepage == CODEPAGE_UTF8) {
    // ASCII included: it decodes to itself.
    int units = utf8_widen_well_formed(bytes, count, out);
    if (units > 0) return units;
  } else if (bytes_are_ascii(bytes, count) && keeps_ascii(codepage)) {
    for (int i = 0; i < count; i++) out[i] = static_cast<unsigned char>(bytes[i]);
    return count;
  }
  DWORD flags = codepage == CODEPAGE_UTF8 || codepage == CODEPAGE_UTF7 ? 0 : MB_PRECOMPOSED;
  int n = MultiByteToWideChar(codepage, flags, bytes, count, out, count);
  if (n <= 0 && flags && GetLastError() == ERROR_INVALID_FLAGS) n = MultiByteToWideChar(codepage, 0, bytes, count, out, count);
  return n > 0 ? n : -1;
}

bool multibyte_to_wide_str(const String& source, String& out, int codepage) {
  return multibyte_to_wide(source.data, source.length, out, codepage);
}

namespace {

bool wide_to_multibyte_into(const wchar_t* units, int count, String& out, int codepage,
                            const char* default_char, unsigned flags, bool* lost, bool reuse) {
  ConvertTarget target(out, reuse);
  if (lost) *lost = false;
  if (count == INT_MAX) count = measure_units(units);
  if (count <= 0 || !units) {
    target.none();
    return true;
  }
  // A best-fit look-alike is a loss the system would not report.
  if (lost) flags |= CODEPAGE_NO_BEST_FIT;
  DWORD sys_flags = WC_COMPOSITECHECK;
  if (flags & CODEPAGE_NO_BEST_FIT) sys_flags |= WC_NO_BEST_FIT_CHARS;

  if (codepage == CODEPAGE_UTF16LE || codepage == CODEPAGE_UTF16BE) {
    char* d = target.room(2 * count);
    std::memcpy(d, units, 2 * static_cast<size_t>(count));
    if (codepage == CODEPAGE_UTF16BE) swap_byte_pairs(d, count);
    target.done(2 * count);
    return true;
  }
  if (takes_no_default_char(codepage)) {
    sys_flags = 0;
    default_char = nullptr;
    if (lost) *lost = has_unpaired_surrogate(units, count);
  }
  if (codepage == -1) codepage = CODEPAGE_ANSI;
  // Nothing of plain ASCII is lost or replaced.
  if (ascii_to_bytes(units, count, target, codepage)) return true;

  BOOL used = FALSE;
  BOOL* used_p = (lost && !takes_no_default_char(codepage)) ? &used : nullptr;
  // Whether the system could not tell us about replaced characters, so
  // that a lossy conversion has to be found by decoding the result again.
  bool check_round_trip = false;
  int n = WideCharToMultiByte(codepage, sys_flags, units, count, nullptr, 0, default_char,
                              used_p);
  if (n <= 0 && GetLastError() == ERROR_INVALID_FLAGS) {
    sys_flags = 0;
    check_round_trip = lost != nullptr;
    n = WideCharToMultiByte(codepage, sys_flags, units, count, nullptr, 0, default_char,
                            used_p);
  }
  if (n <= 0 && GetLastError() == ERROR_INVALID_PARAMETER && (default_char || used_p)) {
    // Some converters (ISO-2022, GB18030, ISCII, ...) accept neither a
    // default character nor the question whether one was used.
    sys_flags = 0;
    default_char = nullptr;
    used_p = nullptr;
    check_round_trip = lost != nullptr;
    n = WideCharToMultiByte(codepage, sys_flags, units, count, nullptr, 0, nullptr, nullptr);
  }
  if (n <= 0) {
    target.none();
    return false;
  }
  char* d = target.room(n);
  used = FALSE;
  int done = WideCharToMultiByte(codepage, sys_flags, units, count, d, n, default_char, used_p);
  if (done != n) {
    target.none();
    return false;
  }
  if (lost && used) *lost = true;
  if (check_round_trip && !*lost) {
    String back;
    if (!multibyte_to_wide(d, n, back, codepage) || !back.equals_w(units, count)) *lost = true;
  }
  target.done(n);
  return true;
}

}  // namespace

bool wide_to_multibyte(const wchar_t* units, int count, String& out, int codepage,
                       const char* default_char, unsigned flags, bool* lost) {
  return wide_to_multibyte_into(units, count, out, codepage, default_char, flags, lost, false);
}

bool wide_to_multibyte_reuse(const wchar_t* units, int count, String& out, int codepage,
                             const char* default_char, unsigned flags, bool* lost) {
  return wide_to_multibyte_into(units, count, out, codepage, default_char, flags, lost, true);
}

bool wide_to_multibyte_str(const String& source, String& out, int codepage,
                           const char* default_char, unsigned flags, bool* lost) {
  return wide_to_multibyte((const wchar_t*)source.data, source.length / 2, out, codepage,
                           default_char, flags, lost);
}

bool decode_text_with_bom(const char* bytes, int count, String& out, int codepage) {
  if (count == INT_MAX) count = measure_bytes(bytes);
  const unsigned char* p = (const unsigned char*)bytes;
  if (p && count >= 2) {
    if (p[0] == 0xFF && p[1] == 0xFE) {
      out.assign(bytes + 2, count - 2);
      return true;
    }
    if (p[0] == 0xFE && p[1] == 0xFF) {
      int units = (count - 2) / 2;
      out.assign(bytes + 2, 2 * units);
      swap_byte_pairs(out.data, units);
      return true;
    }
    if (count >= 3 && p[0] == 0xEF && p[1] == 0xBB && p[2] == 0xBF)
      return multibyte_to_wide(bytes + 3, count - 3, out, CODEPAGE_UTF8);
  }
  return multibyte_to_wide(bytes, count, out, codepage);
}

bool decode_text_with_bom_str(const String& source, String& out, int codepage) {
  return decode_text_with_bom(source.data, source.length, out, codepage);
}

bool encode_text_with_bom(const String& source, String& out, int codepage,
                          const char* default_char, unsigned flags, bool* lost) {
  if (lost) *lost = false;
  switch (source.detect_bom()) {
    case BOM_UTF16_LE:
      return wide_to_multibyte((const wchar_t*)source.data + 1, source.length / 2 - 1, out,
                               codepage, default_char, flags, lost);
    case BOM_UTF16_BE: {
      int units = source.length / 2 - 1;
      out.assign(source.data + 2, 2 * units);
      if (units > 0) swap_byte_pairs(out.data, units);
      return wide_to_multibyte_str(out, out, codepage, default_char, flags, lost);
    }
    case BOM_UTF8:
      if (!multibyte_to_wide(source.data + 3, source.length - 3, out, CODEPAGE_UTF8))
        return false;
      return wide_to_multibyte_str(out, out, codepage, default_char, flags, lost);
    default:
      out.assign(source);
      return true;
  }
}

bool decode_utf7(const String& source, String& out) {
  return multibyte_to_wide_str(source, out, CODEPAGE_UTF7);
}

bool list_to_wide(Collection<String>& list, bool already_wide, int codepage) {
  if (already_wide) return true;
  bool ok = true;
  for (String& e : list)
    if (!e.to_wide(codepage)) ok = false;
  return ok;
}

bool char_to_wide(unsigned char byte, wchar_t& out, int codepage) {
  if (byte < 0x80) {
    out = byte;
    return true;
  }
  if (codepage == -1) codepage = CODEPAGE_ANSI;
  wchar_t buffer[8];
  const char c = (char)byte;
  int n = MultiByteToWideChar(codepage, MB_PRECOMPOSED, &c, 1, buffer, 8);
  if (n <= 0 && GetLastError() == ERROR_INVALID_FLAGS)
    n = MultiByteToWideChar(codepage, 0, &c, 1, buffer, 8);
  if (n != 1) {
    out = L'?';
    return false;
  }
  out = buffer[0];
  return true;
}

bool wide_to_char(wchar_t unit, char& out, int codepage) {
  if (unit < 0x80) {
    out = (char)unit;
    return true;
  }
  if (codepage == -1) codepage = CODEPAGE_ANSI;
  char buffer[8];
  BOOL used = FALSE;
  int n = WideCharToMultiByte(codepage, 0, &unit, 1, buffer, 8, nullptr, &used);
  if (n != 1 || used) {
    out = '?';
    return false;
  }
  out = buffer[0];
  return true;
}

// ---- String members ----

bool String::to_wide(int codepage) { return multibyte_to_wide_str(*this, *this, codepage); }

bool String::to_multibyte(int codepage, const char* default_char, unsigned flags, bool* lost) {
  return wide_to_multibyte_str(*this, *this, codepage, default_char, flags, lost);
}

bool String::utf8_to_codepage(int codepage, const char* default_char, bool* lost) {
  if (lost) *lost = false;
  if (!multibyte_to_wide_str(*this, *this, CODEPAGE_UTF8)) return false;
  return wide_to_multibyte_str(*this, *this, codepage, default_char, 0, lost);
}

bool String::codepage_to_utf8(int codepage) {
  if (codepage == CODEPAGE_UTF8) return true;
  if (!multibyte_to_wide_str(*this, *this, codepage)) return false;
  return wide_to_multibyte_str(*this, *this, CODEPAGE_UTF8, "?", 0);
}

bool String::utf7_to_codepage(int codepage) {
  if (!decode_utf7(*this, *this)) return false;
  return wide_to_multibyte_str(*this, *this, codepage, "?", 0);
}

bool String::to_wide_if_ok(bool already_wide, int codepage) {
  return already_wide || to_wide(codepage);
}
