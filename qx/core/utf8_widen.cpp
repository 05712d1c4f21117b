// Well-formed UTF-8 to UTF-16 (see utf8_widen.h).
//
// ASCII is widened a block at a time: 16 bytes with SSE2 where the compiler
// targets it (every x86_64), 8 bytes otherwise. A block is widened whole
// before its bytes are known to be ASCII; the units after the first
// non-ASCII byte are then written again by what follows. The room holds
// one unit per byte and no text has more units than bytes before any
// point, so a block never writes beyond it.
#include "qx/core/utf8_widen.h"

#include <cstdint>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#define QX_UTF8_WIDEN_SSE2 1
#endif

namespace {

constexpr uint64_t kHighBits8 = 0x8080808080808080ULL;
constexpr uint32_t kHighBits4 = 0x80808080u;

uint64_t load8(const unsigned char* p) {
  uint64_t v;
  std::memcpy(&v, p, sizeof v);
  return v;
}

uint32_t load4(const unsigned char* p) {
  uint32_t v;
  std::memcpy(&v, p, sizeof v);
  return v;
}

// Four bytes as four 16-bit units at `out`, each byte the low half of its
// unit (the machine is little-endian).
#if QX_UTF8_WIDEN_SSE2
void units4_store(uint32_t bytes, wchar_t* out) {
  __m128i b = _mm_cvtsi32_si128(static_cast<int>(bytes));
  _mm_storel_epi64(reinterpret_cast<__m128i*>(out), _mm_unpacklo_epi8(b, _mm_setzero_si128()));
}
#else
void units4_store(uint32_t bytes, wchar_t* out) {
  uint64_t x = bytes;
  x = (x | (x << 16)) & 0x0000FFFF0000FFFFULL;
  x = (x | (x << 8)) & 0x00FF00FF00FF00FFULL;
  std::memcpy(out, &x, sizeof x);
}
#endif

// Eight bytes as eight units at `out`.
void units8_store(const unsigned char* p, wchar_t* out) {
#if QX_UTF8_WIDEN_SSE2
  __m128i b = _mm_loadl_epi64(reinterpret_cast<const __m128i*>(p));
  _mm_storeu_si128(reinterpret_cast<__m128i*>(out), _mm_unpacklo_epi8(b, _mm_setzero_si128()));
#else
  uint64_t bytes = load8(p);
  units4_store(static_cast<uint32_t>(bytes), out);
  units4_store(static_cast<uint32_t>(bytes >> 32), out + 4);
#endif
}

// The ASCII bytes an 8-byte word starts with (8: all of them).
int ascii_lead8(uint64_t bytes) {
  uint64_t high = bytes & kHighBits8;
  return high ? __builtin_ctzll(high) >> 3 : 8;
}

// Eight bytes widened at `out`; answers how many of them are ASCII before
// the first that is not (8: all).
int block8_widen(const unsigned char* p, wchar_t* out) {
  units8_store(p, out);
  return ascii_lead8(load8(p));
}

// The widest block: its bytes widened at `out`; answers how many of them are
// ASCII before the first that is not (kBlock: all).
#if QX_UTF8_WIDEN_SSE2
constexpr int kBlock = 16;

int block_widen(const unsigned char* p, wchar_t* out) {
  __m128i b = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
  __m128i zero = _mm_setzero_si128();
  _mm_storeu_si128(reinterpret_cast<__m128i*>(out), _mm_unpacklo_epi8(b, zero));
  _mm_storeu_si128(reinterpret_cast<__m128i*>(out + 8), _mm_unpackhi_epi8(b, zero));
  unsigned high = static_cast<unsigned>(_mm_movemask_epi8(b));
  return high ? __builtin_ctz(high) : kBlock;
}

bool block_is_ascii(const unsigned char* p) {
  return _mm_movemask_epi8(_mm_loadu_si128(reinterpret_cast<const __m128i*>(p))) == 0;
}
#else
constexpr int kBlock = 8;

int block_widen(const unsigned char* p, wchar_t* out) { return block8_widen(p, out); }

bool block_is_ascii(const unsigned char* p) { return (load8(p) & kHighBits8) == 0; }
#endif

// A text of 4 to 16 bytes, all ASCII, widened with two overlapping loads
// (most fields of a table are such); false, nothing promised about `out`,
// when it is of another length or not all ASCII.
bool short_ascii_widen(const unsigned char* p, int count, wchar_t* out) {
  if (count > 16 || count < 4) return false;
  if (count >= 8) {
    if ((load8(p) | load8(p + count - 8)) & kHighBits8) return false;
    units8_store(p, out);
    units8_store(p + count - 8, out + count - 8);
    return true;
  }
  uint32_t head = load4(p);
  uint32_t tail = load4(p + count - 4);
  if ((head | tail) & kHighBits4) return false;
  units4_store(head, out);
  units4_store(tail, out + count - 4);
  return true;
}

// Continuation bytes are 10xxxxxx.
bool is_continuation(unsigned byte) { return (byte & 0xC0) == 0x80; }

// One sequence of two to four bytes starting with lead byte `c` at p[0],
// `rest` bytes left, decoded at out: the bytes it took, 0 when it is not
// well-formed. `units` receives the units written (1 or 2).
int sequence_decode(const unsigned char* p, int rest, wchar_t* out, int& units) {
  unsigned c = p[0];
  units = 1;
  if (c < 0xC2) return 0;  // a continuation byte, or the lead of an overlong form
  if (c < 0xE0) {
    if (rest < 2 || !is_continuation(p[1])) return 0;
    out[0] = static_cast<wchar_t>(((c & 0x1F) << 6) | (p[1] & 0x3F));
    return 2;
  }
  if (c < 0xF0) {
    if (rest < 3 || !is_continuation(p[1]) || !is_continuation(p[2])) return 0;
    unsigned cp = ((c & 0x0F) << 12) | ((p[1] & 0x3Fu) << 6) | (p[2] & 0x3F);
    if (cp < 0x800 || (cp >= 0xD800 && cp <= 0xDFFF)) return 0;
    out[0] = static_cast<wchar_t>(cp);
    return 3;
  }
  if (c > 0xF4) return 0;
  if (rest < 4 || !is_continuation(p[1]) || !is_continuation(p[2]) || !is_continuation(p[3])) return 0;
  unsigned cp = ((c & 0x07) << 18) | ((p[1] & 0x3Fu) << 12) | ((p[2] & 0x3Fu) << 6) | (p[3] & 0x3F);
  if (cp < 0x10000 || cp > 0x10FFFF) return 0;
  cp -= 0x10000;
  out[0] = static_cast<wchar_t>(0xD800 + (cp >> 10));
  out[1] = static_cast<wchar_t>(0xDC00 + (cp & 0x3FF));
  units = 2;
  return 4;
}

// The last `rest` bytes of a text of at least one block, after a run of
// ASCII, widened as one block ending at the text's end, when that block is
// all ASCII: it writes the units of its first bytes again, the same. `out`
// is where the units of those last bytes go.
bool tail_block_widen(const unsigned char* p, int count, int rest, wchar_t* out) {
  if (rest <= 0 || rest >= kBlock || count < kBlock || !block_is_ascii(p + count - kBlock)) return false;
  block_widen(p + count - kBlock, out + rest - kBlock);
  return true;
}

// The general loop: ASCII runs a block at a time, two-byte characters (the
// most common others) here, longer ones and refusals in sequence_decode.
int mixed_widen(const unsigned char* p, int count, wchar_t* out) {
  int i = 0;
  int n = 0;
  while (i < count) {
    unsigned c = p[i];
    int rest = count - i;
    if (c < 0x80) {
      if (rest >= kBlock) {
        int lead = block_widen(p + i, out + n);
        i += lead;
        n += lead;
        if (lead == kBlock && tail_block_widen(p, count, rest - lead, out + n)) return n + rest - lead;
      } else if (rest >= 8) {
        int lead = block8_widen(p + i, out + n);
        i += lead;
        n += lead;
      } else {
        out[n++] = static_cast<wchar_t>(c);
        i++;
      }
      continue;
    }
    if (c >= 0xC2 && c < 0xE0 && rest >= 2 && is_continuation(p[i + 1])) {
      out[n++] = static_cast<wchar_t>(((c & 0x1F) << 6) | (p[i + 1] & 0x3F));
      i += 2;
      continue;
    }
    int units = 0;
    int taken = sequence_decode(p + i, rest, out + n, units);
    if (taken == 0) return -1;
    i += taken;
    n += units;
  }
  return n;
}

}  // namespace

int utf8_widen_well_formed(const char* bytes, int count, wchar_t* out) {
  if (count <= 0) return 0;
  const unsigned char* p = reinterpret_cast<const unsigned char*>(bytes);
  if (short_ascii_widen(p, count, out)) return count;
  return mixed_widen(p, count, out);
}
