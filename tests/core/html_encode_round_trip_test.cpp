// html_encode reads its text as characters of the code page (several bytes
// may make one character), so decode_html_entities gives the text back.
#include <gtest/gtest.h>

#include <random>
#include <string>

#include "qx/core/codepage.h"
#include "qx/core/html_entities.h"
#include "qx/core/string.h"

namespace {

String encoded(const std::string& bytes, int codepage, int flags = 0) {
  String out;
  html_encode(out, bytes.data(), static_cast<int>(bytes.size()), flags, codepage);
  return out;
}

// UTF-16 text of the HTML (plain ASCII, so any ASCII code page reads it).
std::wstring decoded(const String& html) {
  String text(html);
  text.decode_html_entities(CODEPAGE_UTF8);
  return std::wstring(text.c_str_w(), text.length_w());
}

std::string utf16be(const std::wstring& text) {
  std::string bytes;
  for (wchar_t unit : text) {
    bytes += static_cast<char>(unit >> 8);
    bytes += static_cast<char>(unit & 0xFF);
  }
  return bytes;
}

}  // namespace

TEST(HtmlEncodeRoundTrip, MultiByteTextIsEncodedAsCharacters) {
  struct Case {
    int codepage;
    std::string bytes;
    const char* html;
    std::wstring text;
  } cases[] = {
      {1252, "caf\xE9 <&> \x80", "caf&eacute; &lt;&amp;&gt; &#8364;", L"caf\u00E9 <&> \u20AC"},
      {65001, "caf\xC3\xA9", "caf&eacute;", L"caf\u00E9"},
      {65001, "\xE2\x82\xAC 1 \xF0\x9F\x98\x80", "&#8364; 1 &#55357;&#56832;",
       L"\u20AC 1 \xD83D\xDE00"},
      {932, "\x93\xFA\x96\x7B\x8C\xEA abc", "&#26085;&#26412;&#35486; abc", L"\u65E5\u672C\u8A9E abc"},
      {1201, utf16be(L"caf\u00E9 \u65E5\""), "caf&eacute; &#26085;&quot;", L"caf\u00E9 \u65E5\""},
      {1200, std::string("c\0a\0\xE9\0", 6), "ca&eacute;", L"ca\u00E9"},
  };
  for (const Case& c : cases) {
    String html = encoded(c.bytes, c.codepage);
    EXPECT_STREQ(c.html, html.c_str()) << c.codepage;
    EXPECT_EQ(c.text, decoded(html)) << c.codepage;
  }
}

TEST(HtmlEncodeRoundTrip, RandomTextComesBack) {
  std::mt19937_64 random(1123);
  for (int codepage : {1252, 65001, 932, 1201}) {
    for (int round = 0; round < 200; ++round) {
      // Random characters, then what the code page can hold of them.
      std::wstring wide;
      int n = static_cast<int>(random() % 40);
      for (int i = 0; i < n; ++i) {
        int pick = static_cast<int>(random() % 4);
        wchar_t unit = pick == 0   ? static_cast<wchar_t>(9 + random() % 118)
                       : pick == 1 ? static_cast<wchar_t>(0xA0 + random() % 0x60)
                       : pick == 2 ? static_cast<wchar_t>(0x4E00 + random() % 0x5000)
                                   : static_cast<wchar_t>(0x100 + random() % 0xD700);
        if (unit == 11 || unit == 12 || (unit >= 14 && unit < 32) || unit == 127) unit = L'x';
        wide += unit;
      }
      String bytes;
      ASSERT_TRUE(wide_to_multibyte(wide.data(), static_cast<int>(wide.size()), bytes, codepage));
      String expected;
      ASSERT_TRUE(multibyte_to_wide(bytes.data, bytes.length, expected, codepage));
      std::string raw(bytes.data ? bytes.data : "", bytes.length > 0 ? bytes.length : 0);
      String html = encoded(raw, codepage);
      for (int i = 0; i < html.length; ++i)
        ASSERT_LT(static_cast<unsigned char>(html.data[i]), 0x80) << codepage;
      EXPECT_EQ(std::wstring(expected.c_str_w(), expected.length_w()), decoded(html))
          << codepage << " round " << round;
    }
  }
}

TEST(HtmlEncodeRoundTrip, Utf16BigEndianIsConvertedInside) {
  // 8 KB of high bytes: 4096 units, each one reference (the system is never
  // asked: 1201 is not a code page it converts).
  std::string bytes(8192, '\xE9');
  String html = encoded(bytes, 1201);
  std::string expected;
  for (int i = 0; i < 4096; ++i) expected += "&#59881;";
  EXPECT_EQ(expected, std::string(html.c_str(), html.length));
  EXPECT_EQ(std::wstring(4096, L'\xE9E9'), decoded(html));
}
