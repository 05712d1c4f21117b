// Expected values come from the RFCs named per test and from python3's
// base64, quopri and binascii modules, computed when the tests were written.
#include <gtest/gtest.h>

#include <string>

#include "qx/core/string_stream.h"
#include "qx/core/text_codecs.h"
#include "tests/support/string_literals.h"

namespace {

// Keeps embedded zero bytes by passing the size. For empty input the final clear() settles the
// result as empty, whatever assign made of a zero count.
String bytes(const std::string& s) {
  String r;
  r.assign(s.data(), static_cast<int>(s.size()));
  if (s.empty()) r.clear();
  return r;
}

std::string range_bytes(int n) {
  std::string s;
  for (int i = 0; i < n; i++) s += static_cast<char>(i);
  return s;
}

}  // namespace

// RFC 4648 section 10, plus "Man"/"Ma"/"M".
TEST(Base64, EncodesRfc4648Vectors) {
  // The lengths cover each remainder modulo 3: none left over gives no padding, one byte left
  // gives "==", two bytes left give "=".
  const char* cases[][2] = {{"", ""},         {"f", "Zg=="},         {"fo", "Zm8="},
                            {"foo", "Zm9v"},  {"foob", "Zm9vYg=="},  {"fooba", "Zm9vYmE="},
                            {"foobar", "Zm9vYmFy"}, {"Man", "TWFu"}, {"Ma", "TWE="},
                            {"M", "TQ=="}};
  for (auto& c : cases) {
    String s(c[0]);
    EXPECT_TRUE(s.base64_encode());
    EXPECT_EQ(str(s), c[1]) << c[0];
    EXPECT_TRUE(s.base64_decode());
    EXPECT_EQ(str(s), c[0]);
  }
}

TEST(Base64, AllByteValuesMatchPython) {
  String s = bytes(range_bytes(256));
  s.base64_encode();
  EXPECT_EQ(str(s),
            "AAECAwQFBgcICQoLDA0ODxAREhMUFRYXGBkaGxwdHh8gISIjJCUmJygpKissLS4vMDEyMzQ1Njc4OTo7PD0+"
            "P0BBQkNERUZHSElKS0xNTk9QUVJTVFVWV1hZWltcXV5fYGFiY2RlZmdoaWprbG1ub3BxcnN0dXZ3eHl6e3x9fn"
            "+AgYKDhIWGh4iJiouMjY6PkJGSk5SVlpeYmZqbnJ2en6ChoqOkpaanqKmqq6ytrq+wsbKztLW2t7i5uru8vb6/"
            "wMHCw8TFxsfIycrLzM3Oz9DR0tPU1dbX2Nna29zd3t/g4eLj5OXm5+jp6uvs7e7v8PHy8/T19vf4+fr7/P3+/w==");
  s.base64_decode();
  EXPECT_EQ(str(s), range_bytes(256));
}

TEST(Base64, LineBreaksEvery72Characters) {
  // 54 bytes encode to exactly 72 characters, and a full line gets its CR LF even when nothing
  // follows.
  String s = bytes(range_bytes(54));
  s.base64_encode(true);
  EXPECT_EQ(str(s), "AAECAwQFBgcICQoLDA0ODxAREhMUFRYXGBkaGxwdHh8gISIjJCUmJygpKissLS4vMDEyMzQ1\r\n");
  // 60 bytes encode to 80 characters: one full line of 72, the two-byte break, and 8 more without
  // a break after them.
  String longer = bytes(range_bytes(60));
  longer.base64_encode(true);
  ASSERT_EQ(longer.length, 72 + 2 + 8);
  EXPECT_EQ(str(longer).substr(72, 2), "\r\n");
  longer.base64_decode();
  EXPECT_EQ(str(longer), range_bytes(60));
}

TEST(Base64, DecodingSkipsNoiseAndStopsAtPadding) {
  // Characters outside the alphabet are skipped, and the first '=' ends the data whatever follows.
  // Missing padding is accepted: "TW" holds 12 bits and yields one byte, while a lone "T" holds
  // only 6 bits and yields nothing.
  const char* cases[][2] = {{"TW Fu\r\n", "Man"}, {"TQ==", "M"},  {"TWE=junk", "Ma"},
                            {"T", ""},            {"TW", "M"},    {"TWE", "Ma"},
                            {"TQ==TWFu", "M"},    {"", ""}};
  for (auto& c : cases) {
    String s(c[0]);
    EXPECT_TRUE(s.base64_decode());
    EXPECT_EQ(str(s), c[1]) << c[0];
  }
}

TEST(Base64, StreamHoldsExactlyTheText) {
  StringStream out;
  // The old text is longer than the result, so leftovers would show if the stream were overwritten
  // without being cut to the new length.
  out.text.assign("previous content that is longer");
  base64_encode_to_stream(String("Man"), out, false);
  EXPECT_EQ(str(out.text), "TWFu");
  EXPECT_EQ(out.cursor, 4);
}

TEST(Packed7Bit, EightUnitsGiveSevenBytes) {
  // Each unit carries 7 bits, so 8 units hold 56 bits, which is exactly 7 bytes.
  String s = bytes(std::string(8, '\xFF'));
  EXPECT_TRUE(decode_7bit_packed(s));
  EXPECT_EQ(str(s), std::string(7, '\xFF'));
  // Units carry bits in order: 0x81 0x82 ... pack "\x02\x08..."; bytes with
  // bit 7 clear are skipped and '=' ends the data.
  String t = bytes(std::string("\x80\xC0 x\x80=\xFF\xFF", 8));
  // Three units are accepted before the '=', giving 21 bits: two whole bytes come out and the 5
  // bits left over are dropped.
  decode_7bit_packed(t);
  // u0 = 0, u1 = 0x40, u2 = 0: byte0 = 0<<1 | 0x40>>6 = 1, byte1 = 0x40<<2 | 0 = 0.
  EXPECT_EQ(str(t), std::string("\x01\x00", 2));
  // A single unit has 7 bits, one short of a byte, so the result is empty.
  String one = bytes("\xC1");
  decode_7bit_packed(one);
  EXPECT_TRUE(one.is_empty());
}

TEST(QuotedPrintable, EncodesLikePythonQuopri) {
  const char* cases[][2] = {
      {"a=b ", "a=3Db=20"},
      {"caf\xE9 ok\t\r\nnext", "caf=E9 ok=09\r\nnext"},
      {"plain text", "plain text"},
      {"del\x7F", "del=7F"},
  };
  // A blank or tab is escaped only where it ends a line or the text; the one inside "plain text"
  // stays as it is.
  for (auto& c : cases) {
    String s(c[0]);
    EXPECT_TRUE(s.quoted_printable_encode());
    EXPECT_EQ(str(s), c[1]) << c[0];
  }
}

TEST(QuotedPrintable, SoftBreaksNeverSplitAnEscape) {
  // 75 characters plus the '=' of the soft break fill the 76 allowed on a line.
  String s = bytes(std::string(100, 'x'));
  s.quoted_printable_encode();
  EXPECT_EQ(str(s), std::string(75, 'x') + "=\r\n" + std::string(25, 'x'));
  // "=3D" starting at 74 or 73 moves the break in front of it.
  for (int at : {73, 74}) {
    // An escape starting at 73 would end at column 76 and leave no room for the '=' of a soft
    // break, so the whole escape moves to the next line.
    String t = bytes(std::string(at, 'x') + "=" + std::string(30, 'y'));
    t.quoted_printable_encode();
    EXPECT_EQ(str(t), std::string(at, 'x') + "=\r\n=3D" + std::string(30, 'y')) << at;
  }
  // A line starting with '.' will grow by two, so it breaks two earlier.
  String dot = bytes("." + std::string(99, 'x'));
  dot.quoted_printable_encode();
  EXPECT_EQ(str(dot), "=2E" + std::string(72, 'x') + "=\r\n" + std::string(27, 'x'));
  String back = dot;
  back.quoted_printable_decode();
  EXPECT_EQ(str(back), "." + std::string(99, 'x'));
}

TEST(QuotedPrintable, StrictModeAndDots) {
  // Strict mode also escapes '?', '_' and the line breaks themselves, which normal mode passes
  // through.
  String s("a?b_c\r\n");
  s.quoted_printable_encode(true);
  EXPECT_EQ(str(s), "a=3Fb=5Fc=0D=0A");
  // A dot is escaped only at the start of a line, which means the start of the text or right after
  // a line break. SMTP gives a leading dot a special meaning.
  String dot(".x");
  dot.quoted_printable_encode();
  EXPECT_EQ(str(dot), "=2Ex");
  String second("a\r\n.b");
  second.quoted_printable_encode();
  EXPECT_EQ(str(second), "a\r\n=2Eb");
}

TEST(QuotedPrintable, Decodes) {
  // A soft break may end in CR LF, LF or LF CR, and hex digits may be in either case. An '=' that
  // starts neither a valid escape nor a soft break stays in the text, including one at the very
  // end.
  const char* cases[][2] = {{"a=3D=\r\nb", "a=b"}, {"=ZZ", "=ZZ"},   {"a=\nb", "ab"},
                            {"a=\n\rb", "ab"},      {"=e9=E9", "\xE9\xE9"}, {"end=", "end="}};
  for (auto& c : cases) {
    String s(c[0]);
    EXPECT_TRUE(s.quoted_printable_decode());
    EXPECT_EQ(str(s), c[1]) << c[0];
  }
}

// python3 binascii.b2a_uu (without its trailing LF).
TEST(Uuencode, MatchesBinascii) {
  struct Case {
    std::string in, out;
  } cases[] = {
      {"Cat", "#0V%T"},
      {"Hello, world! 12345", "32&5L;&\\L('=O<FQD(2 Q,C,T-0  "},
      {range_bytes(45), "M  $\" P0%!@<(\"0H+# T.#Q 1$A,4%187&!D:&QP='A\\@(2(C)\"4F)R@I*BLL"},
  };
  // Each line starts with its byte count plus 32: 3 bytes give '#', 19 give '3' and a full line of
  // 45 gives 'M'. The count lets the decoder drop the fill bytes of the last group. Zero sextets
  // are written as spaces, so trailing spaces belong to the data.
  for (auto& c : cases) {
    String s = bytes(c.in);
    EXPECT_TRUE(s.uuencode());
    EXPECT_EQ(str(s), c.out);
    EXPECT_TRUE(s.uudecode());
    EXPECT_EQ(str(s), c.in);
  }
  // 50 bytes need two lines, one of 45 and one of 5.
  String two = bytes(range_bytes(50));
  two.uuencode();
  EXPECT_EQ(str(two).substr(61, 2), "\r\n");  // 1 + 60 characters, then the break
  two.uudecode();
  EXPECT_EQ(str(two), range_bytes(50));
}

TEST(Uuencode, DecodingRules) {
  String grave("#0V%T\n`\n");  // a grave accent line ends the data
  EXPECT_TRUE(grave.uudecode());
  EXPECT_EQ(str(grave), "Cat");
  // The count '#' promises 3 bytes, which take four characters. Anything after them on the same
  // line makes decoding fail, and the text must then be left untouched.
  String bad("#0V%Tjunk");
  EXPECT_FALSE(bad.uudecode());
  EXPECT_EQ(str(bad), "#0V%Tjunk");
  // A lone CR separates lines too.
  String cr("#0V%T\r#0V%T");
  EXPECT_TRUE(cr.uudecode());
  EXPECT_EQ(str(cr), "CatCat");
}

TEST(PercentEncoding, Codec6AndComponents) {
  String s("a b/c");
  s.url_encode();
  EXPECT_EQ(str(s), "a%20b%2Fc");
  String k("a b/c");
  k.url_encode(URL_ENCODE_KEEP_SLASH);
  EXPECT_EQ(str(k), "a%20b/c");
  // Even '~', which RFC 3986 lists as unreserved, is escaped by url_encode.
  String all("/%?&\"#<>()[];:@=+\\|~^'*!");
  all.url_encode();
  EXPECT_EQ(str(all), "%2F%25%3F%26%22%23%3C%3E%28%29%5B%5D%3B%3A%40%3D%2B%5C%7C%7E%5E%27%2A%21");
  // The component form leaves ':' and '\' alone and escapes the space and the byte above 127.
  String comp("a:b\\c d\xE9");
  comp.url_encode_component();
  EXPECT_EQ(str(comp), "a:b\\c%20d%E9");
  // percent_escape keeps '~' but escapes DEL.
  String esc("a b~\x7F");
  esc.percent_escape();
  EXPECT_EQ(str(esc), "a%20b~%7F");
  String decimal;
  // The predicate returns true for bytes that are copied unchanged. This escaper writes '&' and
  // the byte value in decimal, so a space (32) becomes "&32".
  url_encode(decimal, "a b", 3, [](unsigned char c) { return c != ' '; }, ByteEscaper{'&', 1});
  EXPECT_EQ(str(decimal), "a&32b");
}

TEST(PercentEncoding, Utf8Forms) {
  String w;
  w.assign_w(L"\u00E9 x");
  // The wide text is converted to UTF-8 before escaping, so U+00E9 becomes the two bytes C3 A9,
  // and the result is narrow text.
  w.url_encode_utf8();
  EXPECT_EQ(str(w), "%C3%A9%20x");
  String back;
  // Decoding accepts '+' for a space, although the encoder above writes "%20".
  url_decode_utf8_to_wide(String("%C3%A9+x"), back);
  EXPECT_TRUE(back.equals_w(L"\u00E9 x"));
  String trimmed;
  trimmed.assign_w(L" \r\n\u00E9/a b\t");
  // Blanks, tabs and line breaks are trimmed at both ends only. The inner space is escaped and the
  // slash is kept.
  trimmed.url_encode_utf8_trimmed();
  EXPECT_EQ(str(trimmed), "%C3%A9/a%20b");
}

TEST(PercentEncoding, Decodes) {
  // An escape cut off by the end of the text is kept literally.
  String s("a+b%41%4");
  EXPECT_TRUE(s.url_decode());
  EXPECT_EQ(str(s), "a bA%4");
  // The result ends at the embedded zero byte, although the string's length covers the 'b' behind
  // it.
  String z = bytes(std::string("a%41\0b", 6));
  z.url_decode();
  EXPECT_EQ(str(z), "aA");
  EXPECT_EQ(str(url_decode_cstr("%7e%7E")), "~~");
  String w;
  // A '%' followed by units that are not hex digits stays, and so do those units.
  w.assign_w(L"a+%41%\u0100\u0100%4");
  w.url_decode_w();
  EXPECT_TRUE(w.equals_w(L"a A%\u0100\u0100%4"));
}

TEST(PercentEncoding, NormalizesControlText) {
  String w;
  // Outer blanks go, the entities become angle brackets and the line break inside the address is
  // removed. The existing "%20" must not turn into "%2520", while U+00E9 is escaped as its UTF-8
  // bytes.
  w.assign_w(L" &lt;http://x/a%20b\r\n?q=\u00E9&gt; ");
  EXPECT_TRUE(w.normalize_url_text(1200));
  EXPECT_EQ(str(w), "<http://x/a%20b?q=%C3%A9>");
  String ascii;
  ascii.assign_w(L"x%C3%A9");
  ascii.normalize_url_text(1200);
  EXPECT_EQ(str(ascii), "x%C3%A9");
}

TEST(BackslashHex, EscapesAndNameValueFiles) {
  // The quote, the backslash, the control byte and the byte above 127 each become a backslash and
  // two hex digits; the space stays.
  String s = bytes(std::string("a\\b\"c\x01\xE9 d", 9));
  s.escape_backslash_hex();
  EXPECT_EQ(str(s), "a\\5Cb\\22c\\01\\E9 d");
  s.unescape_backslash_hex();
  EXPECT_EQ(str(s), std::string("a\\b\"c\x01\xE9 d", 9));

  HashTable<String, String> map;
  map.clear(5);
  map.set(String("key 1"), String("line\r\nbreak"));
  map.set(String("empty"), String());
  String text;
  // Names and values take alternate lines, so line breaks inside a value have to be escaped or
  // they would shift the pairs after them. An empty value still takes its own blank line.
  string_map_to_text(map, text);
  EXPECT_EQ(str(text), "key 1\r\nline\\0D\\0Abreak\r\nempty\r\n\r\n");
  HashTable<String, String> back;
  back.clear(3);
  string_map_from_text(back, text);
  ASSERT_EQ(back.count, 2);
  // The table is resized for the pairs read: 3 * 1.25 = 3.75, cut to 3 buckets.
  EXPECT_EQ(back.bucket_count(), static_cast<int>((2 + 1) * 1.25));
  EXPECT_EQ(str(*back.value_find(String("key 1"))), "line\r\nbreak");
  EXPECT_TRUE(back.value_find(String("empty"))->is_empty());

  // Three lines cannot be paired, so the map ends up empty and the two entries from before are
  // gone as well.
  string_map_from_text(back, String("odd\r\nnumber\r\nof lines"));
  EXPECT_EQ(back.count, 0);
}

TEST(CodecTable, BackslashEscapes) {
  String s("it's");
  // TEXT_CODEC_ENCLOSE adds the outer apostrophes, and decoding needs TEXT_CODEC_UNENCLOSE to take
  // them off again.
  EXPECT_TRUE(apply_text_codec(TEXT_CODEC_BACKSLASH, s, TEXT_CODEC_ENCLOSE));
  EXPECT_EQ(str(s), "'it\\'s'");
  EXPECT_TRUE(apply_text_codec(TEXT_CODEC_BACKSLASH, s, int{TEXT_CODEC_DECODE} | TEXT_CODEC_UNENCLOSE));
  EXPECT_EQ(str(s), "it's");
  String z = bytes(std::string("a\0\r\n\\\"", 6));
  // The flag writes CR and LF as a backslash and two hex digits. Decoding recognises that form
  // without any flag.
  encode_backslash_escapes(z, TEXT_CODEC_LINE_BREAKS_AS_HEX);
  EXPECT_EQ(str(z), "a\\00\\0D\\0A\\\\\\\"");
  decode_backslash_escapes(z, 0);
  EXPECT_EQ(str(z), std::string("a\0\r\n\\\"", 6));
  // An unknown escape is dropped together with one more character: "\qx" disappears and "ayb"
  // remains.
  String unknown("a\\qxyb");
  decode_backslash_escapes(unknown, 0);
  EXPECT_EQ(str(unknown), "ayb");
}

TEST(CodecTable, QuotedFieldsAndApostrophes) {
  // Quotes are added only when the text needs them: a blank or tab at either end, a quote or a
  // comma inside. Inner quotes get a backslash. Decoding also has to accept a field without
  // quotes, as "word" shows.
  const char* cases[][2] = {{" lead", "\" lead\""},      {"word", "word"},
                            {"say \"hi\"", "\"say \\\"hi\\\"\""}, {"a,b", "\"a,b\""},
                            {"tail\t", "\"tail\t\""}};
  for (auto& c : cases) {
    String s(c[0]);
    EXPECT_TRUE(apply_text_codec(TEXT_CODEC_QUOTED_FIELD, s, 0));
    EXPECT_EQ(str(s), c[1]) << c[0];
    EXPECT_TRUE(apply_text_codec(TEXT_CODEC_QUOTED_FIELD, s, int{TEXT_CODEC_DECODE} | TEXT_CODEC_UNENCLOSE));
    EXPECT_EQ(str(s), c[0]);
  }
  // The flag forces the quotes onto a word that needs none.
  String forced("w");
  encode_quoted_field(forced, TEXT_CODEC_ENCLOSE);
  EXPECT_EQ(str(forced), "\"w\"");
  String a("it's 'x'");
  apply_text_codec(TEXT_CODEC_APOSTROPHES, a, 0);
  EXPECT_EQ(str(a), "it''s ''x''");
  apply_text_codec(TEXT_CODEC_APOSTROPHES, a, TEXT_CODEC_DECODE);
  EXPECT_EQ(str(a), "it's 'x'");
}

TEST(CodecTable, EmptyNumbersLeaveTheText) {
  // No codec answers to these numbers. Both directions must report failure and leave the text
  // unchanged.
  for (int n : {0, 5, 7, 10, 11, 14, -1}) {
    String s("a b");
    EXPECT_FALSE(apply_text_codec(n, s, 0)) << n;
    EXPECT_FALSE(apply_text_codec(n, s, TEXT_CODEC_DECODE)) << n;
    EXPECT_EQ(str(s), "a b");
  }
  String u("a b");
  EXPECT_TRUE(apply_text_codec(TEXT_CODEC_URL, u, 0));
  EXPECT_EQ(str(u), "a%20b");
  EXPECT_TRUE(apply_text_codec(TEXT_CODEC_URL, u, TEXT_CODEC_DECODE));
  EXPECT_EQ(str(u), "a b");
}

TEST(Xml, EscapesAndUnescapes) {
  String s("a<b & c");
  EXPECT_TRUE(xml_escape(s, XML_ESCAPE_BYTES_AS_IS));
  EXPECT_EQ(str(s), "a&lt;b &amp; c");
  // LF and CR pass through, while the tab and the other control byte become decimal references.
  // The flag keeps 0xE9 as a raw byte.
  String ctl = bytes(std::string("\t\n\r\x01\"'>\xE9", 8));
  xml_escape(ctl, XML_ESCAPE_BYTES_AS_IS);
  EXPECT_EQ(str(ctl), "&#9;\n\r&#1;&quot;&apos;&gt;\xE9");
  String plain = bytes(std::string("\t\n\xE9\x7F", 4));
  // Without that flag a byte above 127 becomes a reference to its own value (0xE9 = 233); DEL is
  // still copied.
  apply_text_codec(TEXT_CODEC_XML, plain, 0);
  EXPECT_EQ(str(plain), "&#9;\n&#233;\x7F");
  // Here the reference uses the Unicode value: byte 0x80 is the euro sign in code page 1252,
  // U+20AC, which is 8364.
  String cp("\x80");
  xml_escape_codepage(cp, 1252);
  EXPECT_EQ(str(cp), "&#8364;");

  // An unknown entity stays as written, a value too large for a byte becomes '?', and the last
  // reference is decoded although its semicolon is missing.
  String u("&#65;&#x42;&lt;&bogus;&#300;&#67");
  EXPECT_TRUE(xml_unescape(u, 0));
  EXPECT_EQ(str(u), "AB<&bogus;?C");
  String names("&quot;&amp;&gt;&apos;&X");
  apply_text_codec(TEXT_CODEC_XML, names, TEXT_CODEC_DECODE);
  EXPECT_EQ(str(names), "\"&>'&X");
}

TEST(Utf7, ConvertsAndDoublesAmpersands) {
  String w;
  // U+00E9 is 16 bits, padded to 18 and cut into sextets 0, 14 and 36, which are "AOk" in the
  // Base64 alphabet.
  w.assign_w(L"A\u00E9");
  EXPECT_TRUE(w.utf16_to_utf7());
  EXPECT_EQ(str(w), "A+AOk-");
  String b("A\xE9");
  EXPECT_TRUE(b.codepage_to_utf7(1252));
  EXPECT_EQ(str(b), "A+AOk-");
  String amp;
  // Each '&' is doubled on its own, so an existing pair becomes four; applying this twice doubles
  // again.
  amp.assign_w(L"a&b&&");
  amp.double_ampersands_w();
  EXPECT_TRUE(amp.equals_w(L"a&&b&&&&"));
}

// Round trips over pseudo-random bytes; in normal mode every encoded line
// keeps the 76-character limit (soft break included).
TEST(QuotedPrintable, RoundTripsArbitraryBytes) {
  // The fixed seed makes each run use the same data, so a failing round can be repeated. The upper
  // bits are taken because the low bits of such a generator repeat after short periods.
  uint32_t seed = 12345;
  auto next = [&seed] {
    seed = seed * 1103515245u + 12345u;
    return static_cast<char>(seed >> 16);
  };
  for (int round = 0; round < 40; round++) {
    std::string data;
    int n = round * 37 % 400;
    for (int i = 0; i < n; i++) {
      // Four of the eight values of the low three bits are replaced by special characters, and bit
      // 3 chooses between CR and LF.
      char c = next();
      // Plenty of '=', '.', blanks and line breaks.
      switch (c & 7) {
        case 0: c = '='; break;
        case 1: c = ' '; break;
        case 2: c = (c & 8) ? '\r' : '\n'; break;
        case 3: c = '.'; break;
        default: break;
      }
      data += c;
    }
    for (bool strict : {false, true}) {
      String s = bytes(data);
      s.quoted_printable_encode(strict);
      std::string encoded = str(s);
      size_t line = 0;
      // The loop runs one step past the last character so that a final line without a break is
      // measured too. Strict output is exempt from the limit.
      for (size_t i = 0; !strict && i <= encoded.size(); i++) {
        if (i == encoded.size() || encoded[i] == '\r' || encoded[i] == '\n') {
          EXPECT_LE(i - line, 76u) << round;
          line = i + 1;
        }
      }
      s.quoted_printable_decode();
      EXPECT_EQ(str(s), data) << round << " strict " << strict;
    }
  }
}

TEST(Base64, RoundTripsEveryLength) {
  for (int n = 0; n < 200; n++) {
    std::string data;
    for (int i = 0; i < n; i++) data += static_cast<char>(i * 7 + n);
    String s = bytes(data);
    s.base64_encode(n % 2 == 0);
    // Each started group of 3 bytes gives 4 characters. Even lengths ask for line breaks, adding 2
    // per full 72 characters: for n = 60 that is 80 + 2 = 82.
    EXPECT_EQ(s.length, (n + 2) / 3 * 4 + (n % 2 == 0 ? (n + 2) / 3 * 4 / 72 * 2 : 0)) << n;
    s.base64_decode();
    EXPECT_EQ(str(s), data) << n;
    String u = bytes(data);
    u.uuencode();
    u.uudecode();
    EXPECT_EQ(str(u), data) << n;
  }
}
