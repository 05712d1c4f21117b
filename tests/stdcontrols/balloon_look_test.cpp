// The balloon's look: the title, bottom line and side note made and
// deleted with their texts and laid out around the text, the content size
// of the three styles and of an icon, the fonts from "BalloonHelpFontSize"
// or the request's font record, the refresh, and the body and outline
// painted in their skin colours.
#include <algorithm>

#include "box_fixture.h"
#include "qx/stdcontrols/balloon_help.h"
#include "qx/window/input_hooks.h"
#include "qx/window/interface_metrics.h"
#include "qx/window/skin_surfaces.h"
#include "qx/window/surface.h"
#include "tests/support/window_pixel.h"

namespace {

// Measures a balloon that is already on screen: which lines exist, where they lie, how large the
// content is, which fonts are used and what colours are painted. The fixture's show() sends a
// request through without delays and returns the balloon window, whose rectangles and fonts are
// compared with values computed here from the same size factor of 0.9. Cursor and active window
// are supplied by this struct, so the real mouse and focus play no part. The window object
// survives hiding, which lets a test read its fonts after the balloon has gone.
struct LookWorld {
  static inline HWND active = nullptr;
  static bool cursor_pos(POINT* out) {
    out->x = 500;
    out->y = 500;
    return true;
  }
  static HWND active_window() { return active; }
};

String look_text(const char* text) {
  String s;
  s.assign(text);
  return s;
}

class BalloonLookTest : public BoxTest {
 protected:
  static void SetUpTestSuite() {
    BoxTest::SetUpTestSuite();
    window_class_register_w(window_class_balloon, nullptr, -1);
  }
  void SetUp() override {
    BoxTest::SetUp();
    EditboxSettings::values[setting_balloon_enabled] = 1;
    // The factor behind the sizes expected in these tests. TearDown sets it back to 0, because the
    // values are static and outlast the test.
    EditboxSettings::values[setting_balloon_font_size] = 0.9;
    InputSources sources;
    sources.cursor_pos = LookWorld::cursor_pos;
    input_sources_set(&sources);
    PopupServices services;
    services.active_window = LookWorld::active_window;
    popup_services_set(&services);
    balloon_help_install();
    open(owner_);
    owner_.creation_tick = BoxRecord::ticks - 10000;
    LookWorld::active = owner_.hwnd;
  }
  void TearDown() override {
    balloon_help_destroy();
    owner_.close(close_no_ask);
    input_sources_set(nullptr);
    EditboxSettings::values[setting_balloon_font_size] = 0;
    BoxTest::TearDown();
  }

  // Shows a request at once and answers the balloon window.
  BalloonHelpWindow* show(BalloonHelpRequest r) {
    // Owner and anchor replace whatever the caller set, while the at-once flag is added, so flags
    // such as balloon_own_font survive. The request is passed by value and the caller's own stays
    // unchanged.
    r.owner_window = &owner_;
    r.anchor = Rect(450, 450, 550, 550);
    r.flags |= balloon_at_once;
    EXPECT_TRUE(balloon_help_show(r));
    balloon_help_tick();
    EXPECT_TRUE(balloon_help_is_shown());
    return balloon_help_window_get();
  }
  static Size client_size(BalloonHelpWindow* w) {
    RECT c{};
    GetClientRect(w->hwnd, &c);
    // A client rectangle starts at 0, 0 and its right and bottom are exclusive, so they are the
    // size itself.
    return Size(c.right, c.bottom);
  }
  // Converts through the owner window, so expected sizes use the owner's scale.
  int units(double u) { return units_to_pixels_int(u, &owner_); }

  FormWindow owner_;
};

}  // namespace

TEST_F(BalloonLookTest, TheLinesAreMadeWithTheirTextsAndLaidOutAroundTheText) {
  BalloonHelpRequest r;
  r.text = look_text("The text of the balloon");
  r.title = look_text("Title");
  r.side_note = look_text("Ctrl+S");
  r.bottom_line = look_text("bottom");
  BalloonHelpWindow* w = show(r);
  // Must stop the test on failure, since the three pointers are followed right below.
  ASSERT_TRUE(w->title && w->side_note && w->bottom_line);
  // Each line is a text control of the window, in its colour.
  EXPECT_EQ(w->title->window, w);
  EXPECT_EQ(w->title->text_element, balloon_title_text_element);
  EXPECT_EQ(w->bottom_line->text_element, balloon_title_text_element);
  EXPECT_EQ(w->side_note->text_element, balloon_side_note_text_element);
  EXPECT_EQ(w->bottom_line->justification, justification_right);
  EXPECT_EQ(w->side_note->justification, justification_right);
  // The title above the text, the side note on its row to its right, the
  // bottom line below the text.
  const Rect& t = w->text_control.rect;
  EXPECT_LT(w->title->rect.bottom, t.top);
  EXPECT_EQ(w->side_note->rect.top, w->title->rect.top);
  EXPECT_LT(w->title->rect.right, w->side_note->rect.left);
  EXPECT_GT(w->bottom_line->rect.top, t.bottom);
  // Everything inside the window.
  Size c = client_size(w);
  // Control rectangles include their last pixel while the client size is a count, hence strictly
  // less on the right and at the bottom.
  for (const Rect& inner : {t, w->title->rect, w->side_note->rect, w->bottom_line->rect}) {
    EXPECT_GE(inner.left, 0);
    EXPECT_LT(inner.right, c.cx);
    EXPECT_LT(inner.bottom, c.cy);
  }
  // A request without them deletes them.
  balloon_help_hide();
  // Nothing but the text is set, so the lines left from the first request must disappear.
  BalloonHelpRequest plain;
  plain.text = look_text("Other text");
  w = show(plain);
  EXPECT_FALSE(w->title);
  EXPECT_FALSE(w->side_note);
  EXPECT_FALSE(w->bottom_line);
}

TEST_F(BalloonLookTest, EachStyleSizesItsContent) {
  double f = 0.9;
  // The margin in pixels: 0.35 * 0.9 + 0.1 = 0.415 units, converted once so that rounding matches
  // in the sums below.
  int m = units(0.35 * f + 0.1);
  struct Case {
    int32_t style;
    int32_t glyph;
  } cases[] = {{balloon_style_plain, 0}, {balloon_style_box, 0}, {balloon_style_tail, 0}, {balloon_style_tail, 12}};
  for (const Case& c : cases) {
    BalloonHelpRequest r;
    r.text = look_text("Some help");
    r.style = c.style;
    r.icon_glyph = c.glyph;
    r.icon_picture = nullptr;
    BalloonHelpWindow* w = show(r);
    const Rect& t = w->text_control.rect;
    // Both edges belong to the rectangle, so the size is the difference plus one.
    int text_w = t.right - t.left + 1, text_h = t.bottom - t.top + 1;
    int line = w->text_control.layout.line_height();
    Size size = client_size(w);
    if (c.style == balloon_style_plain) {
      // The plain style adds only the system border on each side, with no margin.
      int border = GetSystemMetrics(SM_CXBORDER);
      EXPECT_EQ(size.cx, text_w + 2 * border) << c.style;
      EXPECT_EQ(size.cy, text_h + 2 * border) << c.style;
    } else if (c.style == balloon_style_box) {
      // At least two text lines wide, however short the text. For the height, a line of 16 adds
      // 11, since 0.7 * 16 = 11.2 is cut off; with text 16 high and a margin of 5 that makes 16 +
      // 11 + 10 = 37.
      EXPECT_EQ(size.cx, std::max(text_w + 2 * m, 2 * line)) << c.style;
      EXPECT_EQ(size.cy, text_h + static_cast<int>(0.7 * line) + 2 * m) << c.style;
    } else {
      int icon = c.glyph ? units(2.2 * f) : 0;
      // Three margins, and a fourth between icon and text when there is an icon. With text 60,
      // icon 24 and margin 5 the width is 60 + 29 + 15 = 104.
      int width = text_w + (icon ? icon + m : 0) + 3 * m;
      EXPECT_EQ(size.cx, std::max(width, 2 * units(2.0 * f))) << c.glyph;
      // The taller of text and icon counts, not their sum, since they stand side by side.
      EXPECT_EQ(size.cy, std::max(text_h, icon) + 2 * m + 2 * line) << c.glyph;
      // Without an icon the rectangle must be empty, its right edge one less than its left.
      EXPECT_EQ(w->icon_rect.right - w->icon_rect.left + 1, icon > 0 ? icon : 0) << c.glyph;
      if (icon) {
        EXPECT_LT(w->icon_rect.right, t.left);
      }
    }
    balloon_help_hide();
  }
  // A fixed height replaces the content's, even below four text lines.
  BalloonHelpRequest fixed;
  fixed.text = look_text("Fixed");
  fixed.style = balloon_style_box;
  fixed.fixed_height = 25;
  EXPECT_EQ(client_size(show(fixed)).cy, 25);
}

TEST_F(BalloonLookTest, FontsFollowTheSettingOrTheRequestsRecord) {
  BalloonHelpRequest r;
  r.text = look_text("Font sizes");
  r.title = look_text("Title");
  r.bottom_line = look_text("bottom");
  BalloonHelpWindow* w = show(r);
  // Takes the factor out again, so the check does not depend on the default font. A text size of 9
  // gives a base of 10, and then a title of 10.8 and a bottom line of 8.1.
  double base = w->text_control.font.size / 0.9;
  EXPECT_NEAR(w->title->font.size, base * 0.9 * 1.2, 0.01);
  EXPECT_NEAR(w->bottom_line->font.size, base * 0.9 * 0.9, 0.01);
  EXPECT_TRUE(w->title->font.style & font_style_bold);
  // A request with its own font takes the record.
  balloon_help_hide();
  FontSpec record("Courier New", 17.0);
  balloon_help_font_set(record);
  r.text = look_text("Own font");
  // Replaces the flags and selects the record set above; its size of 17 is used as it stands,
  // without the factor of 0.9.
  r.flags = balloon_own_font;
  w = show(r);
  EXPECT_EQ(w->text_control.font.face, look_text("Courier New"));
  EXPECT_EQ(w->text_control.font.size, 17.0);
  // The refresh hides the balloon.
  balloon_help_refresh();
  EXPECT_FALSE(balloon_help_is_shown());
}

TEST_F(BalloonLookTest, TheBodyAndItsOutlineTakeTheirSkinColours) {
  // The skin surfaces are shared, so copies are kept and put back at the end for the tests that
  // follow.
  Surface saved_body = *skin_element_surface(balloon_surface_element);
  Surface saved_frame = *skin_element_surface(balloon_frame_element);
  skin_element_surface(balloon_surface_element)->color_set(RGB(255, 255, 200));
  skin_element_surface(balloon_frame_element)->color_set(RGB(200, 0, 0));
  BalloonHelpRequest r;
  r.text = look_text("Coloured");
  r.style = balloon_style_box;
  BalloonHelpWindow* w = show(r);
  // Paints now; otherwise the pixels could be read before the window has drawn them.
  UpdateWindow(w->hwnd);
  Size c = client_size(w);
  const Rect& t = w->text_control.rect;
  // Just above the text in the middle lies the body; the leftmost column at half height is the
  // outline.
  EXPECT_EQ(window_client_pixel(w->hwnd, c.cx / 2, t.top - 1), RGB(255, 255, 200));
  EXPECT_EQ(window_client_pixel(w->hwnd, 0, c.cy / 2), RGB(200, 0, 0));
  *skin_element_surface(balloon_surface_element) = saved_body;
  *skin_element_surface(balloon_frame_element) = saved_frame;
}

TEST_F(BalloonLookTest, AChangeOfTheBalloonSizeHidesTheBalloonAndAppliesItsFonts) {
  // Reports a flag for the balloon's font size and none for other settings.
  struct BalloonSizeFlag {
    static uint32_t flags_get(int index) { return index == setting_balloon_font_size ? 0x4 : 0; }
  };
  BalloonHelpRequest r;
  r.text = look_text("Resized");
  BalloonHelpWindow* w = show(r);
  double before = w->text_control.font.size;
  // Keeps the usual value getters and swaps only the flags.
  WindowSettingsAccess access{EditboxSettings::int_get, EditboxSettings::double_get, BalloonSizeFlag::flags_get};
  WindowSettingsAccess old = window_settings_access_set(&access);
  // The new value is stored before the notice goes out, so that it is there to be read. It is
  // twice 0.9, hence the doubled font size below.
  EditboxSettings::values[setting_balloon_font_size] = 1.8;
  owner_.on_settings_notify(broadcast_setting_changed, setting_balloon_font_size);
  EXPECT_FALSE(balloon_help_is_shown());
  EXPECT_NEAR(w->text_control.font.size, 2 * before, 0.01);
  // If no access was installed before, int_get is null and a null pointer restores that state in
  // place of an empty record.
  window_settings_access_set(old.int_get ? &old : nullptr);
}
