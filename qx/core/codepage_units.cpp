// Byte text held as UTF-16 with every byte kept (codepage_units.h).
#include "qx/core/codepage_units.h"

#include <windows.h>

#include <cstring>
#include <string>

#include "qx/core/codepage.h"

namespace {

// Turns byte text into UTF-16 units and back without losing a byte. On the way in, CharShape cuts
// the text into characters and round_trip decides whether each is held converted or as raw-byte
// units; on the way out, raw-byte units become their byte again and the others are converted. Both
// directions record where each unit starts in the bytes, and both copy ASCII directly when the
// code page keeps it.
constexpr int utf8_code_page = CODEPAGE_UTF8;

bool is_raw_byte_unit(wchar_t u) { return u >= codepage_raw_byte_first && u <= codepage_raw_byte_first + 0xFF; }

// How the code page's characters are told apart: 1 a byte each, 2 lead
// bytes, 8 UTF-8; 0 refused.
struct CharShape {
  // Stays 0 on the early returns of the constructor, which is how a refusal reaches
  // codepage_units_from_bytes.
  int kind = 0;
  bool lead[256] = {};

  explicit CharShape(int code_page) {
    // Settled before GetCPInfo is asked, since UTF-8 has characters of more than two bytes and
    // would fail the MaxCharSize tests below.
    if (code_page == utf8_code_page) {
      kind = 8;
      return;
    }
    CPINFO info{};
    if (code_page == CODEPAGE_UTF7 || !GetCPInfo(static_cast<UINT>(code_page), &info)) return;
    if (info.MaxCharSize == 1) {
      kind = 1;
    } else if (info.MaxCharSize == 2) {
      kind = 2;
      // LeadByte holds pairs of first and last lead byte, ended by two zeros: 0x81, 0x9F, 0xE0,
      // 0xFC marks two ranges. b is an int, so a range ending at 0xFF still ends the loop.
      for (int k = 0; k + 1 < MAX_LEADBYTES && (info.LeadByte[k] || info.LeadByte[k + 1]); k += 2)
        for (int b = info.LeadByte[k]; b <= info.LeadByte[k + 1]; ++b) lead[b] = true;
    }
  }

  // The byte length of the character at `at` (at least 1).
  int length(const unsigned char* p, int n, int at) const {
    const unsigned char b = p[at];
    // A lead byte at the very end of the text has no partner and counts as a character of one
    // byte.
    if (kind == 2) return lead[b] && at + 1 < n ? 2 : 1;
    // Only 0xC2 to 0xF4 can start a longer UTF-8 sequence; other bytes stand alone.
    if (kind != 8 || b < 0xC2 || b > 0xF4) return 1;
    const int want = b < 0xE0 ? 2 : (b < 0xF0 ? 3 : 4);
    if (at + want > n) return 1;
    // Checks only the form of the continuation bytes. Sequences of the right form but with no
    // valid character are left for round_trip to turn down.
    for (int k = 1; k < want; ++k)
      if ((p[at + k] & 0xC0) != 0x80) return 1;
    return want;
  }
};

// The character's units when it comes back as the same bytes and holds no
// raw-byte unit; false otherwise.
bool round_trip(const char* bytes, int count, int code_page, String& units) {
  if (!multibyte_to_wide(bytes, count, units, code_page) || units.length_w() == 0) return false;
  // Text that really holds such a unit must not pass: U+F741, bytes EF 9D 81, would come back as
  // the single byte 0x41. Refused here, it is held as three raw-byte units.
  for (int k = 0; k < units.length_w(); ++k)
    if (is_raw_byte_unit(units.c_str_w()[k])) return false;
  String back;
  bool lost = false;
  if (!wide_to_multibyte(units.c_str_w(), units.length_w(), back, code_page, "?", CODEPAGE_NO_BEST_FIT, &lost) ||
      lost)
    return false;
  // Different byte sequences may convert to the same character, so a conversion without loss is
  // not enough; the bytes themselves must match.
  return back.length == count && memcmp(back.data, bytes, static_cast<size_t>(count)) == 0;
}

}  // namespace

bool codepage_units_from_bytes(const String& bytes, int code_page, CodepageUnits& out) {
  if (code_page == -1) code_page = CODEPAGE_ANSI;
  const CharShape shape(code_page);
  if (shape.kind == 0) return false;
  const bool ascii_as_is = codepage_keeps_ascii(code_page);
  const auto* p = reinterpret_cast<const unsigned char*>(bytes.data);
  const int n = bytes.length;
  std::wstring units;
  std::vector<int> byte_at;
  units.reserve(static_cast<size_t>(n));
  byte_at.reserve(static_cast<size_t>(n) + 1);
  String piece;
  for (int at = 0; at < n;) {
    if (p[at] < 0x80 && ascii_as_is) {
      byte_at.push_back(at);
      units += static_cast<wchar_t>(p[at++]);
      continue;
    }
    const int length = shape.length(p, n, at);
    if (round_trip(bytes.data + at, length, code_page, piece)) {
      // All units of a character get its first byte as offset. For "a" and a four-byte UTF-8
      // character, byte_at becomes 0, 1, 1 and finally 5.
      for (int k = 0; k < piece.length_w(); ++k) {
        byte_at.push_back(at);
        units += piece.c_str_w()[k];
      }
    } else {
      for (int k = 0; k < length; ++k) {
        byte_at.push_back(at + k);
        units += static_cast<wchar_t>(codepage_raw_byte_first + p[at + k]);
      }
    }
    at += length;
  }
  // The closing entry gives a match that ends at the end of the text its byte offset.
  byte_at.push_back(n);
  out.text_w.assign_w(units.c_str(), static_cast<int>(units.size()));
  out.byte_at = std::move(byte_at);
  return true;
}

void codepage_units_to_bytes(const String& text_w, int code_page, String& bytes, std::vector<int>& byte_at) {
  if (code_page == -1) code_page = CODEPAGE_ANSI;
  const bool ascii_as_is = codepage_keeps_ascii(code_page);
  const wchar_t* u = text_w.c_str_w();
  const int n = text_w.length_w();
  std::string out;
  out.reserve(static_cast<size_t>(n));
  byte_at.clear();
  byte_at.reserve(static_cast<size_t>(n) + 1);
  String piece;
  for (int at = 0; at < n;) {
    const wchar_t c = u[at];
    if (is_raw_byte_unit(c) || (c < 0x80 && ascii_as_is)) {
      byte_at.push_back(static_cast<int>(out.size()));
      out += static_cast<char>(is_raw_byte_unit(c) ? c - codepage_raw_byte_first : c);
      ++at;
      continue;
    }
    // A surrogate pair has to be converted in one call, as neither half is a character; an
    // unpaired half goes alone.
    const int length = IS_HIGH_SURROGATE(c) && at + 1 < n && IS_LOW_SURROGATE(u[at + 1]) ? 2 : 1;
    wide_to_multibyte(u + at, length, piece, code_page, "?", CODEPAGE_NO_BEST_FIT);
    // Taken before the append, so both halves of a pair point to the first byte of their
    // character.
    for (int k = 0; k < length; ++k) byte_at.push_back(static_cast<int>(out.size()));
    out.append(piece.data ? piece.data : "", static_cast<size_t>(piece.length));
    at += length;
  }
  byte_at.push_back(static_cast<int>(out.size()));
  bytes.assign(out.data(), static_cast<int>(out.size()));
}
