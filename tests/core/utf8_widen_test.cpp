// The UTF-8 decoder against a plain one written out byte by byte, and its
// results against the system converter's, around the edges of its ASCII
// blocks (8 and 16 bytes, and the block ending at the text's end).
#include <gtest/gtest.h>
#include <windows.h>

#include <cstdint>
#include <string>
#include <vector>

#include "qx/core/codepage.h"
#include "qx/core/codepage_reuse.h"
#include "qx/core/string.h"
#include "qx/core/utf8_widen.h"

namespace {

// The decoding, one byte at a time: the units of well-formed UTF-8, or -1.
int plain_decode(const std::string& in, std::wstring& out) {
  out.clear();
  const auto* p = reinterpret_cast<const unsigned char*>(in.data());
  size_t count = in.size();
  for (size_t i = 0; i < count;) {
    unsigned c = p[i];
    int extra = c < 0x80 ? 0 : c >= 0xF8 ? -1 : c >= 0xF0 ? 3 : c >= 0xE0 ? 2 : c >= 0xC0 ? 1 : -1;
    if (extra < 0 || i + extra >= count) return -1;
    unsigned cp = extra == 0 ? c : c & (0x3F >> extra);
    for (int k = 1; k <= extra; k++) {
      if ((p[i + k] & 0xC0) != 0x80) return -1;
      cp = (cp << 6) | (p[i + k] & 0x3F);
    }
    static const unsigned kLeast[] = {0, 0x80, 0x800, 0x10000};
    if (cp < kLeast[extra] || (cp >= 0xD800 && cp <= 0xDFFF) || cp > 0x10FFFF) return -1;
    if (cp >= 0x10000) {
      out += static_cast<wchar_t>(0xD800 + ((cp - 0x10000) >> 10));
      out += static_cast<wchar_t>(0xDC00 + ((cp - 0x10000) & 0x3FF));
    } else {
      out += static_cast<wchar_t>(cp);
    }
    i += extra + 1;
  }
  return static_cast<int>(out.size());
}

// What the system converter makes of the bytes (its substitutions too).
std::wstring system_decode(const std::string& in) {
  if (in.empty()) return std::wstring();
  int n = MultiByteToWideChar(CP_UTF8, 0, in.data(), static_cast<int>(in.size()), nullptr, 0);
  std::wstring out(static_cast<size_t>(n), L'\0');
  MultiByteToWideChar(CP_UTF8, 0, in.data(), static_cast<int>(in.size()), &out[0], n);
  return out;
}

constexpr wchar_t kGuard = 0x5A5A;

// The decoder on one text: its answer and units match the plain decoding,
// nothing is read beyond the text nor written beyond a room of one unit per
// byte, and the public
// conversions give the system converter's result (its own decoding of
// well-formed text, its substitutions for the rest).
void expect_decoded(const std::string& in, const std::string& what) {
  std::wstring want;
  int want_units = plain_decode(in, want);
  int count = static_cast<int>(in.size());
  std::vector<wchar_t> room(static_cast<size_t>(count) + 8, kGuard);
  // Continuation bytes after the text, which would complete a sequence cut
  // short if they were read.
  std::string buffer = in + "\x80\x80\x80\x80";
  int units = utf8_widen_well_formed(buffer.data(), count, room.data());
  ASSERT_EQ(units, want_units) << what;
  if (units >= 0) {
    ASSERT_EQ(std::wstring(room.data(), static_cast<size_t>(units)), want) << what;
  }
  for (size_t k = static_cast<size_t>(count); k < room.size(); k++) ASSERT_EQ(room[k], kGuard) << what << ": beyond the room";

  std::wstring system = system_decode(in);
  if (units >= 0) {
    ASSERT_EQ(want, system) << what << ": the system decodes it otherwise";
  }
  String converted;
  ASSERT_TRUE(multibyte_to_wide(buffer.data(), count, converted, CODEPAGE_UTF8)) << what;
  ASSERT_EQ(std::wstring(converted.c_str_w(), static_cast<size_t>(converted.length_w())), system) << what;
  std::vector<wchar_t> into(static_cast<size_t>(count) + 1, kGuard);
  int into_units = multibyte_to_wide_room(buffer.data(), count, into.data(), CODEPAGE_UTF8);
  if (count > 0) {
    ASSERT_EQ(into_units, static_cast<int>(system.size())) << what;
    ASSERT_EQ(std::wstring(into.data(), static_cast<size_t>(into_units)), system) << what;
  }
  ASSERT_EQ(into[static_cast<size_t>(count)], kGuard) << what << ": beyond the room";
}

std::string ascii_run(size_t length, char first) {
  std::string s;
  for (size_t k = 0; k < length; k++) s += static_cast<char>(first + k % 26);
  return s;
}

// Characters of every length and forms the decoder refuses.
struct Sequence {
  const char* what;
  const char* bytes;
};

const Sequence kSequences[] = {
    {"two bytes", "\xC3\xA9"},
    {"two bytes, the lowest", "\xC2\x80"},
    {"three bytes", "\xE2\x82\xAC"},
    {"three bytes, the lowest", "\xE0\xA0\x80"},
    {"three bytes, the highest", "\xEF\xBF\xBF"},
    {"four bytes", "\xF0\x9F\x98\x80"},
    {"four bytes, the highest", "\xF4\x8F\xBF\xBF"},
    {"a stray continuation byte", "\x80"},
    {"an overlong two-byte form", "\xC0\xAF"},
    {"an overlong two-byte lead", "\xC1\xBF"},
    {"an overlong three-byte form", "\xE0\x9F\xBF"},
    {"an overlong four-byte form", "\xF0\x8F\xBF\xBF"},
    {"an encoded surrogate", "\xED\xA0\x80"},
    {"an encoded low surrogate", "\xED\xBF\xBF"},
    {"above U+10FFFF", "\xF4\x90\x80\x80"},
    {"lead byte F5", "\xF5\x80\x80\x80"},
    {"byte FF", "\xFF"},
    {"a two-byte lead before ASCII", "\xC3" "A"},
    {"a three-byte lead cut by ASCII", "\xE2\x82" "A"},
    {"a four-byte lead cut by ASCII", "\xF0\x9F\x98" "A"},
    {"a lone two-byte lead", "\xC3"},
    {"a lone three-byte lead", "\xE2\x82"},
    {"a lone four-byte lead", "\xF0\x9F\x98"},
};

// ASCII runs of every length up to past two wide blocks.
TEST(Utf8Widen, AsciiRunsOfEveryLength) {
  for (size_t length = 0; length <= 40; length++) expect_decoded(ascii_run(length, 'a'), "ASCII of " + std::to_string(length));
}

// Each sequence after every length of ASCII up to past two wide blocks, so
// that it starts at and straddles every edge of the 8- and 16-byte blocks;
// then ASCII again of lengths that end at, before and after those edges.
TEST(Utf8Widen, SequencesAtEveryPlaceOfTheBlocks) {
  for (const Sequence& s : kSequences) {
    for (size_t before = 0; before <= 34; before++) {
      for (size_t after : {0, 1, 2, 3, 5, 7, 8, 9, 13, 15, 16, 17, 20, 31, 32, 33}) {
        std::string in = ascii_run(before, 'A') + s.bytes + ascii_run(after, 'a');
        expect_decoded(in, std::string(s.what) + " after " + std::to_string(before) + " and before " +
                               std::to_string(after) + " ASCII bytes");
        if (HasFatalFailure()) return;
      }
    }
  }
}

// Two characters at every distance from each other and from the start: a
// run of ASCII between them that a block covers only in part, and a last
// block whose start lies before the first character.
TEST(Utf8Widen, TwoSequencesAtEveryDistance) {
  const char* const kPairs[][2] = {
      {"\xC3\xA9", "\xE6\x9D\xB1"},
      {"\xF0\x9F\x98\x80", "\xC3\xA9"},
      {"\xE2\x82\xAC", "\x80"},
      {"\xC3\xA9", "\xED\xA0\x80"},
  };
  for (const auto& pair : kPairs) {
    for (size_t before = 0; before <= 18; before++) {
      for (size_t between = 0; between <= 34; between++) {
        for (size_t after : {0, 1, 6, 15, 16, 17}) {
          std::string in = ascii_run(before, 'A') + pair[0] + ascii_run(between, 'a') + pair[1] + ascii_run(after, '0');
          expect_decoded(in, "a pair " + std::to_string(before) + "/" + std::to_string(between) + "/" +
                                 std::to_string(after));
          if (HasFatalFailure()) return;
        }
      }
    }
  }
}

// Random texts of ASCII runs, characters of every length, now and then a
// byte changed (mostly making the text ill-formed).
TEST(Utf8Widen, RandomTexts) {
  uint32_t state = 177;
  auto next = [&](uint32_t below) {
    state = state * 1664525u + 1013904223u;
    return (state >> 8) % below;
  };
  const char* const kChars[] = {"\xC3\xA4", "\xCE\xB1", "\xE6\x9D\xB1", "\xE2\x82\xAC", "\xF0\x9F\x98\x80", "\xEF\xBF\xBD"};
  for (int round = 0; round < 4000; round++) {
    std::string in;
    int pieces = static_cast<int>(next(8));
    for (int k = 0; k < pieces; k++) {
      if (next(2))
        in += ascii_run(next(40), static_cast<char>('!' + next(60)));
      else
        in += kChars[next(sizeof kChars / sizeof kChars[0])];
    }
    if (!in.empty() && next(4) == 0) in[next(static_cast<uint32_t>(in.size()))] = static_cast<char>(next(256));
    expect_decoded(in, "random text " + std::to_string(round));
    if (HasFatalFailure()) return;
  }
}

}  // namespace
