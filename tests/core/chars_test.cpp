// Character classes and case mapping of buffers.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "qx/core/chars.h"

namespace {

// Runs each test twice where the UTF-16 rules matter: with the system's
// character functions and with the fallback rules.
class CharHooksOff : public ::testing::Test {
 protected:
  // The setting outlives the fixture object, so TearDown must switch the system functions back on.
  // Otherwise SystemMappingOfWideCharacters would stop at its first assertion if it ran later.
  void SetUp() override { char_hooks_reset(false); }
  void TearDown() override { char_hooks_reset(true); }
};

// Copies the text first because the functions write into the buffer they get, and a literal must
// not be written to. The copy ends at the first zero, so texts with embedded zeros need another
// test.
std::string run8(int (*fn)(char*, int), const char* text, int* changed = nullptr) {
  std::string s(text);
  int n = fn(s.data(), static_cast<int>(s.size()));
  if (changed) *changed = n;
  return s;
}

std::wstring run16(int (*fn)(wchar_t*, int), const wchar_t* text, int* changed = nullptr) {
  std::wstring s(text);
  int n = fn(s.data(), static_cast<int>(s.size()));
  if (changed) *changed = n;
  return s;
}

}  // namespace

TEST(CharTests, Classes) {
  EXPECT_TRUE(is_hex_digit('f') && is_hex_digit('F') && is_hex_digit('9'));
  EXPECT_FALSE(is_hex_digit('g'));
  EXPECT_TRUE(is_word_char(0xE9, true));
  EXPECT_FALSE(is_word_char(0xE9, false));
  // 233 - 256 = -23: the byte 0xE9 held in a signed char must give the same answer as the unsigned
  // form.
  EXPECT_TRUE(is_word_char(-23, true));
  EXPECT_FALSE(is_word_char(0x100, true));
  EXPECT_TRUE(is_word_char('_', false));
  EXPECT_FALSE(is_sentence_end_char(0));
  EXPECT_TRUE(is_sentence_end_char('?'));
  EXPECT_TRUE(is_sentence_end_char('\t'));
  EXPECT_FALSE(is_sentence_end_char(',' + 256));
  EXPECT_TRUE(is_word_delimiter('\\') && is_word_delimiter('>'));
  EXPECT_FALSE(is_word_delimiter(0));
  // Only the low 16 bits count here: 0x1000A gives 0x000A, the line feed. is_letter further down
  // refuses such a value instead.
  EXPECT_TRUE(is_line_break_wchar(0x1000A));
  EXPECT_TRUE(is_combining_mark(0x301));
  EXPECT_FALSE(is_combining_mark(0x370));
  EXPECT_TRUE(is_latin1_letter(0x9F));
  EXPECT_FALSE(is_latin1_letter(0xD7));
  EXPECT_FALSE(is_lower_latin1(0xF7));
  EXPECT_TRUE(is_lower_latin1(0xDF + 1));
  EXPECT_FALSE(is_upper_latin1(0xDF));
}

TEST(CharTests, Latin1MappingEdges) {
  // This pair breaks the usual distance of 0x20: 0xFF - 0x20 would give 0xDF, sharp s, so it needs
  // a rule of its own.
  EXPECT_EQ(to_upper_latin1(0xFF), 0x9F);
  EXPECT_EQ(to_lower_latin1(0x9F), 0xFF);
  // Plain arithmetic would pair 0xF7 with 0xD7, the division and multiplication signs, and turn
  // 0xDF into 0xBF.
  for (int b : {0xDF, 0xF7, 0xD7}) {
    EXPECT_EQ(to_upper_latin1(b), b);
    EXPECT_EQ(to_lower_latin1(b), b);
  }
  EXPECT_EQ(to_upper_latin1(0xE9), 0xC9);
  EXPECT_EQ(to_lower_latin1('Q'), 'q');
}

TEST(CharTests, SystemMappingOfWideCharacters) {
  // Stops here under the fallback rules, which would leave the Greek alpha below unchanged.
  ASSERT_TRUE(char_hooks_active());
  EXPECT_EQ(to_upper_char(0x3B1), 0x391);  // Greek alpha
  EXPECT_EQ(to_lower_char(0x391), 0x3B1);
  EXPECT_EQ(to_upper_char(0xFF), 0x178);
  EXPECT_TRUE(is_letter(0x3B1));
  EXPECT_TRUE(is_lower(0x3B1));
  EXPECT_FALSE(is_upper(0x3B1));
  EXPECT_FALSE(is_letter(0x10000 + 'a'));
  EXPECT_TRUE(is_word_char_w(0x416));
}

TEST_F(CharHooksOff, FallbackRules) {
  EXPECT_FALSE(char_hooks_active());
  EXPECT_FALSE(is_letter(0xE9));  // ASCII only without the system
  EXPECT_TRUE(is_letter('z'));
  EXPECT_TRUE(is_lower(0xFF));
  EXPECT_FALSE(is_lower(0xF7));
  // 0x9F counts as a capital here, yet the capital of 0xFF is 0x178, its UTF-16 value, and not
  // 0x9F.
  EXPECT_TRUE(is_upper(0x9F));
  EXPECT_EQ(to_upper_char(0xFF), 0x178);
  EXPECT_EQ(to_lower_char(0x178), 0xFF);
  EXPECT_EQ(to_upper_char(0xE0), 0xC0);
  EXPECT_EQ(to_upper_char(0x3B1), 0x3B1);
}

TEST(CaseBuffers, SentenceAndTitleCase) {
  // The rows fix where a start is: a full stop without a space (abc.def) begins no sentence but a
  // tab does, digits leave the start pending, and neither an apostrophe nor byte 1 begins a word.
  struct Case {
    int (*fn)(char*, int);
    const char* in;
    const char* out;
    // Number of characters whose value changed: in the first row h, w and h go up and Y, O and U
    // go down, which makes 6.
    int changed;
  } cases[] = {
      {sentence_case_ascii_in_place, "hello. world! how are YOU?", "Hello. World! How are you?", 6},
      {sentence_case_latin1_in_place, "hello. world! how are YOU?", "Hello. World! How are you?", 6},
      {sentence_case_ascii_in_place, "  12 abc.def\tghi", "  12 Abc.def\tGhi", 2},
      {sentence_case_latin1_in_place, "\xe9t\xc9. \xff", "\xc9t\xe9. \x9f", 3},
      {title_case_ascii_in_place, "don't STOP", "Don't Stop", 4},
      {title_case_latin1_in_place, "don't STOP", "Don't Stop", 4},
      {title_case_ascii_in_place, "a\x01" "b-c\xe9" "d", "A\x01" "b-C\xe9" "d", 2},
      {title_case_latin1_in_place, "stra\xdf" "e \xe9t\xc9", "Stra\xdf" "e \xc9t\xe9", 3},
  };
  for (const Case& c : cases) {
    int changed = -1;
    EXPECT_EQ(run8(c.fn, c.in, &changed), c.out) << c.in;
    EXPECT_EQ(changed, c.changed) << c.in;
  }
}

TEST(CaseBuffers, WideSentenceAndTitleCase) {
  int changed = 0;
  EXPECT_EQ(run16(sentence_case_w_in_place, L"hello. world! how are YOU?", &changed),
            L"Hello. World! How are you?");
  EXPECT_EQ(changed, 6);
  EXPECT_EQ(run16(title_case_w_in_place, L"don't STOP \x3b1\x392", &changed),
            L"Don't Stop \x391\x3b2");
  EXPECT_EQ(changed, 6);
}

TEST(CaseBuffers, LowerUpperToggle) {
  int changed = 0;
  EXPECT_EQ(run8(lower_ascii_in_place, "AbC\xc9", &changed), "abc\xc9");
  EXPECT_EQ(changed, 2);
  EXPECT_EQ(run8(upper_latin1_in_place, "ab\xe9\xff\xdf\xf7", &changed), "AB\xc9\x9f\xdf\xf7");
  EXPECT_EQ(changed, 4);
  EXPECT_EQ(run8(toggle_case_in_place, "aB\x9f", &changed), "Ab\xff");
  EXPECT_EQ(changed, 3);
  EXPECT_EQ(run16(upper_w_in_place, L"ab\x3b1", &changed), L"AB\x391");
  EXPECT_EQ(changed, 3);
  EXPECT_EQ(run16(toggle_case_w_in_place, L"aB1", &changed), L"Ab1");
  EXPECT_EQ(changed, 2);
}

TEST(CaseBuffers, MeasuredNullAndEmpty) {
  char text[] = "ABC\0DEF";
  // INT_MAX asks for the length up to the first zero, so three letters change and DEF must stay as
  // it is.
  EXPECT_EQ(lower_ascii_in_place(text, INT_MAX), 3);
  EXPECT_EQ(std::memcmp(text, "abc\0DEF", 8), 0);
  EXPECT_EQ(lower_ascii_in_place(nullptr, 5), 0);
  EXPECT_EQ(upper_ascii_in_place(text, 0), 0);
  EXPECT_EQ(title_case_w_in_place(nullptr, INT_MAX), 0);
}

TEST_F(CharHooksOff, WideBuffersUseFallbacks) {
  int changed = 0;
  EXPECT_EQ(run16(upper_w_in_place, L"a\xff\x3b1", &changed), L"A\x178\x3b1");
  EXPECT_EQ(changed, 2);
  EXPECT_EQ(run16(sentence_case_w_in_place, L"\xe9t\xc9", &changed), L"\xe9T\xe9");
  EXPECT_EQ(changed, 2);  // 0xE9 is no letter without the system: the sentence starts at t
}

TEST(Orderings, ScalarsAndArrays) {
  EXPECT_EQ(compare_doubles(1.5, 2.0), -1);
  EXPECT_EQ(compare_floats(2.0f, 2.0f), 0);
  // A result taken from a subtraction would overflow here and could come out with the wrong sign.
  EXPECT_EQ(compare_ints(INT_MIN, INT_MAX), -1);
  EXPECT_EQ(compare_ints(INT_MAX, INT_MIN), 1);
  int x[2];
  EXPECT_EQ(compare_pointers(&x[0], &x[1]), -1);
  const int a[] = {1, 2, 3}, b[] = {1, 3, 0};
  // The first difference decides: 2 < 3 at index 1 gives -1, and 3 > 0 behind it no longer counts.
  EXPECT_EQ(compare_int_arrays(a, b, 3), -1);
  EXPECT_EQ(compare_int_arrays(b, a, 3), 1);
  EXPECT_EQ(compare_int_arrays(a, b, 1), 0);
  EXPECT_EQ(compare_int_arrays(a, nullptr, 3), 0);
}
