// Control colours: the elements in force, focus dimming, background fills
// and their edge flags.
#include "control_fixture.h"
#include "qx/window/canvas.h"
#include "qx/window/skin_surfaces.h"
#include "qx/window/surface.h"

namespace {

// Gives each element its own colour for the test and puts the old fills
// back afterwards.
class ElementColors {
 public:
  // The red channel holds the element's index: element 54 becomes RGB(54, 100, 200). A colour read
  // back from text or a pixel then names the element it came from. The loop bound must match the
  // length of saved_.
  ElementColors() {
    for (int i = 0; i < 88; ++i) {
      saved_[i] = *skin_element_surface(i);
      skin_element_surface(i)->color_set(RGB(i, 100, 200));
    }
  }
  // The surfaces are shared by all controls, so they are restored even when a failed ASSERT leaves
  // the test early.
  ~ElementColors() {
    for (int i = 0; i < 88; ++i) *skin_element_surface(i) = saved_[i];
  }

 private:
  Surface saved_[88];
};

// Fixes the order in which states win: highlighted, disabled, focused, hot, then normal. Focus
// takes part only while the SeparateFocus setting is on; with it off, a focused control keeps
// elements 54 and 55.
TEST_F(ControlTest, ElementPrecedence) {
  ElementColors colors;
  struct Case {
    const char* name;
    uint32_t flags;
    int8_t hot;
    bool separate_focus;
    int background;
    int text;
  };
  const Case cases[] = {
      {"normal", 0, 0, true, 54, 55},
      {"hot", 0, 1, true, 21, 22},
      {"focused", control_has_focus, 1, true, 13, 14},
      {"focused without SeparateFocus", control_has_focus, 0, false, 54, 55},
      {"disabled beats focus", control_disabled | control_has_focus, 1, true, 8, 9},
      {"highlighted beats disabled", control_highlighted | control_disabled | control_has_focus, 1, true, 10, 11},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.name);
    TestSettings::values[setting_separate_focus] = k.separate_focus;
    Control c;
    c.flags = k.flags;
    c.hot = k.hot;
    EXPECT_EQ(c.background_element_index(), k.background);
    EXPECT_EQ(c.text_element_index(), k.text);
    // Compares addresses: the control hands out the shared surface itself, not a copy.
    EXPECT_EQ(c.background_element_get(), skin_element_surface(k.background));
    Color text;
    c.text_color_element_get(text);
    EXPECT_EQ(text.value, static_cast<uint32_t>(RGB(k.text, 100, 200)));
  }
}

// Dimming replaces the focus colours when SeparateFocus is off. It applies to a focused control
// that is neither disabled nor highlighted and does not refuse it; otherwise the factor is 1.0.
TEST_F(ControlTest, FocusBrightness) {
  ElementColors colors;
  struct Case {
    const char* name;
    uint32_t flags;
    uint32_t flags2;
    bool separate_focus;
    double setting;
    double brightness;
  };
  // The setting is kept between 0.2 and 2.0, so 0.05 becomes 0.2 and 9.0 becomes 2.0, while 1.5
  // passes unchanged.
  const Case cases[] = {
      {"SeparateFocus on", control_has_focus, 0, true, 1.5, 1.0},
      {"dimmed", control_has_focus, 0, false, 1.5, 1.5},
      {"clamped low", control_has_focus, 0, false, 0.05, 0.2},
      {"clamped high", control_has_focus, 0, false, 9.0, 2.0},
      {"not focused", 0, 0, false, 1.5, 1.0},
      {"disabled", control_has_focus | control_disabled, 0, false, 1.5, 1.0},
      {"highlighted", control_has_focus | control_highlighted, 0, false, 1.5, 1.0},
      {"no dimming", control_has_focus, control2_no_focus_dimming, false, 1.5, 1.0},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.name);
    TestSettings::values[setting_separate_focus] = k.separate_focus;
    TestSettings::values[setting_focus_brightness] = k.setting;
    Control c;
    c.flags = k.flags;
    c.flags2 = k.flags2;
    EXPECT_DOUBLE_EQ(c.focus_brightness_get(), k.brightness);
    Color element, text;
    c.text_color_element_get(element);
    c.text_color_get(text);
    // The text colour is the element's colour scaled by the same factor.
    EXPECT_EQ(text.value, element.lightness_scaled(k.brightness).value);
  }
}

TEST_F(ControlTest, SubcontrolIsInFocusWithItsOwner) {
  // Focus colours are in use only with this setting on.
  TestSettings::values[setting_separate_focus] = 1;
  Control owner, sub, outside;
  owner.subcontrol_add(&sub);
  owner.subcontrol_add(&outside);
  // This flag cuts a subcontrol off from its owner's focus, so it keeps its normal colours.
  outside.flags2 |= control2_outside_focus_chain;
  owner.flags |= control_has_focus;
  EXPECT_TRUE(sub.focus_colors_use());
  EXPECT_FALSE(outside.focus_colors_use());
  sub.flags2 |= control2_no_focus_colors;
  EXPECT_FALSE(sub.focus_colors_use());
}

TEST_F(ControlTest, BackgroundFillSkipsTransparentAndInactiveControls) {
  struct Case {
    const char* name;
    uint32_t flags;
    bool answer;
  };
  // Without a device context a real fill draws nothing and answers false.
  const Case cases[] = {
      {"transparent", control_transparent, true},
      {"inactive look", control_inactive_look, true},
      {"opaque", 0, false},
  };
  // It has no device context, so true can come only from a fill that was skipped on purpose.
  Canvas canvas;
  for (const Case& k : cases) {
    Control c;
    c.flags = k.flags;
    EXPECT_EQ(c.background_fill(canvas, Rect(0, 0, 10, 10), 0, nullptr), k.answer) << k.name;
  }
}

TEST_F(ControlTest, BackgroundFillPaintsTheElementAndRestoresItsOffset) {
  ElementColors colors;
  HDC screen = GetDC(nullptr);
  HDC dc = CreateCompatibleDC(screen);
  // Made from the screen, since a bitmap compatible with a new memory context would be monochrome
  // and lose the colours read below.
  HBITMAP bitmap = CreateCompatibleBitmap(screen, 20, 20);
  ReleaseDC(nullptr, screen);
  HGDIOBJ old = SelectObject(dc, bitmap);
  Canvas canvas;
  canvas.dc_attach(dc);
  Control c;
  Point offset(3, 4);
  EXPECT_TRUE(c.background_fill(canvas, Rect(0, 0, 19, 19), 0, &offset));
  EXPECT_EQ(GetPixel(dc, 10, 10), RGB(54, 100, 200));
  // The offset is applied to the shared surface for the fill, so it must be zero again afterwards
  // or other controls would be painted shifted.
  EXPECT_EQ(skin_element_surface(54)->offsetx, 0);
  EXPECT_EQ(skin_element_surface(54)->offsety, 0);
  Control transparent;
  transparent.flags |= control_transparent;
  // If this fill were not skipped, the pixel would read RGB(60, 100, 200) instead of keeping the
  // 54 of the fill before.
  transparent.background_element = 60;
  EXPECT_TRUE(transparent.background_fill(canvas, Rect(0, 0, 19, 19), 0, nullptr));
  EXPECT_EQ(GetPixel(dc, 10, 10), RGB(54, 100, 200));
  // The canvas lets go first, then the old bitmap is selected back, because a bitmap still
  // selected in a context cannot be deleted.
  canvas.dc_release();
  SelectObject(dc, old);
  DeleteObject(bitmap);
  DeleteDC(dc);
}

TEST_F(ControlTest, EdgeFlagsOfTheBackground) {
  struct Case {
    bool black_edge;
    uint32_t flags2;
    uint32_t given;
    uint32_t edges;
  };
  // The given bits are kept and others are added: the black edge setting adds 0x2 and rounding
  // adds 0x10. Given 0x1, both together make 0x13.
  const Case cases[] = {
      {false, 0, 0x1, 0x1},
      {true, 0, 0x1, 0x3},
      {false, control2_rounded, 0, 0x10},
      {true, control2_rounded, 0x1, 0x13},
  };
  for (const Case& k : cases) {
    TestSettings::values[setting_black_control_edge] = k.black_edge;
    Control c;
    c.flags2 = k.flags2;
    EXPECT_EQ(c.background_edge_flags(k.given), k.edges);
  }
}

TEST_F(ControlTest, ColourElementsCopy) {
  Control a, b;
  b.background_element = 60;
  b.hot_text_element = 61;
  a.color_elements_copy(&b);
  EXPECT_EQ(a.background_element, 60);
  EXPECT_EQ(a.hot_text_element, 61);
  // A null source is allowed and leaves the elements as they were.
  a.color_elements_copy(nullptr);
  EXPECT_EQ(a.background_element, 60);
}

}  // namespace
