/*
 * Checks MD5 through the free functions and through the incremental MD5_Digest, against known
 * digests and against each other. An object takes any number of update calls, then finish writes
 * 16 raw bytes, and reset readies it for the next input.
 */
#include <gtest/gtest.h>

#include <cstring>

#include "qx/core/digest.h"

// RFC 1321 appendix A.5 test suite.
TEST(MD5, Rfc1321Suite) {
  struct Case {
    const char* input;
    const char* hex;
  } cases[] = {
      {"", "d41d8cd98f00b204e9800998ecf8427e"},
      {"a", "0cc175b9c0f1b6a831c399e269772661"},
      {"abc", "900150983cd24fb0d6963f7d28e17f72"},
      {"message digest", "f96b697d7cb7938d525a2f31aaf161d0"},
      {"abcdefghijklmnopqrstuvwxyz", "c3fcd3d76192e4007dfb496cca67e13b"},
      {"ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789",
       "d174ab98d277d9f5a5611c2c9f419d9f"},
      {"12345678901234567890123456789012345678901234567890123456789012345678901234567890",
       "57edf4a22be3c955ac49da2e2107b67a"},
  };
  for (const Case& c : cases) {
    // 32 hex digits and the terminator.
    char out[33];
    md5_hex(out, c.input, static_cast<int>(std::strlen(c.input)));
    EXPECT_STREQ(out, c.hex) << c.input;
    EXPECT_STREQ(md5_hex(c.input, static_cast<int>(std::strlen(c.input))).c_str(), c.hex);
  }
}

// Pieces of every size around the 64-byte block and the 56-byte padding edge
// give the digest of the whole (python3 hashlib: md5(b"x" * 1000)).
TEST(MD5, InputInPiecesMatchesWhole) {
  char data[1000];
  std::memset(data, 'x', sizeof data);
  for (int piece : {1, 7, 55, 56, 63, 64, 65, 1000}) {
    MD5_Digest d;
    // The last piece may be short: with 7 bytes, 142 pieces cover 994 and the last holds 6.
    for (int i = 0; i < 1000; i += piece) d.update(data + i, 1000 - i < piece ? 1000 - i : piece);
    String hex, whole(String::from_cstr(""));
    uint8_t raw[16];
    d.finish(raw);
    d.reset();
    String all;
    all.assign(data, 1000);
    d.digest_hex(hex, all);
    EXPECT_STREQ(hex.c_str(), "398533d48111e9f664b1f64cb10c4b63") << piece;
    String raw_text;
    // The length is given because raw digest bytes may include zeros.
    raw_text.assign(reinterpret_cast<const char*>(raw), 16);
    String again;
    // No reset comes between digest_hex and this call, so digest_hex has to leave the object ready
    // for new input. Matching raw here ties the pieces to the whole.
    d.digest_raw(again, all);
    EXPECT_TRUE(again.equals(raw_text)) << piece;
  }
}

TEST(MD5, HexStringOfString) {
  String out;
  md5_hex_string(out, String("abc"));
  EXPECT_STREQ(out.c_str(), "900150983cd24fb0d6963f7d28e17f72");
}
