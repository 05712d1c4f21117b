// EditboxMask on its own: the template, blank texts, caret stops, typing
// (with the calculator fill left of the pivot), deleting, the sign and the
// formatting of whole texts.
#include <gtest/gtest.h>

#include "editbox_mask_fixture.h"

namespace {

class EditboxMaskModelTest : public ::testing::Test {
 protected:
  void SetUp() override {
    amount_mask_build(amount);
    amount.template_text(text);
  }
  // Types each character with insert, the caret starting at p.
  int type(const char* chars, int p) {
    for (; *chars; ++chars) EXPECT_TRUE(amount.insert(text, p, *chars)) << *chars;
    return p;
  }
  EditboxMask amount;
  String text;
};

TEST_F(EditboxMaskModelTest, AmountTemplateAndStops) {
  EXPECT_EQ(amount_count, amount.count());
  EXPECT_EQ(amount_pivot, amount.pivot);
  EXPECT_EQ(amount_sign, amount.sign_position);
  EXPECT_EQ('-', amount.sign_char);
  EXPECT_EQ(std::string(20, ' ') + "." + std::string(10, ' '), std::string(text.c_str()));
  EXPECT_TRUE(amount.is_blank_text(text));
  EXPECT_TRUE(amount.is_blank_text(String("")));
  EXPECT_EQ(amount_pivot, amount.first_stop(text));
  EXPECT_EQ(amount_pivot + 1, amount.last_stop(text));
  int p = 3;
  amount.snap(text, p, true);
  EXPECT_EQ(amount_pivot, p);
  p = 29;
  amount.snap(text, p, false);
  EXPECT_EQ(amount_pivot + 1, p);
  p = 29;
  amount.snap(text, p, true);  // past the end: the last stop
  EXPECT_EQ(amount_pivot + 1, p);
}

TEST_F(EditboxMaskModelTest, DigitsTypedAtThePivotGroupRightAligned) {
  int p = type("1234", amount_pivot);
  EXPECT_EQ("1,234.", mask_shown(text));
  EXPECT_EQ(amount_pivot, p);
  EXPECT_EQ('4', text.data[19]);
  EXPECT_EQ(',', text.data[16]);
  EXPECT_FALSE(amount.is_blank_text(text));
  EXPECT_EQ(15, amount.first_stop(text));
}

TEST_F(EditboxMaskModelTest, DeletingTheLeadingDigitBlanksTheSeparator) {
  type("1234", amount_pivot);
  int p = 15;
  EXPECT_TRUE(amount.clear_at(text, p));
  EXPECT_EQ("234.", mask_shown(text));
  EXPECT_EQ(' ', text.data[16]);
  // Deleting a middle digit pulls the ones before it towards the pivot.
  type("1", amount_pivot);
  EXPECT_EQ("2,341.", mask_shown(text));
  p = 17;  // the 3
  EXPECT_TRUE(amount.clear_at(text, p));
  EXPECT_EQ("241.", mask_shown(text));
  EXPECT_EQ(18, p);  // still before the 4
}

TEST_F(EditboxMaskModelTest, SignKeys) {
  struct Case {
    int key;
    bool consumed;
    char shown;
  } cases[] = {{'-', true, '-'}, {'-', true, ' '}, {'+', true, '-'}, {'+', true, ' '}, {'x', false, ' '}};
  for (const Case& c : cases) {
    EXPECT_EQ(c.consumed, amount.sign_toggle(text, c.key)) << static_cast<char>(c.key);
    EXPECT_EQ(c.shown, text.data[amount_sign]) << static_cast<char>(c.key);
  }
  amount.sign_set(text, true);
  EXPECT_EQ('-', text.data[amount_sign]);
}

TEST_F(EditboxMaskModelTest, PointJumpsToTheFraction) {
  type("12", amount_pivot);
  for (int start : {5, amount_pivot}) {
    int p = start;
    EXPECT_TRUE(amount.literal_jump(text, p, '.'));
    EXPECT_EQ(amount_pivot + 1, p);
  }
  int p = amount_pivot;
  EXPECT_FALSE(amount.literal_jump(text, p, ';'));
  // A blank separator is no jump target.
  p = 2;
  EXPECT_FALSE(amount.literal_jump(text, p, ',') && p < 16);
}

TEST_F(EditboxMaskModelTest, FractionFillsFromTheLeft) {
  int p = type("12", amount_pivot);
  EXPECT_TRUE(amount.literal_jump(text, p, '.'));
  p = type("50", p);
  EXPECT_EQ("12.50", mask_shown(text));
  EXPECT_EQ(23, p);
  EXPECT_EQ(23, amount.last_stop(text));
}

TEST_F(EditboxMaskModelTest, RefusalsLeaveTheTextUnchanged) {
  int p = amount_pivot;
  String before = text;
  EXPECT_FALSE(amount.insert(text, p, 'x'));
  EXPECT_FALSE(amount.insert(text, p, 7));
  EXPECT_FALSE(amount.insert(text, p, 300));
  EXPECT_TRUE(text == before);
  // A full integer part refuses the next digit without pushing one out.
  p = type("123456789012345", amount_pivot);
  before = text;
  EXPECT_FALSE(amount.insert(text, p, '6'));
  EXPECT_TRUE(text == before);
  EXPECT_EQ("123,456,789,012,345.", mask_shown(text));
}

TEST_F(EditboxMaskModelTest, OverwriteAndRanges) {
  type("1234", amount_pivot);
  int p = amount_pivot;
  EXPECT_TRUE(amount.put(text, p, '9'));  // at the pivot: the digit before it
  EXPECT_EQ("1,239.", mask_shown(text));
  EXPECT_FALSE(amount.put(text, p, 'z'));
  // Deleting the selection "234" leaves "1", the caret after the range.
  EXPECT_EQ(amount_pivot, amount.clear_range(text, 17, 19));
  EXPECT_EQ("1.", mask_shown(text));
  // A range over the pivot puts the caret at the pivot.
  type("5", amount_pivot);
  p = amount_pivot;
  amount.literal_jump(text, p, '.');
  type("7", p);
  EXPECT_EQ("15.7", mask_shown(text));
  EXPECT_EQ(amount_pivot, amount.clear_range(text, 19, 21));
  EXPECT_EQ("1.", mask_shown(text));
}

TEST_F(EditboxMaskModelTest, ClearAtEdges) {
  type("12", amount_pivot);
  amount.sign_set(text, true);
  int p = amount_sign;
  EXPECT_TRUE(amount.clear_at(text, p));  // the sign goes
  EXPECT_EQ(' ', text.data[amount_sign]);
  p = 16;  // a separator
  EXPECT_FALSE(amount.clear_at(text, p));
  p = amount_count;
  EXPECT_FALSE(amount.clear_at(text, p));
}

struct FitCase {
  const char* given;
  bool fits;
  const char* shown;
};

const FitCase fit_cases[] = {
    {"1234", true, "1,234."},
    {"-1234.5", true, "-1,234.5"},
    {"1,234.50", true, "1,234.50"},
    {"", true, "."},
    {"12a4", false, nullptr},
    {"1.2.3", false, nullptr},
    {"1234567890123456", false, nullptr},
};

TEST_F(EditboxMaskModelTest, FormattingWholeTexts) {
  for (const FitCase& c : fit_cases) {
    String t(c.given);
    EXPECT_EQ(c.fits, amount.fits(t)) << c.given;
    if (!c.fits) {
      EXPECT_STREQ(c.given, t.c_str());
      continue;
    }
    EXPECT_EQ(amount_count, t.length) << c.given;
    EXPECT_EQ(c.shown, mask_shown(t)) << c.given;
    // A formatted text formats to itself.
    String again = t;
    EXPECT_TRUE(amount.fits(again)) << c.given;
    EXPECT_TRUE(again == t) << c.given;
  }
}

TEST(EditboxMaskPhone, FillsLeftToRightOverLiterals) {
  EditboxMask phone;
  phone_mask_build(phone);
  String text;
  phone.template_text(text);
  EXPECT_STREQ("(###) ###-####", text.c_str());
  EXPECT_FALSE(phone.is_blank_text(String("(1##) ###-####")));
  EXPECT_TRUE(phone.is_blank_text(text));
  int p = phone.first_stop(text);
  EXPECT_EQ(1, p);
  for (const char* d = "5551234567"; *d; ++d) ASSERT_TRUE(phone.insert(text, p, *d));
  EXPECT_STREQ("(555) 123-4567", text.c_str());
  EXPECT_EQ(14, p);
  String formatted("5551234567");
  EXPECT_TRUE(phone.fits(formatted));
  EXPECT_STREQ("(555) 123-4567", formatted.c_str());
  p = 14;
  EXPECT_TRUE(phone.clear_at(text, --p));
  EXPECT_STREQ("(555) 123-456#", text.c_str());
}

}  // namespace
