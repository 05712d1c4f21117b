// Blowfish: the initial tables, the published vectors, modes and the text
// format.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <vector>

#include "qx/core/blowfish.h"
#include "qx/core/string.h"

namespace {

// Stops at the first incomplete pair, so a trailing single digit is dropped. Expects hex digits
// only; nothing else is rejected.
std::vector<uint8_t> from_hex(const char* hex) {
  std::vector<uint8_t> out;
  for (; hex[0] && hex[1]; hex += 2) {
    // In ASCII the digits sort below the letters, so one comparison separates them. Setting bit
    // 0x20 folds upper case to lower: 'E' becomes 'e' and gives 14, so "4E" yields 4 * 16 + 14 =
    // 78.
    auto v = [](char c) { return c <= '9' ? c - '0' : (c | 0x20) - 'a' + 10; };
    out.push_back(static_cast<uint8_t>(v(hex[0]) * 16 + v(hex[1])));
  }
  return out;
}

// Key words formed big-endian from the key bytes.
std::vector<uint32_t> key_words(const std::vector<uint8_t>& bytes) {
  std::vector<uint32_t> words;
  // Only whole groups of four bytes form a word; one to three bytes left over are ignored.
  for (size_t i = 0; i + 3 < bytes.size(); i += 4)
    words.push_back((uint32_t(bytes[i]) << 24) | (uint32_t(bytes[i + 1]) << 16) |
                    (uint32_t(bytes[i + 2]) << 8) | bytes[i + 3]);
  return words;
}

// The key size goes to key_set in bits: 16 hex digits make 8 bytes, 2 words and 64 bits. A refused
// key is recorded as a failure, but the test still goes on.
Blowfish keyed(const char* key_hex) {
  Blowfish bf;
  std::vector<uint32_t> key = key_words(from_hex(key_hex));
  EXPECT_TRUE(bf.key_set(key.data(), static_cast<int>(key.size()) * 32));
  return bf;
}

// The fractional part of pi in base 2^32 to `words` words, by Machin's
// formula pi = 16 atan(1/5) - 4 atan(1/239) in fixed point with guard words.
std::vector<uint32_t> pi_fraction_words(int words) {
  // The vectors hold n + 1 words. The four extra low words absorb the truncation of the many
  // divisions, so it does not reach the words returned.
  const int n = words + 4;  // [0] integer part, then fraction words
  // Long division from the most significant word down. The remainder stays below d, so each
  // quotient fits in 32 bits and cur fits in 64.
  auto divide = [n](std::vector<uint32_t>& a, uint32_t d) {
    uint64_t rem = 0;
    for (int i = 0; i <= n; i++) {
      uint64_t cur = (rem << 32) | a[i];
      a[i] = static_cast<uint32_t>(cur / d);
      rem = cur % d;
    }
  };
  // Works from the least significant word up, with a carry of 1, 0 or -1. On a borrow the cast
  // wraps modulo 2^32: 0 - 1 stores 0xFFFFFFFF and passes -1 to the next word.
  auto add = [n](std::vector<uint32_t>& a, const std::vector<uint32_t>& b, bool subtract) {
    int64_t carry = 0;
    for (int i = n; i >= 0; i--) {
      int64_t v = static_cast<int64_t>(a[i]) + (subtract ? -static_cast<int64_t>(b[i]) : b[i]) + carry;
      carry = v < 0 ? -1 : (v >> 32);
      a[i] = static_cast<uint32_t>(v);
    }
  };
  auto is_zero = [n](const std::vector<uint32_t>& a) {
    for (int i = 0; i <= n; i++)
      if (a[i]) return false;
    return true;
  };
  // Sums 1/m - 1/(3m^3) + 1/(5m^5) - ... while power holds 1/m^(2k+1). The loop ends once power
  // has been truncated to zero in every word, when further terms add nothing.
  auto arctan_inverse = [&](uint32_t m) {
    std::vector<uint32_t> sum(n + 1, 0), power(n + 1, 0), term(n + 1, 0);
    power[0] = 1;
    divide(power, m);  // 1/m
    for (uint32_t k = 0; !is_zero(power); k++) {
      // The copy keeps power intact, since the next term needs it without the divisor 2k + 1.
      term = power;
      divide(term, 2 * k + 1);
      add(sum, term, k % 2 == 1);
      divide(power, m * m);
    }
    return sum;
  };
  std::vector<uint32_t> a = arctan_inverse(5), b = arctan_inverse(239);
  std::vector<uint32_t> pi(n + 1, 0);
  // Multiplies by repeated addition. The additions come first so the total never goes negative:
  // about 3.15833 - 0.01674 = 3.14159.
  for (int i = 0; i < 16; i++) add(pi, a, false);
  for (int i = 0; i < 4; i++) add(pi, b, true);
  EXPECT_EQ(pi[0], 3u);
  // Drops the integer word in front and the four guard words at the end.
  return std::vector<uint32_t>(pi.begin() + 1, pi.begin() + 1 + words);
}

}  // namespace

TEST(Blowfish, InitialTablesAreTheDigitsOfPi) {
  // The digits run through the 18 P words first and then the four S boxes of 256 words, so S2[5]
  // is digit 18 + 512 + 5 = 535.
  std::vector<uint32_t> digits = pi_fraction_words(18 + 1024);
  for (int i = 0; i < 18; i++) EXPECT_EQ(blowfish_initial_p[i], digits[i]) << "P" << i;
  for (int box = 0; box < 4; box++)
    for (int i = 0; i < 256; i++)
      ASSERT_EQ(blowfish_initial_s[box][i], digits[18 + 256 * box + i]) << "S" << box << "[" << i << "]";
}

TEST(Blowfish, PublishedEcbVectors) {
  // The keys cover 64, 128 and 192 bits, so the key schedule is tried with 2, 4 and 6 words.
  struct Case {
    const char* key;
    const char* plain;
    const char* cipher;
  } cases[] = {
      {"0000000000000000", "0000000000000000", "4EF997456198DD78"},
      {"FFFFFFFFFFFFFFFF", "FFFFFFFFFFFFFFFF", "51866FD5B85ECB8A"},
      {"3000000000000000", "1000000000000001", "7D856F9A613063F2"},
      {"0123456789ABCDEF", "1111111111111111", "61F9C3802281B096"},
      {"FEDCBA9876543210", "0123456789ABCDEF", "0ACEAB0FC6A0A28D"},
      {"F0E1D2C3B4A5968778695A4B3C2D1E0F", "FEDCBA9876543210", "93142887EE3BE15C"},
      {"F0E1D2C3B4A5968778695A4B3C2D1E0F0011223344556677", "FEDCBA9876543210", "05044B62FA52D080"},
  };
  for (const Case& c : cases) {
    Blowfish bf = keyed(c.key);
    std::vector<uint8_t> plain = from_hex(c.plain), cipher = from_hex(c.cipher);
    uint8_t out[8], back[8];
    bf.encrypt_block(out, plain.data());
    EXPECT_EQ(std::memcmp(out, cipher.data(), 8), 0) << c.key;
    // Decrypts the block just produced, so the round trip is checked even if the comparison with
    // the published cipher failed.
    bf.decrypt_block(back, out);
    EXPECT_EQ(std::memcmp(back, plain.data(), 8), 0) << c.key;
  }
}

TEST(Blowfish, PublishedCbcVector) {
  Blowfish bf = keyed("0123456789ABCDEFF0E1D2C3B4A59687");
  std::vector<uint8_t> iv = from_hex("FEDCBA9876543210");
  // "7654321 Now is the time for " and its terminating zero, zero-padded.
  std::vector<uint8_t> plain =
      from_hex("37363534333231204E6F77206973207468652074696D6520666F722000000000");
  std::vector<uint8_t> expected =
      from_hex("6B77B4D63006DEE605B156E27403979358DEB9E7154616D959F1652BD5FF92CC");
  std::vector<uint8_t> data = plain;
  // The vector is set after keying because key_set zeroes it.
  std::memcpy(bf.iv, iv.data(), 8);
  // The count is in blocks of 8 bytes: 4 blocks are the 32 bytes of data.
  bf.encrypt_cbc(4, data.data(), data.data());  // in place
  EXPECT_EQ(data, expected);
  // Encryption leaves the last cipher block, bytes 24 to 31, as the next chaining value.
  EXPECT_EQ(std::memcmp(bf.iv, expected.data() + 24, 8), 0);

  // Without this reset, decryption would start from the last cipher block and the first plain
  // block would come out wrong.
  std::memcpy(bf.iv, iv.data(), 8);
  bf.decrypt_cbc(4, data.data(), data.data());
  EXPECT_EQ(data, plain);
}

TEST(Blowfish, CbcCallsContinueOneChain) {
  Blowfish bf = keyed("0123456789ABCDEF");
  uint8_t plain[24];
  for (int i = 0; i < 24; i++) plain[i] = static_cast<uint8_t>(i * 7);
  uint8_t whole[24], pieces[24];
  bf.reset_iv();
  bf.encrypt_cbc(3, whole, plain);
  bf.reset_iv();
  bf.encrypt_cbc(1, pieces, plain);
  // Matches the single call only because the call before left its cipher block in iv.
  bf.encrypt_cbc(2, pieces + 8, plain + 8);
  EXPECT_EQ(std::memcmp(whole, pieces, 24), 0);
  uint8_t before[8];
  std::memcpy(before, bf.iv, 8);
  // Counts of zero and below must leave the chain where it was.
  bf.encrypt_cbc(0, pieces, plain);
  bf.encrypt_cbc(-1, pieces, plain);
  EXPECT_EQ(std::memcmp(before, bf.iv, 8), 0);

  uint8_t ecb[16];
  bf.encrypt_ecb(2, ecb, plain);
  uint8_t one[8];
  // In ECB the second block must equal the same block encrypted alone; with chaining it would
  // depend on the first.
  bf.encrypt_block(one, plain + 8);
  EXPECT_EQ(std::memcmp(ecb + 8, one, 8), 0);
  bf.decrypt_ecb(2, ecb, ecb);
  EXPECT_EQ(std::memcmp(ecb, plain, 16), 0);
}

TEST(Blowfish, KeyLengths) {
  // 40 and 72 are not whole 32-bit words, while 32 and 480 are but lie outside the accepted 64 to
  // 448. 0 and -64 also divide evenly, so divisibility alone is not enough.
  for (int bits : {32, 72, 480, 0, -64, 40})
    EXPECT_FALSE(blowfish_key_length_ok(bits)) << bits;
  for (int bits : {64, 96, 448}) EXPECT_TRUE(blowfish_key_length_ok(bits)) << bits;

  Blowfish bf = keyed("0000000000000000");
  uint32_t key[15] = {};
  uint8_t zero[8] = {}, before[8], after[8];
  // Encrypting a zero block gives a fingerprint of the key schedule, compared again after the
  // refused keys.
  bf.encrypt_block(before, zero);
  EXPECT_FALSE(bf.key_set(key, 32));
  EXPECT_FALSE(bf.key_set(key, 72));
  EXPECT_FALSE(bf.key_set(key, 480));
  bf.encrypt_block(after, zero);
  EXPECT_EQ(std::memcmp(before, after, 8), 0);  // state untouched
  EXPECT_TRUE(bf.key_set(key, 448));
}

TEST(Blowfish, KeySetZeroesTheIv) {
  Blowfish bf = keyed("0000000000000000");
  // A nonzero fill makes the clearing visible.
  std::memset(bf.iv, 0xAA, 8);
  uint32_t key[2] = {1, 2};
  ASSERT_TRUE(bf.key_set(key, 64));
  uint8_t zero[8] = {};
  EXPECT_EQ(std::memcmp(bf.iv, zero, 8), 0);
}

TEST(Blowfish, TextSizes) {
  Blowfish bf = keyed("0123456789ABCDEF0123456789ABCDEF");
  // The cipher size is the text plus a 4-byte length, rounded up to 8: 4 + 4 = 8 fits one block, 5
  // + 4 = 9 needs 16 bytes, and 100 + 4 is exactly 104.
  struct Case {
    int plain, cipher;
  } cases[] = {{0, 8}, {4, 8}, {5, 16}, {12, 16}, {13, 24}, {100, 104}};
  for (const Case& c : cases) {
    String in;
    for (int i = 0; i < c.plain; i++) in += static_cast<char>('a' + i % 26);
    String copy(in), out;
    EXPECT_TRUE(bf.encrypt_string(in, out));
    EXPECT_EQ(out.length, c.cipher) << c.plain;
    EXPECT_TRUE(in == copy);  // the input is restored
    // The old content shows that decryption replaces the output instead of appending.
    String back("junk");
    EXPECT_TRUE(bf.decrypt_string(out, back)) << c.plain;
    EXPECT_TRUE(back == copy) << c.plain;
  }
}

TEST(Blowfish, TextInPlaceAndFormat) {
  Blowfish bf = keyed("0123456789ABCDEF");
  String s("hello");
  ASSERT_TRUE(bf.encrypt_string(s, s));
  ASSERT_EQ(s.length, 16);
  // The layout under the cipher: text, zeros, length little-endian.
  uint8_t plain[16];
  // Plain ECB decryption exposes the layout, so the text format does not depend on iv.
  bf.decrypt_ecb(2, plain, reinterpret_cast<const uint8_t*>(s.data));
  EXPECT_EQ(std::memcmp(plain, "hello\0\0\0\0\0\0\0\x05\0\0\0", 16), 0);
  ASSERT_TRUE(bf.decrypt_string(s, s));
  EXPECT_TRUE(s.equals("hello"));
}

TEST(Blowfish, TextRefusals) {
  Blowfish bf = keyed("0123456789ABCDEF");
  String twelve("123456789012"), out("untouched");
  // A length that is not a multiple of 8, or is zero, is refused before the output is touched.
  EXPECT_FALSE(bf.decrypt_string(twelve, out));
  EXPECT_TRUE(out.equals("untouched"));
  String empty;
  EXPECT_FALSE(bf.decrypt_string(empty, out));
  EXPECT_TRUE(out.equals("untouched"));

  String secret("some setting value"), cipher;
  bf.encrypt_string(secret, cipher);
  Blowfish other = keyed("FEDCBA9876543210");
  // With the wrong key the size is acceptable and the refusal comes later, so the output ends up
  // empty instead of keeping its old text.
  EXPECT_FALSE(other.decrypt_string(cipher, out));
  EXPECT_TRUE(out.is_empty());
}
