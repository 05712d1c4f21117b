// Window appearance: the caption and menu-bar heights, border widths, shape
// kinds, captions, icons, frame state and the DIB header.
#include <gtest/gtest.h>
#include <windows.h>

#include <vector>

#include "appearance_seams.h"
#include "qx/system/display_metrics.h"
#include "qx/window/canvas.h"
#include "qx/window/interface_metrics.h"
#include "qx/window/picture.h"
#include "qx/window/window_appearance.h"
#include "qx/window/window_metrics.h"
#include "window_fixture.h"

namespace {

// Fixture for the tests that need windows, settings and screen metrics. The base SetUp runs first,
// then the display metrics are refreshed, because the expected pixel sizes below are derived from
// the dpi.
class AppearanceTest : public WindowTest {
 protected:
  // Lives as long as one test. The test bodies change settings by writing to its static values
  // array, indexed by setting number, and the window code then reads what they wrote.
  SettingsTable settings;
  void SetUp() override {
    WindowTest::SetUp();
    refresh_display_metrics();
    // The screen canvas is shared between tests, so a DC is attached just when it has none and is
    // reused otherwise.
    if (!screen_canvas.hdc) screen_canvas.screen_dc_attach();
  }
};

// Records the pictures rendered as window icons (a real icon of the size).
struct IconRenders {
  // Replaces the window icon renderer for the length of a scope. The constructor empties the log
  // and installs render, keeping the previous renderer in saved; the destructor puts that one
  // back. Two overlapping scopes would share one log.
  struct Call {
    Picture* picture;
    int cx, cy;
    double scale;
  };
  // Static because render is installed as a plain function and has no object to write to. It
  // outlives a scope, which is why the constructor clears it.
  static inline std::vector<Call> calls;
  static HICON render(Picture* p, int cx, int cy, double scale) {
    calls.push_back({p, cx, cy, scale});
    // CreateIcon wants monochrome rows padded to 16 bits: a 16 pixel wide icon takes (16 + 15) /
    // 16 * 2 = 2 bytes a row, a 32 pixel one takes 4. The same zeroed buffer serves as both the
    // AND and the XOR mask.
    std::vector<BYTE> mask(static_cast<size_t>((cx + 15) / 16 * 2 * cy), 0);
    return CreateIcon(GetModuleHandleW(nullptr), cx, cy, 1, 1, mask.data(), mask.data());
  }
  WindowIconRender saved;
  IconRenders() {
    calls.clear();
    saved = window_icon_render_set(render);
  }
  ~IconRenders() { window_icon_render_set(saved); }
};

}  // namespace

TEST_F(AppearanceTest, CaptionAndMenuBarHeightsFollowTheSettings) {
  // The heights in the table hold at 96 dpi, so the test stops here on a screen with another scale
  // instead of reporting wrong heights.
  ASSERT_EQ(screen_dpi_y(), 96);
  struct Case {
    int caption_setting, menubar_setting;
    int caption, menu_bar;
  };
  // The caption gives 8 for both -33 and -100, and the menu bar gives 8 for both -33 and 0, so low
  // settings end at a floor instead of shrinking further. Equal settings need not give equal
  // heights: 50 yields 21 for the caption and 19 for the menu bar.
  for (Case c : {Case{50, 50, 21, 19}, Case{-33, -33, 8, 8}, Case{-100, 0, 8, 8}, Case{100, 100, 34, 31}}) {
    SettingsTable::values[setting_caption_height] = c.caption_setting;
    SettingsTable::values[setting_menubar_height] = c.menubar_setting;
    // The getters return stored heights, so a changed setting shows up after this call and not
    // before it.
    caption_heights_update();
    EXPECT_EQ(caption_height_get(), c.caption) << c.caption_setting;
    EXPECT_EQ(menu_bar_height_get(), c.menu_bar) << c.menubar_setting;
  }
  window_metrics_refresh();
  // A quarter of the 96 dpi asserted at the start: 96 / 4 = 24.
  EXPECT_EQ(quarter_dpi_get(), 24);
}

TEST_F(AppearanceTest, ControlBorderWidthIsAtLeastOne) {
  struct Case {
    double thickness;
    int width;
  };
  WindowBase w;
  // Thicknesses of 0.0 and 0.01 would round to no border at all; both are raised to one pixel. The
  // update returns the width and also stores it in control_border_width.
  for (Case c : {Case{0.35, 2}, Case{0.0, 1}, Case{0.01, 1}, Case{1.0, 6}}) {
    SettingsTable::values[setting_border_thickness] = c.thickness;
    EXPECT_EQ(w.border_width_update(), c.width) << c.thickness;
    EXPECT_EQ(w.control_border_width, c.width);
  }
  // Differs on purpose from the control width, which the last case above left at 6, so the checks
  // below can tell which of the two fields border_pixels reads.
  w.border_width = 7;
  EXPECT_EQ(w.border_pixels(), 7);
  // Two borders of 7 pixels make the 14; the row itself is 1.18 units converted to pixels.
  EXPECT_EQ(w.toolbar_row_height(), 14 + units_to_pixels_int(1.18, nullptr)) << "two borders and the row";
  w.scaling_active = true;
  // With scaling active the answer switches from border_width, 7, to control_border_width, 6.
  EXPECT_EQ(w.border_pixels(), w.control_border_width);
}

TEST_F(AppearanceTest, CaptionHeightOfTheWindow) {
  WindowBase w;
  // Without a window there is no style to look at, and the height is 0.
  EXPECT_EQ(w.caption_height(), 0);
  ASSERT_TRUE(w.create_with_style(creation_popup | creation_border));
  EXPECT_EQ(w.caption_height(), 0);  // no WS_CAPTION
  w.close(close_no_ask);
  ASSERT_TRUE(w.create_with_style(creation_caption | creation_sysmenu));
  EXPECT_EQ(w.caption_height(), GetSystemMetrics(SM_CYCAPTION));
  caption_heights_update();
  // Written straight to the field, so nothing is recomputed; caption_height looks at the flag on
  // each call and moves from the system metric to the framework's own height. The 21 is what a
  // caption setting of 50 gives in the first test.
  w.draws_own_frame = 1;
  EXPECT_EQ(w.caption_height(), 21);
  w.draws_own_frame = 0;
  w.close(close_no_ask);
}

TEST_F(AppearanceTest, NonClientBorderWidthAndShapeKind) {
  struct Case {
    DWORD style;
    bool own_frame;
    int width;
  };
  // 11 x 96 x 0.25 x 1.1 / 72 is 4.03 and becomes 4; with 0.9 in place of 1.1 it is 3.3 and
  // becomes 3.
  const int sizable_own = 4;  // 11 pt x 96 dpi x 0.25 x 1.1 / 72
  const int static_own = 3;   // 11 pt x 96 dpi x 0.25 x 0.9 / 72
  // WS_BORDER decides whether there is a border: WS_THICKFRAME without it still gives 0. With it,
  // WS_THICKFRAME chooses between the sizing and the fixed width, and own_frame between the
  // framework's widths and the system metrics.
  for (Case c : {Case{WS_POPUP, false, 0}, Case{WS_POPUP | WS_THICKFRAME, false, 0},
                 Case{WS_BORDER | WS_THICKFRAME, false, GetSystemMetrics(SM_CXFRAME)},
                 Case{WS_BORDER, false, GetSystemMetrics(SM_CXDLGFRAME)},
                 Case{WS_BORDER | WS_THICKFRAME, true, sizable_own}, Case{WS_BORDER, true, static_own}}) {
    WindowBase w;
    w.draws_own_frame = c.own_frame;
    // The style is passed in, so the width can be worked out for an object that has no window yet.
    w.nc_border_width_set(c.style, 0);
    EXPECT_EQ(w.border_width, c.width) << std::hex << c.style << " " << c.own_frame;
  }
  EXPECT_EQ(qxs_window_border_thickness_sizable_get(), sizable_own);
  EXPECT_EQ(qxs_window_border_thickness_static_get(), static_own);

  WindowBase borderless;
  EXPECT_EQ(borderless.shape_kind_update(), shape_unknown);  // no window
  ASSERT_TRUE(borderless.create_with_style(creation_popup));
  EXPECT_EQ(borderless.border_width, 0);
  EXPECT_EQ(borderless.shape_kind_current(), shape_borderless);
  // A border width that no longer fits the borderless kind. The update keeps a kind that is
  // already known and does not derive it again from the width.
  borderless.border_width = 3;
  EXPECT_EQ(borderless.shape_kind_update(), shape_borderless);  // kept
  borderless.close(close_no_ask);

  WindowBase framed;
  ASSERT_TRUE(framed.create_with_style(creation_caption | creation_sizable));
  EXPECT_GT(framed.border_width, 0);
  EXPECT_EQ(framed.shape_kind_update(), shape_system_frame);
  // Back to unknown, because a known kind is kept; without this the new own-frame flag would not
  // change the answer.
  framed.shape_kind = shape_unknown;
  framed.draws_own_frame = 1;
  EXPECT_EQ(framed.shape_kind_current(), shape_own_frame);
  // The region kind is kept too, even though the window still has its own-frame flag set.
  framed.shape_kind = shape_region;
  EXPECT_EQ(framed.shape_kind_update(), shape_region);
  framed.draws_own_frame = 0;
  framed.close(close_no_ask);
}

TEST_F(AppearanceTest, CaptionTexts) {
  WindowBase w;
  // The separator belongs to the second part: with an empty one the caption is just \"Doc\", with
  // no trailing dash.
  w.caption_set_parts_w(L"Doc", L"");
  EXPECT_STREQ(w.caption_w.c_str_w(), L"Doc");
  w.caption_set_parts_w(L"Doc", L"Tabrelle");
  EXPECT_STREQ(w.caption_w.c_str_w(), L"Doc - Tabrelle");
  ASSERT_TRUE(w.create_with_style(creation_caption | creation_sysmenu));
  // The narrow and the wide caption exclude each other. Setting one empties the other, so a stale
  // text in the second form cannot be taken for the current caption.
  w.caption_set("Plain");
  EXPECT_EQ(w.caption_w.length, 0);
  char text[64] = {};
  GetWindowTextA(w.hwnd, text, sizeof text);
  EXPECT_STREQ(text, "Plain");
  w.caption_set_w(L"Wide");
  EXPECT_EQ(w.caption.length, 0);
  wchar_t wtext[64] = {};
  GetWindowTextW(w.hwnd, wtext, 64);
  EXPECT_STREQ(wtext, L"Wide");
  // The minimum width has to leave room beyond three caption buttons.
  EXPECT_GT(w.caption_min_width(), 3 * GetSystemMetrics(SM_CXSIZE));
  // A window drawing its own frame keeps its window text in step as well:
  // the taskbar and task switching read that text.
  w.draws_own_frame = 1;
  // Shows the window without activating it, so the caption is now changed on a visible window that
  // draws its own frame.
  ShowWindow(w.hwnd, SW_SHOWNA);
  w.caption_set_w(L"Tabrelle - C:\\data\\a.csv *");
  wchar_t own[96] = {};
  GetWindowTextW(w.hwnd, own, 96);
  EXPECT_STREQ(own, L"Tabrelle - C:\\data\\a.csv *");
  w.caption_set("Plain own");
  GetWindowTextA(w.hwnd, text, sizeof text);
  EXPECT_STREQ(text, "Plain own");
  w.draws_own_frame = 0;
  w.close(close_no_ask);
}

// A missing or empty picture removes an icon that came from a picture, both the kind and the
// pointer. An icon of another kind, here 2, is left as it was.
TEST_F(AppearanceTest, IconSetWithAnEmptyPictureClearsOnlyAPictureIcon) {
  WindowBase w;
  Picture empty;
  w.icon_kind = icon_kind_picture;
  w.icon_picture = &empty;
  w.icon_set(&empty);
  EXPECT_EQ(w.icon_kind, 0);
  EXPECT_EQ(w.icon_picture, nullptr);
  w.icon_kind = 2;
  w.icon_set(nullptr);
  EXPECT_EQ(w.icon_kind, 2);
}

TEST_F(AppearanceTest, IconApplySendsTheSmallIcon) {
  // Declared before the windows and so destroyed after them: the recording renderer stays
  // installed until both windows are gone.
  IconRenders renders;
  Picture picture;
  WindowBase w;
  w.icon_kind = icon_kind_picture;
  w.icon_picture = &picture;
  ASSERT_TRUE(w.create_with_style(creation_caption | creation_sysmenu));  // creation applies it
  // Creation renders twice, the small icon first and the large one second; the checks below depend
  // on that order. The assert also guards the indexing of calls.
  ASSERT_EQ(IconRenders::calls.size(), 2u);
  EXPECT_EQ(IconRenders::calls[0].picture, &picture);
  EXPECT_EQ(IconRenders::calls[0].cx, GetSystemMetrics(SM_CXSMICON));
  EXPECT_EQ(IconRenders::calls[0].cy, GetSystemMetrics(SM_CYSMICON));
  EXPECT_EQ(IconRenders::calls[0].scale, 1.0);
  EXPECT_EQ(IconRenders::calls[1].picture, &picture);
  EXPECT_EQ(IconRenders::calls[1].cx, GetSystemMetrics(SM_CXICON));
  EXPECT_EQ(IconRenders::calls[1].cy, GetSystemMetrics(SM_CYICON));
  EXPECT_NE(w.small_icon, nullptr);
  // WM_GETICON asks the window itself, which shows that the rendered icon was really handed over
  // and not just stored in small_icon.
  EXPECT_EQ(reinterpret_cast<HICON>(SendMessageW(w.hwnd, WM_GETICON, ICON_SMALL, 0)), w.small_icon);
  EXPECT_NE(reinterpret_cast<HICON>(SendMessageW(w.hwnd, WM_GETICON, ICON_BIG, 0)), nullptr);
  // In icon mode 0 applying renders nothing, so the count stays at 2, while the class icon is
  // still available.
  w.icon_mode = 0;
  w.icon_apply();
  EXPECT_EQ(IconRenders::calls.size(), 2u);
  EXPECT_NE(w.class_icon_get(), nullptr);
  EXPECT_STREQ(w.class_name_get().c_str(), framework_class_name());

  // An owned popup with its own frame gets none in icon mode 1.
  WindowBase popup;
  popup.icon_kind = icon_kind_picture;
  popup.icon_picture = &picture;
  // The owner and the frame mode are set before creation, since creation is what applies the icon.
  // The count staying at 2 shows that the popup rendered none.
  popup.owner_set(&w);
  popup.frame_mode_set(1);
  ASSERT_TRUE(popup.create_with_style(creation_caption | creation_owned_popup));
  EXPECT_TRUE(popup.draws_own_frame);
  EXPECT_EQ(IconRenders::calls.size(), 2u);
  popup.close(close_no_ask);
  w.close(close_no_ask);
}

TEST_F(AppearanceTest, APictureIconReachesTheWindowWithoutARenderSet) {
  // A 32 x 32 picture of two colours: the window renders it by itself.
  DIB_Image dib;
  ASSERT_TRUE(dib.create(32, 32, 24));
  auto* px = static_cast<unsigned char*>(dib.pixels());
  // A row is 32 x 3 = 96 bytes, already a multiple of 4, so there is no padding and i % 3 == 0
  // hits the first byte of each pixel. DIB bytes run blue, green, red, which makes blue 200 and
  // the other two 40.
  for (int i = 0; i < dib.pixel_bytes(); ++i) px[i] = static_cast<unsigned char>(i % 3 == 0 ? 200 : 40);
  Picture picture;
  picture.image_set(dib);
  WindowBase w;
  w.icon_set(&picture);
  ASSERT_TRUE(w.create_with_style(creation_caption | creation_sysmenu));
  HICON small = reinterpret_cast<HICON>(SendMessageW(w.hwnd, WM_GETICON, ICON_SMALL, 0));
  HICON large = reinterpret_cast<HICON>(SendMessageW(w.hwnd, WM_GETICON, ICON_BIG, 0));
  ASSERT_NE(small, nullptr);
  ASSERT_NE(large, nullptr);
  struct Case {
    HICON icon;
    int cx, cy;
  };
  for (Case c : {Case{small, GetSystemMetrics(SM_CXSMICON), GetSystemMetrics(SM_CYSMICON)},
                 Case{large, GetSystemMetrics(SM_CXICON), GetSystemMetrics(SM_CYICON)}}) {
    ICONINFO info{};
    ASSERT_TRUE(GetIconInfo(c.icon, &info));
    BITMAP bm{};
    ASSERT_TRUE(GetObjectW(info.hbmColor ? info.hbmColor : info.hbmMask, sizeof bm, &bm));
    EXPECT_EQ(bm.bmWidth, c.cx);
    // An icon without a colour bitmap keeps its AND and XOR masks stacked in hbmMask, so that
    // bitmap is twice as tall: 32 rows for a 16 pixel icon.
    EXPECT_EQ(bm.bmHeight, info.hbmColor ? c.cy : 2 * c.cy);
    // GetIconInfo creates new bitmaps for the caller, who has to delete them; the icon itself is
    // not affected.
    if (info.hbmColor) DeleteObject(info.hbmColor);
    if (info.hbmMask) DeleteObject(info.hbmMask);
  }
  // Applying again replaces both; closing destroys what the window was given.
  w.icon_apply();
  HICON large_again = reinterpret_cast<HICON>(SendMessageW(w.hwnd, WM_GETICON, ICON_BIG, 0));
  ASSERT_NE(large_again, nullptr);
  ICONINFO info{};
  // GetIconInfo fails on a destroyed icon, so this shows that the first large icon was freed when
  // it was replaced and not left behind.
  EXPECT_FALSE(GetIconInfo(large, &info));
  w.close(close_no_ask);
  EXPECT_EQ(w.small_icon, nullptr);
  EXPECT_FALSE(GetIconInfo(large_again, &info));
}

TEST_F(AppearanceTest, FrameRefreshWaitsForTheShowOfAHiddenWindow) {
  WindowBase w;
  ASSERT_TRUE(w.create_with_style(creation_caption | creation_sysmenu));
  ASSERT_FALSE(IsWindowVisible(w.hwnd));
  w.frame_refresh();
  EXPECT_TRUE(w.frame_refresh_pending());
  // The pending mark sits in the upper half of the 64-bit state word, at bit 12 + 32 = 44. The
  // constant pins that position as well as the query function.
  EXPECT_TRUE(w.state_has(0x1000ull << 32));
  // Showing the window carries out the postponed refresh and clears the mark. Once it is visible,
  // a refresh leaves nothing pending.
  w.show(true);
  EXPECT_FALSE(w.frame_refresh_pending());
  w.frame_refresh(true);
  EXPECT_FALSE(w.frame_refresh_pending());
  w.close(close_no_ask);
}

TEST_F(AppearanceTest, GlyphCursorIds) {
  struct Case {
    int hit, id;
  };
  // Hit 4 has an id of its own, 10 and 11 share one, and the remaining codes, 0 included, fall
  // back to 50.
  for (Case c : {Case{4, 66}, Case{10, 23}, Case{11, 23}, Case{5, 50}, Case{0, 50}, Case{9, 50}})
    EXPECT_EQ(WindowBase::glyph_cursor_id(c.hit), c.id) << c.hit;
}

TEST_F(AppearanceTest, SizeButtonsNeedTheSetting) {
  WindowBase w;
  // Takes the default creation style without its show-and-activate bit.
  ASSERT_TRUE(w.create_with_style(creation_default & ~creation_show_activate));
  // Being allowed to enlarge is not enough: the buttons stay hidden until the setting is switched
  // on.
  ASSERT_TRUE(w.enlarge_allowed());
  EXPECT_FALSE(w.enlarge_button_shown());
  EXPECT_FALSE(w.shrink_button_shown());
  SettingsTable::values[setting_show_size_buttons] = 1;
  EXPECT_TRUE(w.enlarge_button_shown());
  EXPECT_TRUE(w.shrink_button_shown());
  // This state bit takes away the enlarge button alone. Shrinking and sizing remain possible.
  w.state_set(state_no_maximize_800);
  EXPECT_TRUE(w.no_enlarge());
  EXPECT_FALSE(w.enlarge_button_shown());
  EXPECT_TRUE(w.shrink_button_shown());
  EXPECT_TRUE(w.is_sizable());
  w.close(close_no_ask);
}

TEST_F(AppearanceTest, StateFlagsAndHotElement) {
  WindowBase w;
  w.no_minimize_box_set(true);
  EXPECT_TRUE(w.no_minimize());
  w.no_minimize_box_set(false);
  EXPECT_FALSE(w.no_minimize());
  // The setter returns the state word as it was before the change, so the first result lacks the
  // bit and the one from switching off still has it.
  uint64_t before = w.no_clip_set(true);
  EXPECT_FALSE(before & state_no_clip_children);
  EXPECT_TRUE(w.no_clip());
  EXPECT_TRUE(w.no_clip_set(false) & state_no_clip_children);
  EXPECT_FALSE(w.no_clip());
  w.hot_part = hit_close;
  EXPECT_TRUE(w.hot_element_is(hit_close));
  EXPECT_FALSE(w.hot_element_is(hit_caption));
  w.hot_part = hit_caption;
  EXPECT_FALSE(w.hot_element_is(hit_caption));  // not a caption button
  w.hot_element_clear();
  EXPECT_EQ(w.hot_element_get(), 0);
  w.pressed_part = hit_minimize;
  w.pressed_element_clear();
  EXPECT_EQ(w.pressed_part, 0);
  w.unicode_mark();
  EXPECT_TRUE(w.creation_style & creation_unicode);
}

TEST_F(AppearanceTest, OwnFrameSwitchRecomputesShapeAndBorder) {
  WindowBase w;
  ASSERT_TRUE(w.create_with_style(creation_caption | creation_sizable));
  ASSERT_EQ(w.shape_kind_update(), shape_system_frame);
  // Unlike a write to draws_own_frame, this call also derives the shape kind and the border width
  // anew, in both directions.
  w.own_frame_set(true);
  EXPECT_TRUE(w.draws_own_frame);
  EXPECT_EQ(w.shape_kind, shape_own_frame);
  EXPECT_EQ(w.border_width, qxs_window_border_thickness_sizable_get());
  w.own_frame_set(false);
  EXPECT_EQ(w.border_width, GetSystemMetrics(SM_CXFRAME));
  w.close(close_no_ask);
}

TEST_F(AppearanceTest, RegionWrappers) {
  WindowBase w;
  ASSERT_TRUE(w.create_with_style(creation_caption | creation_sizable));
  // A window without a region gives null, not an empty region.
  EXPECT_EQ(w.window_region_copy(), nullptr);
  w.region_reset();
  EXPECT_TRUE(w.region_set);
  // The copy belongs to the caller, hence the DeleteObject below.
  HRGN copy = w.window_region_copy();
  ASSERT_NE(copy, nullptr);
  RECT box{};
  GetRgnBox(copy, &box);
  EXPECT_EQ(box.right, region_reset_width);
  EXPECT_EQ(box.bottom, region_reset_height);
  DeleteObject(copy);
  HRGN same = CreateRectRgn(0, 0, region_reset_width, region_reset_height);
  // An equal region is not set again, and the handle remains the test's to delete. After a true
  // result below the test leaves the handle alone, since a region given to a window belongs to the
  // system.
  EXPECT_FALSE(w.region_set_if_changed(same));
  DeleteObject(same);
  EXPECT_TRUE(w.region_set_if_changed(CreateRectRgn(0, 0, 50, 40)));
  w.close(close_no_ask);
}

TEST(DibHeader, TopDownWithMasksForSixteenBits) {
  DIB_HeaderMasks h;
  dib_header_init(h, 10, 5, 16);
  // A negative height marks a top-down image, whose first row in memory is the top one.
  EXPECT_EQ(h.header.biHeight, -5);
  EXPECT_EQ(h.header.biWidth, 10);
  EXPECT_EQ(h.header.biCompression, static_cast<DWORD>(BI_BITFIELDS));
  // Five bits for each channel: red in bits 10 to 14, green in 5 to 9, blue in 0 to 4.
  EXPECT_EQ(h.masks[0], 0x7C00u);
  EXPECT_EQ(h.masks[1], 0x3E0u);
  EXPECT_EQ(h.masks[2], 0x1Fu);
  // Rows are padded to 4 bytes. Ten 16-bit pixels take exactly 20; ten 24-bit pixels take 30,
  // which becomes 32, so the second image has 160 bytes.
  EXPECT_EQ(h.header.biSizeImage, 20u * 5);
  // Uses the same header again: the masks of the 16-bit call must be cleared, not left behind.
  dib_header_init(h, 10, 5, 24);
  EXPECT_EQ(h.header.biCompression, static_cast<DWORD>(BI_RGB));
  EXPECT_EQ(h.masks[0], 0u);
  EXPECT_EQ(h.header.biSizeImage, 32u * 5);
}

TEST_F(AppearanceTest, SettingChangeMessagesRecomputeTheHeights) {
  WindowBase w;
  ASSERT_TRUE(w.create_with_style(creation_caption | creation_sysmenu));
  SettingsTable::values[setting_caption_height] = -33;
  caption_heights_update();
  ASSERT_EQ(caption_height_get(), 8);
  // Just the setting changes here; the stored height is still 8 until the message makes the window
  // recompute it.
  SettingsTable::values[setting_caption_height] = 50;
  SendMessageW(w.hwnd, WM_SETTINGCHANGE, 0, 0);
  EXPECT_EQ(caption_height_get(), 21);
  w.close(close_no_ask);
}

TEST_F(AppearanceTest, LargeCaptionIconNeedsOwnFrameMenuBarSettingAndPicture) {
  WindowBase w;
  ASSERT_TRUE(w.create_with_style(creation_caption | creation_sysmenu));
  // Declared after the window and so destroyed before it. The window holds a plain pointer to it,
  // which is set back to null before the test ends.
  Deque<Menu> bar;
  w.draws_own_frame = 1;
  w.menu_bar = &bar;
  w.icon_kind = icon_kind_picture;
  // Own frame, menu bar and picture kind are in place, and the setting alone is missing. The steps
  // below then remove the picture kind and the menu bar one at a time.
  EXPECT_FALSE(w.large_caption_icon());
  SettingsTable::values[setting_large_caption_icon] = 1;
  EXPECT_TRUE(w.large_caption_icon());
  w.icon_kind = 0;
  EXPECT_FALSE(w.large_caption_icon());
  w.icon_kind = icon_kind_picture;
  w.menu_bar = nullptr;
  EXPECT_FALSE(w.large_caption_icon());
  w.draws_own_frame = 0;
  w.close(close_no_ask);
}

namespace {

// A 32-bit DIB section selected into a memory canvas.
struct PaintedCanvas {
  // The constructor fills the whole bitmap with one colour. The canvas is destroyed after the
  // destructor body, so its DC is still there when the old bitmap is put back.
  Canvas canvas;
  HBITMAP dib = nullptr;
  HGDIOBJ old = nullptr;
  PaintedCanvas(int w, int h, COLORREF color) {
    canvas.memory_dc_create(nullptr);
    BITMAPINFO info{};
    info.bmiHeader.biSize = sizeof info.bmiHeader;
    info.bmiHeader.biWidth = w;
    info.bmiHeader.biHeight = -h;
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    void* bits = nullptr;
    dib = CreateDIBSection(canvas.hdc, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
    old = SelectObject(canvas.hdc, dib);
    HBRUSH b = CreateSolidBrush(color);
    RECT r{0, 0, w, h};
    FillRect(canvas.hdc, &r, b);
    DeleteObject(b);
  }
  ~PaintedCanvas() {
    // A bitmap that is still selected into a DC cannot be deleted, so the original one goes back
    // first.
    SelectObject(canvas.hdc, old);
    DeleteObject(dib);
  }
};

}  // namespace

TEST(CanvasStock, ImageCopyIsATwentyFourBitCopyOfTheRectangle) {
  PaintedCanvas painted(8, 6, RGB(10, 20, 30));
  ASSERT_NE(painted.canvas.hdc, nullptr);
  // A right edge left of the left edge is an empty rectangle and gives no bitmap.
  EXPECT_EQ(painted.canvas.window_image_copy(Rect(0, 0, -1, 5)), nullptr);
  // The edges are inclusive: 5 - 2 + 1 = 4 pixels wide and 4 - 1 + 1 = 4 high.
  HBITMAP copy = painted.canvas.window_image_copy(Rect(2, 1, 5, 4));
  ASSERT_NE(copy, nullptr);
  DIBSECTION section{};
  ASSERT_EQ(GetObjectW(copy, sizeof section, &section), static_cast<int>(sizeof section));
  EXPECT_EQ(section.dsBm.bmWidth, 4);
  EXPECT_EQ(section.dsBm.bmHeight, 4);
  EXPECT_EQ(section.dsBm.bmBitsPixel, 24);
  const BYTE* p = static_cast<const BYTE*>(section.dsBm.bmBits);
  EXPECT_EQ(p[0], 30);  // blue, green, red
  EXPECT_EQ(p[1], 20);
  EXPECT_EQ(p[2], 10);
  DeleteObject(copy);
  EXPECT_EQ(painted.canvas.device_caps_bits(), GetDeviceCaps(painted.canvas.hdc, BITSPIXEL));
  // A canvas without a DC answers 0 and null instead of failing, and it still stores a font
  // quality.
  Canvas none;
  EXPECT_EQ(none.device_caps_bits(), 0);
  EXPECT_EQ(none.window_image_copy(Rect(0, 0, 3, 3)), nullptr);
  none.font_quality_set(5);
  EXPECT_EQ(none.font_quality, 5);
}

TEST(CanvasStock, BlitAndSelectDelete) {
  PaintedCanvas from(4, 4, RGB(200, 0, 0));
  PaintedCanvas to(4, 4, RGB(0, 0, 0));
  // The first point is the target and the last one the source. The 2 x 2 block lands on (1, 1) to
  // (2, 2), so (0, 0) must keep its black.
  EXPECT_TRUE(to.canvas.blit_from(from.canvas, Point(1, 1), Size(2, 2), Point(0, 0), SRCCOPY));
  EXPECT_EQ(GetPixel(to.canvas.hdc, 1, 1), RGB(200, 0, 0));
  EXPECT_EQ(GetPixel(to.canvas.hdc, 0, 0), RGB(0, 0, 0));
  Canvas none;
  EXPECT_FALSE(none.blit_from(from.canvas, Point(0, 0), Size(1, 1), Point(0, 0), SRCCOPY));
  HPEN first = CreatePen(PS_SOLID, 1, 0), second = CreatePen(PS_SOLID, 2, 0);
  HGDIOBJ stock = SelectObject(to.canvas.hdc, first);
  // Selects the new object and deletes the one it replaces. Pens show that this is not limited to
  // bitmaps.
  EXPECT_TRUE(to.canvas.bitmap_select_delete(second));
  EXPECT_EQ(GetObjectType(first), 0u);  // deleted
  // The stock pen goes back first, so that the second pen is no longer selected when it is
  // deleted.
  SelectObject(to.canvas.hdc, stock);
  DeleteObject(second);
  EXPECT_FALSE(none.bitmap_select_delete(second));
}
