// SHA-1, HMAC, CRAM and DIGEST-MD5 against published test vectors (FIPS
// 180-1, RFC 2202, RFC 2195, RFC 2831); the other expected values were
// computed with python3's hashlib and hmac.
#include <gtest/gtest.h>

#include <cstring>

#include "qx/net/digest.h"
#include "qx/net/sasl_responses.h"

namespace {

// Replaces zero characters at the start of an empty string by n copies of c, so the length is n
// even for bytes that do not print.
String repeated(char c, int n) {
  String s;
  s.replace_fill(0, 0, c, n);
  return s;
}

}  // namespace

TEST(SHA1, Vectors) {
  SHA1_Digest d;
  String out;
  d.digest_hex(out, String("abc"));
  EXPECT_STREQ(out.c_str(), "a9993e364706816aba3e25717850c26c9cd0d89d");
  // These 56 bytes do not fit one 64-byte block once the padding byte and the 8-byte length are
  // added (65), so the padding spills into a second block.
  d.digest_hex(out, String("abcdbcdecdefdefgefghfghighijhijkijkljklmklmnlmnomnopnopq"));
  EXPECT_STREQ(out.c_str(), "84983e441c3bd26ebaae4aa1f95129e5e54670f1");
  d.digest_hex(out, String());
  EXPECT_STREQ(out.c_str(), "da39a3ee5e6b4b0d3255bfef95601890afd80709");
  EXPECT_EQ(d.size(), 20);
}

TEST(SHA1, PiecesGiveTheDigestOfTheWhole) {
  // One million 'a' in pieces of odd sizes (FIPS 180-1 third vector).
  SHA1_Digest d;
  String chunk = repeated('a', 997);
  int left = 1000000;
  // 63, 64 and 65 lie around the 64-byte block and 997 spans several blocks with a rest. A round
  // takes 1318 bytes; after 758 rounds 956 are left, and the last piece is cut from 997 to 763.
  int sizes[] = {1, 63, 64, 65, 997, 128};
  int k = 0;
  while (left > 0) {
    int n = sizes[k++ % 6];
    if (n > left) n = left;
    d.update(chunk.data, n);
    left -= n;
  }
  uint8_t raw[20];
  d.finish(raw);
  char hex[41];
  // Each call writes two digits and a terminator that the next call overwrites; the last
  // terminator lands in hex[40].
  for (int i = 0; i < 20; i++) snprintf(hex + 2 * i, 3, "%02x", raw[i]);
  EXPECT_STREQ(hex, "34aa973cd4c4daa4f61eeb2bdbad27316534016f");
}

TEST(HMAC, Vectors) {
  struct Case {
    bool sha1;
    String key;
    String data;
    const char* hex;
  };
  Case cases[] = {
      {false, repeated('\x0b', 16), String("Hi There"), "9294727a3638bb1c13f48ef8158bfc9d"},
      {true, repeated('\x0b', 20), String("Hi There"), "b617318655057264e28bc0b6fb378c8ef146be00"},
      {false, String("Jefe"), String("what do ya want for nothing?"), "750c783e6ab0b503eaa86e310a5db738"},
      // Keys longer than a block are hashed first (RFC 2202 case 6).
      {false, repeated('\xaa', 80), String("Test Using Larger Than Block-Size Key - Hash Key First"),
       "6b1ab7fe4bd7bf8f0b62e6ce61b9d0cd"},
      {true, repeated('\xaa', 80), String("Test Using Larger Than Block-Size Key - Hash Key First"),
       "aa4ae5e15272d00e95705637ce8a3b55ed402112"},
  };
  for (auto& c : cases) {
    MD5_Digest md5;
    SHA1_Digest sha1;
    String out;
    // The cast gives both branches the type Digest&, so the chosen object is passed by reference
    // and not sliced.
    hmac_hex(c.sha1 ? static_cast<Digest&>(sha1) : md5, c.key, c.data, out);
    EXPECT_STREQ(out.c_str(), c.hex);
  }
}

// The challenge goes in as base64, as the server sends it. The reply is the base64 of the user
// name, a space and the hex digest: 4 + 32 characters give 48 for MD5, 4 + 40 give 60 with one "="
// for SHA-1.
TEST(CRAM, Rfc2195Example) {
  String challenge("PDE4OTYuNjk3MTcwOTUyQHBvc3RvZmZpY2UucmVzdG9uLm1jaS5uZXQ+");
  String out;
  ASSERT_TRUE(cram_md5_response(challenge, "tim", String("tanstaaftanstaaf"), out));
  EXPECT_STREQ(out.c_str(), "dGltIGI5MTNhNjAyYzdlZGE3YTQ5NWI0ZTZlNzMzNGQzODkw");
  ASSERT_TRUE(cram_sha1_response(challenge, "tim", String("tanstaaftanstaaf"), out));
  EXPECT_STREQ(out.c_str(), "dGltIDhjYjEwZWQwYThiNzY0YWIwZTA1MTI1ZGQ2ZWFhMjk1ZjE5YjU5NDM=");
}

// The last argument fixes the client nonce, which makes the response reproducible. The challenge
// is plain text here, not base64, and mixes quoted and bare values.
TEST(DigestMD5, Rfc2831Example) {
  String challenge(
      "realm=\"elwood.innosoft.com\",nonce=\"OA6MG9tEQGm2hh\",qop=\"auth\",algorithm=md5-sess,charset=utf-8");
  String out;
  ASSERT_TRUE(digest_md5_response(challenge, out, "chris", "secret", "imap", "elwood.innosoft.com",
                                  "OA6MHXh6VqTrRk"));
  EXPECT_STREQ(out.c_str(),
               "charset=\"utf-8\",username=\"chris\",realm=\"elwood.innosoft.com\",nonce=\"OA6MG9tEQGm2hh\","
               "nc=\"00000001\",cnonce=\"OA6MHXh6VqTrRk\",digest-uri=\"imap/elwood.innosoft.com\","
               "response=\"d388dad90d4bbd760a152321f2143af7\",qop=\"auth\"");
}

TEST(DigestMD5, QopAndRealmChoices) {
  String out;
  // A qop list without "auth" fails.
  EXPECT_FALSE(digest_md5_response(String("nonce=\"n\",qop=\"auth-int,auth-conf\""), out, "u", "p", "smtp",
                                   "h.test", "c"));
  EXPECT_TRUE(out.is_empty());
  // No nonce fails.
  EXPECT_FALSE(digest_md5_response(String("realm=\"r\",qop=\"auth\""), out, "u", "p", "smtp", "h.test", "c"));
  // No qop is answered with "auth"; no realm gives "smtp/".
  ASSERT_TRUE(digest_md5_response(String("nonce=\"abc\""), out, "chris", "secret", "smtp", "h.test", "xyz"));
  EXPECT_NE(out.find("digest-uri=\"smtp/\""), -1) << out.c_str();
  EXPECT_NE(out.find("qop=\"auth\""), -1);
  EXPECT_NE(out.find("response=\"ca98523319f0760f7e160f5f3e03bdff\""), -1) << out.c_str();
  // Several realms: the one equal to the host wins, else one related by
  // domain, else the first.
  struct Case {
    const char* challenge;
    const char* host;
    const char* realm;
  } cases[] = {
      {"nonce=\"n\",realm=\"a.test\",realm=\"mail.b.test\"", "MAIL.B.TEST", "realm=\"mail.b.test\""},
      {"nonce=\"n\",realm=\"a.test\",realm=\"b.test\"", "mx.b.test", "realm=\"b.test\""},
      {"nonce=\"n\",realm=\"a.test\",realm=\"b.test\"", "c.test", "realm=\"a.test\""},
  };
  // mail.b.test matches MAIL.B.TEST in spite of the case and is answered in the server's spelling;
  // mx.b.test lies under b.test; c.test is related to neither realm, so a.test is taken.
  for (auto& c : cases) {
    ASSERT_TRUE(digest_md5_response(String(c.challenge), out, "u", "p", "smtp", c.host, "c"));
    EXPECT_NE(out.find(c.realm), -1) << c.challenge << " -> " << out.c_str();
  }
}

TEST(DigestMD5, ClientNonceFromTheSystemGenerator) {
  String a, b;
  ASSERT_TRUE(digest_md5_response(String("nonce=\"n\""), a, "u", "p", "smtp", "h.test", nullptr));
  ASSERT_TRUE(digest_md5_response(String("nonce=\"n\""), b, "u", "p", "smtp", "h.test", nullptr));
  // Searching for cnonce avoids the server's nonce; the + 8 below skips the eight characters of
  // cnonce=".
  int at = a.find("cnonce=\"");
  ASSERT_GE(at, 0);
  int end = a.find_char('"', at + 8);
  EXPECT_EQ(end - (at + 8), 8);  // 4 bytes in base64
  // Equal inputs must still give different answers, because the client nonce and the response made
  // from it change.
  EXPECT_FALSE(a.equals(b));
}

TEST(DigestMD5, LatinOneNamesHashAsSingleBytes) {
  // "jörg" in UTF-8 is hashed as ISO 8859-1; with a letter above U+00FF the
  // UTF-8 bytes are hashed as they are.
  String out;
  // C3 B6 is U+00F6, which fits one byte, so the name is hashed as the four bytes 6A F6 72 67 and
  // not as five.
  ASSERT_TRUE(digest_md5_response(String("nonce=\"abc\",realm=\"r\""), out, "j\xC3\xB6rg", "secret", "smtp", "r",
                                  "xyz"));
  EXPECT_NE(out.find("response=\"34f8213b38dc386d467abc2ba5c5848f\""), -1) << out.c_str();
  // C5 91 is U+0151; this one letter keeps the whole name in UTF-8, the ö before it included.
  ASSERT_TRUE(digest_md5_response(String("nonce=\"abc\",realm=\"r\""), out, "j\xC3\xB6rg\xC5\x91", "secret",
                                  "smtp", "r", "xyz"));
  EXPECT_NE(out.find("response=\"5144d27b368ad9d13be51a3e5372ea36\""), -1) << out.c_str();
}
