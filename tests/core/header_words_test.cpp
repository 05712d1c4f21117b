// RFC 2047 encoded words: encoding one word and the decoder (examples after
// RFC 2047 section 8).
#include <gtest/gtest.h>

#include "qx/core/header_words.h"

namespace {

// Builds a String of UTF-16 text, the form that header_word_encode_utf8 is given below.
String header_wide(const wchar_t* text) {
  String s;
  s.assign_w(text);
  return s;
}

}  // namespace

TEST(HeaderWords, EncodeOneWord) {
  String t("Zo\xEB Doe");
  header_word_encode(t, true, "windows-1252");
  EXPECT_STREQ(t.c_str(), "=?windows-1252?B?Wm/rIERvZQ==?=");
  // In Q encoding an underscore stands for a space, so a real underscore has to be written as =5F,
  // and a question mark as =3F because it delimits the fields.
  t.assign("Zo\xEB Doe_?");
  header_word_encode(t, false, "iso-8859-1");
  EXPECT_STREQ(t.c_str(), "=?iso-8859-1?Q?Zo=EB_Doe=5F=3F?=");
  // Text that already holds an encoded word is left alone, which keeps it from being encoded
  // twice.
  t.assign("already =?utf-8?Q?x?=");
  header_word_encode(t, true, "utf-8");
  EXPECT_STREQ(t.c_str(), "already =?utf-8?Q?x?=");
  t.clear();
  header_word_encode(t, true, "utf-8");
  EXPECT_TRUE(t.is_empty());
  String w = header_wide(L"Zo\u00EB");
  header_word_encode_utf8(w);
  EXPECT_STREQ(w.c_str(), "=?utf-8?B?Wm/Dqw==?=");
}

TEST(HeaderWords, Decode) {
  struct Case {
    const char* text;
    int flags;
    const wchar_t* out;
  } cases[] = {
      {"=?ISO-8859-1?Q?a?= =?ISO-8859-1?Q?b?=", 0, L"ab"},
      {"=?ISO-8859-1?Q?a?= =?ISO-8859-1?Q?b?=", HEADER_DECODE_KEEP_SPACE, L"a b"},
      {"=?ISO-8859-1?Q?a?=  \r\n =?ISO-8859-1?Q?b?=", 0, L"ab"},
      {"=?ISO-8859-1?q?a_b=E9?=", 0, L"a b\u00E9"},
      {"(=?ISO-8859-1?Q?a?= b)", 0, L"(a b)"},
      {"Hi =?utf-8?b?Wm/Dqw==?= there", 0, L"Hi Zo\u00EB there"},
      {"=?x-unknown-set?B?6UE=?=", 0, L"\u00E9A"},
      {"=?US-ASCII?Q?Keith_Moore?= <moore@cs.utk.edu>", 0, L"Keith Moore <moore@cs.utk.edu>"},
      {"=?ISO-8859-1?Q?Andr=E9?= Pirard <PIRARD@vm1.ulg.ac.be>", 0, L"Andr\u00E9 Pirard <PIRARD@vm1.ulg.ac.be>"},
      {"=?utf-8?B?YQBi?=", 0, L"a"},  // cut at a decoded NUL
      {"=?ISO-8859-1?Q?a?= =?broken", 0, L"a=?broken"},
      {"=?ISO-8859-1?Q?a?= =?broken", HEADER_DECODE_KEEP_SPACE, L"a =?broken"},
  };
  // The decoded text is UTF-16, hence equals_w. The 1252 argument is the code page for charsets
  // that are not recognised: bytes E9 41 under x-unknown-set read as an accented e and A.
  for (auto& c : cases) {
    String t(c.text);
    ASSERT_TRUE(header_decode(t, 1252, nullptr, c.flags)) << c.text;
    EXPECT_TRUE(t.equals_w(c.out)) << c.text;
  }
  String charset;
  String t("x =?KOI8-R?B?6UE=?=");
  ASSERT_TRUE(header_decode(t, 1252, &charset, 0));
  EXPECT_STREQ(charset.c_str(), "KOI8-R");
}

TEST(HeaderWords, DecodeRefusals) {
  // A refused text must come back exactly as it was given.
  const char* texts[] = {"no words here", "=?utf-8?B?abc", "=?utf-8?X?abc?=", "=?utf-8", ""};
  for (const char* text : texts) {
    String t(text);
    EXPECT_FALSE(header_decode(t, 1252, nullptr, 0)) << text;
    EXPECT_STREQ(t.c_str(), text);
  }
  String big;
  // The encoded word has 13 characters, so the text is 7 below the limit and decodes. Eight more
  // put it one above, and it is refused unchanged.
  big.replace_fill(0, 0, 'a', HEADER_DECODE_MAX_BYTES - 20);
  big.append("=?utf-8?Q?a?=");
  String t(big);
  EXPECT_TRUE(header_decode(t, 1252, nullptr, 0));
  big.replace_fill(0, 0, 'a', 8);
  t = big;
  EXPECT_FALSE(header_decode(t, 1252, nullptr, 0));
  EXPECT_TRUE(t.equals(big));
  // The edit box's text tool.
  String s("=?ISO-8859-1?Q?caf=E9?=");
  EXPECT_EQ(header_decode_transform(s, 0), 0);
  EXPECT_TRUE(s.equals_w(L"caf\u00E9"));
}
