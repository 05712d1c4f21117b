/*
 * Checks colour arithmetic, text conversion and two lookup tables by comparing packed values. A
 * colour is one 32-bit word with red in the lowest byte, then green, blue and alpha, so
 * hexadecimal expectations read in the reverse order of the constructor arguments. Many cases use
 * odd sums or halves on purpose, because the operations differ in whether they round or cut off
 * fractions.
 */
#include "qx/window/color.h"

#include <windows.h>

#include <gtest/gtest.h>

#include "qx/core/string.h"
#include "qx/window/skin_colors.h"

TEST(Color, PacksClampedComponents) {
  EXPECT_EQ(Color(10, 20, 30).value, 0x1E140Au);
  // Components are clamped rather than wrapped: -5 becomes 0 and 300 becomes 255, so neither
  // spills into a neighbouring byte.
  EXPECT_EQ(Color(-5, 300, 128).value, 0x80FF00u);
  Color c;
  EXPECT_EQ(c.rgba_set(1, 2, 3, 400), 0xFF030201u);
  // Five-bit components are stretched to the full range: 31 must reach 255, not 31 * 8 = 248,
  // while a single step of red, at bit 10, gives 8.
  EXPECT_EQ(Color::from_rgb555(0x7FFF).value, 0xFFFFFFu);
  EXPECT_EQ(Color::from_rgb555(1 << 10).value, Color(8, 0, 0).value);
  // Each component shifts by 128 modulo 256: 0 becomes 128, 128 becomes 0 and 255 becomes 127.
  EXPECT_EQ(Color::from_signed(Color(0, 128, 255)).value, Color(128, 0, 127).value);
  // Halves are cut off per component: (1 + 2) / 2 gives 1 and (255 + 254) / 2 gives 254.
  EXPECT_EQ(Color::average2(Color(1, 3, 255), Color(2, 4, 254)).value, Color(1, 3, 254).value);
  const uint32_t words[] = {Color(10, 0, 0), Color(11, 0, 0), Color(0, 0, 9)};
  // The mean is taken per component, (10 + 11 + 0) / 3 = 7 for red. A count of zero must not
  // divide and yields color_none.
  EXPECT_EQ(Color(words, 3).value, Color(7, 0, 3).value);
  EXPECT_EQ(Color(words, 0).value, color_none);
}

struct HslCase {
  int r, g, b, hue, saturation, lightness;
};

TEST(Color, HslComponentsTable) {
  // Hue runs over a circle of 255 steps: green at 120 of 360 degrees gives 85, and magenta at 300
  // gives 212.5, cut to 212. A hue of -1 in the table means that the hue is not compared for that
  // row.
  const HslCase cases[] = {
      {255, 0, 0, 0, 255, 127},   {0, 255, 0, 85, 255, 127}, {0, 0, 255, 170, 255, 127},
      {255, 0, 255, 212, 255, 127}, {77, 77, 77, 0, 0, 77},   {255, 128, 128, -1, 251, 191},
  };
  for (const HslCase& k : cases) {
    Color c(k.r, k.g, k.b);
    if (k.hue >= 0) {
      EXPECT_EQ(c.hue(), k.hue) << k.r << "," << k.g << "," << k.b;
    }
    EXPECT_EQ(c.saturation(), k.saturation) << k.r << "," << k.g << "," << k.b;
    EXPECT_EQ(c.lightness(), k.lightness);
  }
}

TEST(Color, HslSetUsesTheFixedConstants) {
  Color c;
  c.hsl_set(0, 0, 128);
  EXPECT_EQ(c.value, Color(128, 128, 128).value);
  c.hsl_set(0, 255, 128);
  // At full saturation the low components are 2 * 128 - 255 = 1, so lightness 128 is just past the
  // pure colour.
  EXPECT_EQ(c.value, Color(255, 1, 1).value);
  c.hsl_set(170, 255, 127);
  EXPECT_EQ(c.blue(), 254);
}

TEST(Color, LightenMovesTowardWhiteOrBlack) {
  // Lightening covers part of the distance to white: 255 * 0.5 = 127.5, cut to 127.
  EXPECT_EQ(Color(0u).lightened(0.5).value, Color(127, 127, 127).value);
  EXPECT_EQ(Color(0xFFFFFFu).lightened(-0.5).value, Color(191, 191, 191).value);
  EXPECT_EQ(Color(1, 2, 3).lightened(0).value, Color(1, 2, 3).value);
  EXPECT_EQ(Color(1, 2, 3).lightened(1).value, 0xFFFFFFu);
  // An amount below -1 ends at black instead of producing negative components.
  EXPECT_EQ(Color(1, 2, 3).lightened(-1.5).value, 0u);
  Color c(128, 128, 128);
  c.lighten(0.15);
  // 128 + (255 - 128) * 0.15 = 147.05, stored as 147.
  EXPECT_EQ(c.value, Color(147, 147, 147).value);
  EXPECT_EQ(Color(128, 128, 128).lightened(-0.15).value, Color(109, 109, 109).value);
}

TEST(Color, MixLerpBlendAndDistance) {
  EXPECT_EQ(Color(0u).mix(Color(100, 200, 0), 0.5).value, Color(50, 100, 0).value);
  // This form cuts fractions off, 50.5 to 50 and 1.5 to 1, while mix_float below rounds 1.5 up to
  // 2.
  EXPECT_EQ(Color::lerp(0.5, Color(0u), Color(101, 3, 0)).value, Color(50, 1, 0).value);
  Color c;
  c.mix_float(Color(0u), Color(3, 0, 0), 0.5f);
  EXPECT_EQ(c.value, Color(2, 0, 0).value);
  Color base(0, 0, 0);
  base.argb_blend(0x80FF0000u | 0x0000FF);  // half-transparent red over black
  // Alpha 0x80 is 128, so full red over black gives 255 * 128 / 255 = 128.
  EXPECT_EQ(base.red(), 128);
  EXPECT_EQ(base.alpha(), 128);
  // The distance is the sum of absolute differences: 2 + 0 + 2.
  EXPECT_EQ(color_distance(Color(1, 2, 3), Color(3, 2, 1)), 4);
  EXPECT_EQ(Color(255, 255, 255).brightness_get(), 255);
  EXPECT_EQ(max3_int(1, 7, 3), 7);
  EXPECT_EQ(min3_int(4, 7, -3), -3);
}

TEST(Color, TextForms) {
  Color c(0xAB, 0x01, 0xFF);
  EXPECT_STREQ(c.html_text_get().c_str(), "#AB01FF");
  EXPECT_STREQ(c.hex_text_get().c_str(), "AB01FF");
  EXPECT_STREQ(c.rgb_text_get().c_str(), "171,1,255");
}

struct ParseCase {
  const char* text;
  bool ok;
  uint32_t value;
};

TEST(Color, ParseTable) {
  // Three digits are doubled, and five are padded on the left, so 12345 reads as 012345. Blanks
  // between digits are skipped and digits after the sixth are ignored. A bad comma list leaves 0,
  // but text with no usable digits leaves color_none.
  const ParseCase cases[] = {
      {"#abc", true, 0xCCBBAA},        {"12345", true, 0x452301},    {"0x10", true, 0},
      {"10, 20 ,30", true, 0x1E140A},  {"300,0,0", false, 0},        {"999999999999,0,0", false, 0},
      {"1,2", false, 0},               {"-1,2,3", false, 0},         {"", false, color_none},
      {"xyz", false, color_none},      {"#", false, color_none},     {" #A B C D E F 1", true, 0xEFCDAB},
      {"255,255,255junk", true, 0xFFFFFF}, {"1\t,\r\n2,3", true, 0x030201},
  };
  for (const ParseCase& k : cases) {
    // The non-zero start value shows that a failed parse overwrites the colour too.
    Color c(0x123u);
    EXPECT_EQ(c.parse(k.text), k.ok) << k.text;
    EXPECT_EQ(c.value, k.value) << k.text;
  }
}

TEST(NamedColors, TableAndIteration) {
  EXPECT_EQ(named_color_value(0), 0x0000BFFFu);
  EXPECT_STREQ(named_color_name(0), "Amber");
  String name;
  Color value;
  int index = 118;
  EXPECT_EQ(named_color_next(&value, &index, &name).value, Color(0x90, 0x90, 0).value);
  EXPECT_STREQ(name.c_str(), "Yellow, Dark");
  EXPECT_EQ(index, 119);
  // Past the last entry, 118, the step returns color_none and keeps the index at 119, so repeated
  // calls cannot run off the table.
  EXPECT_EQ(named_color_next(&value, &index, &name).value, color_none);
  EXPECT_EQ(value.value, color_none);
  EXPECT_EQ(index, 119);
  int count = 0;
  for (named_color_first(&value, &index, nullptr); value.value != color_none; named_color_next(&value, &index, nullptr))
    ++count;
  EXPECT_EQ(count, 119);
}

TEST(SkinColors, ElementTable) {
  const SkinColorElement* e = skin_element_info(4);
  ASSERT_NE(e, nullptr);
  EXPECT_STREQ(e->key_name, "WindowCaptionBackgroundActive");
  EXPECT_STREQ(e->display_name, "window caption background-active");
  EXPECT_EQ(e->default_color.value, Color(0x99, 0xB4, 0xD1).value);
  EXPECT_EQ(e->system_color, COLOR_ACTIVECAPTION);
  EXPECT_EQ(e->flags, uint32_t(skin_element_background));
  EXPECT_EQ(skin_element_info(17)->flags, 0x89u);
  EXPECT_EQ(skin_element_info(64)->setting, 97);
  EXPECT_EQ(skin_element_info(21)->setting, 24);
  // These two slots hold null names, so code that walks the table must test a name before using
  // it.
  for (int i : {58, 59}) {
    EXPECT_EQ(skin_element_info(i)->key_name, nullptr);
    EXPECT_EQ(skin_element_info(i)->display_name, nullptr);
    EXPECT_EQ(skin_element_info(i)->flags, uint32_t(skin_element_hidden));
  }
  EXPECT_EQ(skin_element_info(88), nullptr);
  EXPECT_EQ(skin_element_info(-1), nullptr);
  EXPECT_STREQ(skin_element_info(87)->key_name, "WindowFGHL");
  EXPECT_EQ(skin_element_info(87)->default_color.value, 0x000080u);
}
