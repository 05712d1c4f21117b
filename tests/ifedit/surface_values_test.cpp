// The surface editor's value rules: the size texts both ways, the colour
// rows of each colour type, the percent toggle, the effects on a fixed
// colour and the colour adjustment.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "qx/ifedit/surface_editor.h"
#include "qx/window/color.h"

TEST(SurfaceValues, SizeTextsLoad) {
  struct Case {
    int32_t value;
    bool is_factor;
    float factor;
    bool checked;
    const char* text;
  };
  const Case cases[] = {
      {-25, false, 1.0f, true, "25%"},     {-100, false, 1.0f, true, "100%"},
      {120, false, 1.0f, true, "120"},     {surface_size_unset, false, 1.0f, false, ""},
      {surface_size_unset, true, 1.5f, true, "1.5*"}, {40, true, 0.1f, true, "0.1*"},
  };
  for (const Case& c : cases) {
    String text;
    EXPECT_EQ(surface_size_text(c.value, c.is_factor, c.factor, text), c.checked) << c.text;
    EXPECT_STREQ(text.c_str(), c.text);
  }
}

// The opposite direction of SizeTextsLoad. "150%" is cut to 100 and stored as -100, and "99999" is
// cut to the pixel maximum. A zero or an empty text means unset, and so does an unchecked box
// whatever its text says.
TEST(SurfaceValues, SizeTextsStore) {
  struct Case {
    const char* text;
    bool checked;
    int32_t value;
    bool is_factor;
    float factor;
  };
  const Case cases[] = {
      {"50%", true, -50, false, 1.0f},
      {"150%", true, -100, false, 1.0f},
      {"0%", true, surface_size_unset, false, 1.0f},
      {"0", true, surface_size_unset, false, 1.0f},
      {"", true, surface_size_unset, false, 1.0f},
      {"120", true, 120, false, 1.0f},
      {"99999", true, surface_size_pixels_max, false, 1.0f},
      {"1.5*", true, surface_size_unset, true, 1.5f},
      {"120", false, surface_size_unset, false, 1.0f},
      // Refused factors: not altered, no giant image.
      {"0*", true, surface_size_unset, false, 1.0f},
      {"-2*", true, surface_size_unset, false, 1.0f},
      {"1e9*", true, surface_size_unset, false, 1.0f},
      {"x*", true, surface_size_unset, false, 1.0f},
  };
  for (const Case& c : cases) {
    SurfaceSize s = surface_size_parse(c.text, c.checked);
    EXPECT_EQ(s.value, c.value) << c.text;
    EXPECT_EQ(s.is_factor, c.is_factor) << c.text;
    // A refused factor has to come back as 1.0 with is_factor false, so that a caller reading
    // factor alone does not scale the image.
    EXPECT_FLOAT_EQ(s.factor, c.factor) << c.text;
  }
}

// Number texts keep at least one decimal, so 1.0 reads "1.0" and not "1".
TEST(SurfaceValues, NumberTextsAndPercentToggle) {
  EXPECT_STREQ(surface_number_text(1.0, true).c_str(), "1.0");
  EXPECT_STREQ(surface_number_text(0.75, true).c_str(), "0.75");
  EXPECT_STREQ(surface_number_text(1.5, true).c_str(), "1.5");
  // A text without a percent sign gets one at its end, and a second toggle restores it; the empty
  // text becomes "%" and then empty again. A text with signs loses all of them, so "1%0%" cannot
  // be restored by toggling twice.
  for (const char* text : {"25", "25%", "", "1%0%"}) {
    String once = surface_percent_toggled(String(text));
    String twice = surface_percent_toggled(once);
    if (std::string(text).find('%') == std::string::npos) {
      EXPECT_EQ(std::string(once.c_str()), std::string(text) + "%");
      EXPECT_STREQ(twice.c_str(), text);
    } else {
      EXPECT_EQ(std::string(once.c_str()).find('%'), std::string::npos) << text;
    }
  }
}

TEST(SurfaceValues, ColorRowsFollowTheColorType) {
  // The list order and the stored values differ.
  EXPECT_STREQ(surface_color_type_entries[2].text, "Horizontal gradient");
  // Entry 2 of the list stands for the stored value 1, and entry 1 of the image list for 3. A list
  // position must therefore not be stored as a type.
  EXPECT_EQ(surface_color_type_entries[2].value, 1);
  EXPECT_STREQ(surface_image_type_entries[1].text, "Tile");
  EXPECT_EQ(surface_image_type_entries[1].value, 3);
  struct Case {
    int32_t type;
    bool used[4];
    const char* label2;
    const char* label4;
  };
  // One or more types for each number of colours in use: type 0 uses one, 2 and 10 two, 5 and 13
  // three, and 3, 7 and 11 all four. Label 2 shows that the wording changes with the type even
  // where the same rows are used.
  const Case cases[] = {
      {0, {true, false, false, false}, "Color 2 (unused):", "Color 4 (unused):"},
      {2, {true, true, false, false}, "Color 2 (bottom):", "Color 4 (unused):"},
      {3, {true, true, true, true}, "Color 2 (top right):", "Color 4 (bottom right):"},
      {5, {true, true, true, false}, "Color 2 (middle):", "Color 4 (unused):"},
      {7, {true, true, true, true}, "Color 2 (middle/top):", "Color 4 (bottom):"},
      {10, {true, true, false, false}, "Color 2 (center):", "Color 4 (unused):"},
      {11, {true, true, true, true}, "Color 2 (top):", "Color 4 (bottom):"},
      {13, {true, true, true, false}, "Color 2 (center):", "Color 4 (unused):"},
  };
  for (const Case& c : cases) {
    // Colour rows count from 1 in these functions, the expected array from 0.
    for (int n = 1; n <= 4; ++n) EXPECT_EQ(surface_color_used(c.type, n), c.used[n - 1]) << c.type << "/" << n;
    EXPECT_STREQ(surface_color_label(c.type, 2), c.label2);
    EXPECT_STREQ(surface_color_label(c.type, 4), c.label4);
  }
  // Every label's row is used exactly when it does not read "(unused)".
  for (int t = 0; t < surface_color_type_count; ++t)
    for (int n = 1; n <= 4; ++n)
      EXPECT_EQ(std::string(surface_color_label(t, n)).find("(unused)") == std::string::npos, surface_color_used(t, n));
}

TEST(SurfaceValues, EffectsOnAFixedColor) {
  const uint32_t c = 0x808080;
  // A positive factor lightens the fixed colour and a negative one darkens it.
  auto lit = [&](double f) { return Color(c).lightened(f).value; };
  struct Case {
    int effect;
    int strengths[3];
    int32_t type;
    uint32_t colors[4];
  };
  // Strengths are percentages for the cylinder, pyramid and split, so 20 becomes 0.2. The dome
  // multiplies by 0.0256 instead: 25 gives 0.64 and -30 gives -0.768. The cylinder's colours 3 and
  // 4 do not depend on the strength, and 500 is held at 0.99. The split puts the chosen colour in
  // row 2, not in row 1.
  const Case cases[] = {
      {surface_effect_cylinder, {20, 0, 0}, 7, {c, lit(0.2), lit(-0.07), lit(-0.4)}},
      {surface_effect_dome, {25, 0, 0}, 10, {c, lit(0.0256 * 25), 0x111111, 0x222222}},
      {surface_effect_dome, {-30, 0, 0}, 10, {c, lit(0.0256 * -30), 0x111111, 0x222222}},
      {surface_effect_pyramid, {20, 0, 0}, 11, {c, lit(0.2), c, lit(-0.2)}},
      {surface_effect_split, {20, 10, 30}, 9, {lit(0.2), c, lit(-0.1), lit(-0.3)}},
      // Strengths beyond the range are clamped.
      {surface_effect_cylinder, {500, 0, 0}, 7, {c, lit(0.99), lit(-0.07), lit(-0.4)}},
  };
  for (const Case& k : cases) {
    Surface s;
    // The starting values make changes visible: the effect has to remove the tiled image, and the
    // dome has to leave the two marker colours in rows 3 and 4 alone.
    s.itype = surface_image_tiled;
    s.color3 = 0x111111;
    s.color4 = 0x222222;
    surface_effect_apply(s, k.effect, c, k.strengths);
    EXPECT_EQ(s.ctype, k.type) << k.effect;
    EXPECT_EQ(s.itype, surface_image_none);
    const uint32_t got[4] = {s.color1, s.color2, s.color3, s.color4};
    for (int i = 0; i < 4; ++i) EXPECT_EQ(got[i], k.colors[i]) << k.effect << " colour " << i + 1;
  }
  Surface s;
  const int b[3] = {20, 0, 0};
  surface_effect_apply(s, surface_effect_cylinder, c, b);
  // The table computes its expected colours with the same lightened call, so the direction of the
  // change is checked separately here.
  EXPECT_GT(Color(s.color2).lightness(), Color(s.color1).lightness());
  EXPECT_LT(Color(s.color4).lightness(), Color(s.color1).lightness());
}

TEST(SurfaceValues, AdjustScalesCheckedFactorsOnly) {
  Surface s;
  s.color1 = 0x204080;
  s.color2 = 0x808080;
  s.color3 = 0x0000FF;
  s.color4 = 0xFFFFFF;
  // A factor of 1.0 must give back exactly the same colour, although both boxes are checked.
  Surface same = s;
  surface_colors_adjust(same, true, 1.0, true, 1.0);
  EXPECT_EQ(same.color1, s.color1);
  EXPECT_EQ(same.color3, s.color3);
  Surface unchecked = s;
  // The factors differ from 1.0, so unchanged colours show that an unchecked factor is ignored.
  surface_colors_adjust(unchecked, false, 0.5, false, 0.5);
  EXPECT_EQ(unchecked.color2, s.color2);
  Surface darker = s;
  // The saturation factor 2.0 is unchecked, so the result has to equal scaling the lightness
  // alone.
  surface_colors_adjust(darker, true, 0.5, false, 2.0);
  EXPECT_EQ(darker.color1, Color(s.color1).lightness_scaled(0.5).value);
  EXPECT_LT(Color(darker.color2).lightness(), Color(s.color2).lightness());
  Surface grey = s;
  surface_colors_adjust(grey, false, 2.0, true, 0.0);
  EXPECT_EQ(grey.color3, Color(s.color3).saturation_scaled(0.0).value);
  Surface refused = s;
  // A negative factor and one that is not a number are both refused, which leaves the colours as
  // they were even though the boxes are checked.
  surface_colors_adjust(refused, true, -1.0, true, std::nan(""));
  EXPECT_EQ(refused.color1, s.color1);
  EXPECT_EQ(refused.color4, s.color4);
}
