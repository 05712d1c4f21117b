// The banner: a read-only, centred, bold edit box that never takes the
// focus, its three colour schemes, and its click, which runs its command
// (none for 11000) through the window.
#include "composite_fixture.h"
#include "qx/composite/banner_control.h"
#include "qx/window/font_spec.h"

namespace {

// Tests the banner's initial values, its colour schemes and its click. The window here records two
// command ids as they arrive and hands every command on to FormWindow. The click test pumps
// messages before it reads the list, so a command still waiting in the queue is counted too.
class CommandWindow : public FormWindow {
 public:
  // The window's own commands (layout and the like) are not recorded.
  bool on_command(int id, LPARAM source) override {
    // The no-command id is recorded as well; otherwise the empty list after the first click would
    // not show that it was held back.
    if (id == banner_no_command || id == 16230) commands.push_back(id);
    return FormWindow::on_command(id, source);
  }
  std::vector<int> commands;
};

class BannerControlTest : public CompositeTest {};

TEST_F(BannerControlTest, ConstructionAndSchemes) {
  BannerControl b;
  EXPECT_TRUE(b.is_read_only());
  EXPECT_EQ(b.justification, 97);
  EXPECT_TRUE(b.font_style & font_style_bold);
  EXPECT_DOUBLE_EQ(b.font_scale, 1.4);
  EXPECT_DOUBLE_EQ(b.layout.margins.left, 0.55);
  EXPECT_DOUBLE_EQ(b.layout.margins.top, 0.55);
  EXPECT_TRUE(b.flags & control_unfocusable);
  EXPECT_EQ(b.variety_get(), 14);
  EXPECT_EQ(b.command, 11000);
  struct Scheme {
    void (BannerControl::*set)();
    uint32_t c1, c2, c3, c4, text;
  };
  // The colours read blue, green, red from the high byte down: 0x2828C8 has red 0xC8 with green
  // and blue at 0x28.
  const Scheme schemes[] = {
      {&BannerControl::scheme_red_set, 0x2828C8, 0x5252DA, 0x2828C8, 0x1E1E96, 0x00FFFF},
      {&BannerControl::scheme_green_set, 0x228622, 0x2BA92B, 0x228622, 0x114311, 0xFFFFFF},
      {&BannerControl::scheme_yellow_set, 0x00D3D6, 0x20F6FE, 0x00D3D6, 0x00989A, 0x000000},
  };
  // One banner goes through the schemes in turn, so each must replace all the colours the one
  // before it set.
  for (const Scheme& s : schemes) {
    (b.*s.set)();
    Surface* surface = b.background_element_get();
    EXPECT_EQ(surface, &b.surface);
    EXPECT_EQ(surface->ctype, 7);
    EXPECT_EQ(surface->color1, s.c1);
    EXPECT_EQ(surface->color2, s.c2);
    EXPECT_EQ(surface->color3, s.c3);
    EXPECT_EQ(surface->color4, s.c4);
    Color text;
    b.text_color_get(text);
    EXPECT_EQ(text.value, s.text);
  }
}

TEST_F(BannerControlTest, ClickRunsItsCommandUnlessNone) {
  CommandWindow w;
  ASSERT_TRUE(w.create_with_style(0x3F | creation_unicode));
  BannerControl b;
  b.window_set(&w);
  EXPECT_TRUE(b.mouse_left_click(1, 1, 0));
  pump();
  EXPECT_TRUE(w.commands.empty());
  b.command = 16230;
  EXPECT_TRUE(b.mouse_left_click(1, 1, 0));
  pump();
  ASSERT_EQ(w.commands.size(), 1u);
  EXPECT_EQ(w.commands[0], 16230);
  // Detached first, so the window is destroyed without the banner attached.
  b.window_set(nullptr);
  DestroyWindow(w.hwnd);
}

}  // namespace
