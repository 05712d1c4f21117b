/*
 * Checks host name rules, IPv4 parsing, finding URLs in running text, turning file URLs into paths
 * and converting international names to ASCII. Most tests are tables of input, flags and expected
 * result, with rows that often differ in one detail so that a failure points at a single rule.
 * Functions with an 8-bit and a UTF-16 form are tested separately where their rules differ. The
 * URL search is run as a loop in which the caller moves the position past each result.
 */
#include <gtest/gtest.h>

#include <string>

#include "qx/core/url.h"
#include "tests/support/string_literals.h"

// A name needs a dot unless it is localhost or short names are allowed. An underscore is accepted
// only to the left of the last two labels: "x_y.a.fgh" passes, "x_y.fgh" and "a.x_y.fgh" do not.
// The last label takes no digits, except in an address or behind "xn--".
TEST(HostName, Rules) {
  struct Case {
    const char* name;
    int flags;
    bool valid;
  } cases[] = {
      {"mail.abcde.fgh", 0, true},
      {"localhost", 0, true},
      {"LocalHost", 0, true},
      {"localhost", HOST_NO_LOCALHOST, false},
      {"x.yz", 0, true},
      {"xy", 0, false},
      {"xy", HOST_SHORT_NAMES, true},
      {"a.b", HOST_SHORT_NAMES, false},
      {"-a.fgh", 0, false},
      {"a-.fgh", 0, false},
      {"ab.c0m", 0, false},
      {"x_y.a.fgh", 0, true},
      {"x_y.fgh", 0, false},
      {"a.x_y.fgh", 0, false},
      {"192.168.0.1", 0, true},
      {"192.168.0.1", HOST_NO_IP_ADDRESS, false},
      {"abcde.xn--p1ai", 0, true},
      {"abcde.xn--", 0, false},
      {"abcde.xn--p_ai", 0, false},
      {"abcde.fgh.", 0, false},
      {"abcde.fgh.", HOST_TRAILING_DOT, true},
      {"a..fgh", 0, false},
      {"b\xFC" "cher.de", 0, true},
      {"abc.abcdefghijklmnopqrstuvwxyzabcdefg", 0, false},  // top level over 32
  };
  for (const Case& c : cases) {
    EXPECT_EQ(is_valid_host_name(String(c.name), c.flags), c.valid) << c.name << " " << c.flags;
  }
  // The name has 250 + 6 = 256 characters, so it is refused although each character is allowed.
  String too_long(std::string(250, 'a').append(".abcde").c_str());
  EXPECT_FALSE(is_valid_host_name(too_long, 0));
}

TEST(HostName, Utf16FormHasNoAceRule) {
  // The 8-bit form accepts this same name in the table above.
  EXPECT_FALSE(is_valid_host_name_w(wide(L"abcde.xn--p1ai")));
  EXPECT_TRUE(is_valid_host_name_w(wide(L"b\u00FCcher.de")));
  EXPECT_TRUE(is_valid_host_name_w(wide(L"localhost")));
  EXPECT_TRUE(is_valid_host_name_w(wide(L"10.0.0.1")));
  EXPECT_FALSE(is_valid_host_name_w(wide(L"xy")));
  EXPECT_TRUE(is_valid_host_name_w(wide(L"xy"), HOST_SHORT_NAMES));
}

TEST(HostName, CharactersAndDomains) {
  EXPECT_TRUE(is_host_char('a'));
  EXPECT_TRUE(is_host_char('-'));
  EXPECT_TRUE(is_host_char(0x80));
  // The underscore is no host character here, so the host name check has to admit it by a rule of
  // its own.
  EXPECT_FALSE(is_host_char('_'));
  EXPECT_TRUE(domain_matches("a.abcde.fgh", "ABCDE.fgh"));
  EXPECT_TRUE(domain_matches("abcde.fgh", "abcde.fgh"));
  // The end of the text matches, but the character before it is "x" and not a dot, so this is a
  // different domain.
  EXPECT_FALSE(domain_matches("xabcde.fgh", "abcde.fgh"));
  EXPECT_FALSE(domain_matches("", ""));
  EXPECT_FALSE(domain_matches(nullptr, "a"));
  // Here the parent domain comes first, whereas domain_matches takes the longer name first.
  EXPECT_TRUE(domains_related("abcde.fgh", "a.abcde.fgh"));
  EXPECT_FALSE(domains_related("abcde.fgh", "bcde.fgh.x"));
}

TEST(IPAddress, Parsing) {
  IP_Address a;
  // A failed parse still writes to the address: the numbers before the bad one are stored and the
  // rest are 0. Callers must check the result before using the bytes.
  EXPECT_FALSE(a.parse("10.0.0.256", false));
  EXPECT_EQ(a.bytes[0], 10);
  EXPECT_EQ(a.bytes[1], 0);
  EXPECT_EQ(a.bytes[2], 0);
  EXPECT_EQ(a.bytes[3], 0);
  EXPECT_FALSE(a.parse("7.8.300.1", false));
  EXPECT_EQ(a.bytes[0], 7);
  EXPECT_EQ(a.bytes[1], 8);
  EXPECT_EQ(a.bytes[2], 0);
  struct Case {
    const char* text;
    // With exact set, text behind the fourth number makes the parse fail; without it the parse
    // stops there and succeeds. The row with 4294967297 is 2^32 + 1, which would wrap to a valid 1
    // in 32-bit arithmetic.
    bool exact, ok;
  } cases[] = {
      {"1.2.3.4x", false, true}, {"1.2.3.4x", true, false}, {"1..2.3", false, false},
      {"1.2.3", false, false},   {" 1.2.3.4", false, false}, {"+1.2.3.4", false, false},
      {"4294967297.0.0.1", false, false}, {"001.2.3.4", true, true}, {nullptr, false, false},
  };
  for (const Case& c : cases) {
    // Streaming a null character pointer is undefined, so the message substitutes a word for it.
    EXPECT_EQ(is_ip_address(c.text, c.exact), c.ok) << (c.text ? c.text : "null");
  }
  EXPECT_TRUE(is_ip_address_w(L"127.0.0.1", true));
  EXPECT_FALSE(is_ip_address_w(L"127.0.0.1 ", true));
  IP_Address w;
  EXPECT_TRUE(w.parse_w(L"192.168.1.20", true));
  // The first number is the highest byte: 192, 168, 1 and 20 are C0, A8, 01 and 14 in hex.
  EXPECT_EQ(w.to_u32_be(), 0xC0A80114u);
}

TEST(IPAddress, SettingAndText) {
  IP_Address a;
  EXPECT_TRUE(a.is_unset());
  EXPECT_TRUE(a.to_string().is_empty());
  a.set(127, 0, 0, 1);
  EXPECT_EQ(str(a.to_string()), "127.0.0.1");
  a.set_u32_be(0x0A000102);
  EXPECT_EQ(str(a.to_string()), "10.0.1.2");
  // The same value read from the lowest byte gives the numbers in reverse order.
  a.set_u32_le(0x0A000102);
  EXPECT_EQ(str(a.to_string()), "2.1.0.10");
  EXPECT_FALSE(a.is_unset());
  EXPECT_TRUE(is_valid_port(65535));
  EXPECT_FALSE(is_valid_port(65536));
}

// A "www" start counts after a space but not after a slash, where it is part of a longer address.
// Positions of -1 and of the text length, 8 in the last rows, give false instead of being read.
TEST(UrlText, Starts) {
  struct Case {
    const char* text;
    int pos, flags;
    bool url;
  } cases[] = {
      {"see HTTP://x.y", 4, 0, true},
      {"https://x", 0, 0, true},
      {"ftp://x", 0, 0, true},
      {"ftp://x", 0, URL_NO_FTP, false},
      {"mailto:a@b.cd", 0, 0, false},
      {"mailto:a@b.cd", 0, URL_MAILTO, true},
      {"file:///c:/x", 0, URL_FILE, true},
      {"www.abc.de", 0, URL_WWW, true},
      {"www.abc.de", 0, 0, false},
      {"/www.abc.de", 1, URL_WWW, false},
      {"x www.abc.de", 2, URL_WWW, true},
      {"me@abcde.fgh>", 0, URL_EMAIL, true},
      {"me@abcde.fgh, x", 0, URL_EMAIL, false},
      {"http://x", 8, 0, false},
      {"http://x", -1, 0, false},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(is_url_at(String(c.text), c.pos, c.flags), c.url) << c.text << " " << c.flags;
  }
  EXPECT_TRUE(is_url_at_w(wide(L"x HTTPS://y"), 2, 0));
  EXPECT_TRUE(is_url_at_w(wide(L"me@abcde.fgh"), 0, URL_EMAIL));
  EXPECT_FALSE(is_url_at_w(wide(L"www.x"), 0, 0));
}

TEST(UrlText, EndsAndFinding) {
  String s("go to http://a.b/c?d=1&amp;e=2&gt;x (http://f.g) now");
  // The position goes in as the place to search from and comes back as the start of the URL found.
  int pos = 0;
  String url;
  ASSERT_TRUE(find_next_url(s, &pos, &url, URL_END_AT_ENTITY));
  EXPECT_EQ(pos, 6);
  EXPECT_EQ(str(url), "http://a.b/c?d=1&amp;e=2");
  // The caller has to step over the result, or the next call would find the same URL again.
  pos += url.length;
  ASSERT_TRUE(find_next_url(s, &pos, &url, 0));
  EXPECT_EQ(str(url), "http://f.g");
  pos += url.length;
  EXPECT_FALSE(find_next_url(s, &pos, &url, 0));
  // When nothing is left, the position is set to the end of the text.
  EXPECT_EQ(pos, s.length);
  for (const char* stop : {"<", ">", "(", ")", "\"", "[", "]", " ", "\t", "\xA0"}) {
    String t(("http://x" + std::string(stop) + "y").c_str());
    EXPECT_EQ(url_end(t, 0, 0), 8) << stop;
  }
  EXPECT_EQ(url_end(String("http://x&gt;"), 0, 0), 12);
  EXPECT_EQ(url_end(String("http://x&gt;"), 0, URL_END_AT_ENTITY), 8);
  EXPECT_TRUE(is_url_delimiter(0));
  // Cut down to a byte, 0x100 would be 0, which is a delimiter, so the full value has to be
  // tested.
  EXPECT_FALSE(is_url_delimiter(0x100));
  EXPECT_FALSE(is_url_delimiter(-1));
}

TEST(UrlText, SpanAroundCaret) {
  String t = wide(L"see <http://x/y> now");
  // The caret at 10 is inside the URL. The span runs from 5, just behind the "<", to 15, the index
  // of the ">".
  EXPECT_EQ(url_span_start(t, 10), 5);
  EXPECT_EQ(url_span_end(t, 10), 15);
  // With no delimiter on either side, the span reaches the edges of the text, here 0 and 3.
  EXPECT_EQ(url_span_start(wide(L"abc"), 2), 0);
  EXPECT_EQ(url_span_end(wide(L"abc"), 1), 3);
  EXPECT_TRUE(url_lacks_scheme_w(L"dir/x.htm"));
  EXPECT_FALSE(url_lacks_scheme_w(L"http://x"));
}

// Stricter than the host name check: localhost is refused, and so is anything with a scheme, an
// "@" or a port that is not a number.
TEST(UrlText, WebAddressesWithoutScheme) {
  struct Case {
    const wchar_t* text;
    bool web;
  } cases[] = {
      {L"example.com", true},
      {L"www.example.co.uk/path?q=1#top", true},
      {L"example.com:8080/x", true},
      {L"192.168.1.20", true},
      {L"b\u00FCcher.example", true},
      {L"localhost", false},
      {L"example", false},
      {L"http://example.com", false},
      {L"mailto:a@example.com", false},
      {L"a@example.com", false},
      {L"example.com:abc", false},
      {L"two words.com", false},
      {L"example.c", false},
      {L"", false},
  };
  for (const Case& c : cases) {
    // The narrowed copy only serves the failure message; the check itself uses the wide text.
    std::wstring t(c.text);
    EXPECT_EQ(looks_like_web_address(wide(c.text)), c.web) << std::string(t.begin(), t.end());
  }
}

TEST(UrlText, FileUrls) {
  String out;
  file_url_to_path(out, L"file:///C:/dir/a%20b.txt");
  EXPECT_TRUE(out.equals_w(L"C:/dir/a b.txt"));
  file_url_to_path(out, L"http://host.abc/dir/x.htm?q=1");
  EXPECT_TRUE(out.equals_w(L"dir/x.htm"));
  url_file_name_w(out, L"http://host.abc/dir/x.htm?q=1");
  EXPECT_TRUE(out.equals_w(L"x.htm"));
  // The string still holds "x.htm" from the call before, so this also shows that a URL without a
  // path clears the output.
  file_url_to_path(out, L"http://host.abc");
  EXPECT_TRUE(out.is_empty());
  file_url_to_path(out, L"plain");
  EXPECT_TRUE(out.is_empty());
  file_url_to_path(out, nullptr);
  EXPECT_TRUE(out.is_empty());
}

// RFC 3492 section 7.1 samples whose labels pass the system's name
// preparation unchanged, and the usual German example.
TEST(Idn, ConvertsThroughTheSystem) {
  // The last row is already ASCII and must come back unchanged.
  struct Case {
    const wchar_t* host;
    const char* ascii;
  } cases[] = {
      {L"b\u00FCcher.de", "xn--bcher-kva.de"},
      {L"\u0644\u064A\u0647\u0645\u0627\u0628\u062A\u0643\u0644\u0645\u0648\u0634\u0639\u0631"
       L"\u0628\u064A\u061F",
       "xn--egbpdaj6bu4bxfgehfvwxn"},
      {L"\u4ED6\u4EEC\u4E3A\u4EC0\u4E48\u4E0D\u8BF4\u4E2D\u6587", "xn--ihqwcrb4cv8a8dqg056pqjye"},
      {L"plain.example", "plain.example"},
  };
  for (const Case& c : cases) {
    String out;
    EXPECT_TRUE(idn_to_ascii(c.host, out, 0));
    EXPECT_EQ(str(out), c.ascii);
  }
  // In code page 1252 the byte 0xFC is the u with two dots. This form converts the string in
  // place, so the same object is checked afterwards.
  String host("b\xFC" "cher.de");
  EXPECT_TRUE(idn_to_ascii_str(host, 1252, 0));
  EXPECT_EQ(str(host), "xn--bcher-kva.de");
}
