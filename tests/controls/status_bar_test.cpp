// The status bar: pane texts (code-page conversion, missing and fixed
// panes, a repeated text redrawn once), command descriptions, the height
// and pane rectangles, its place at the bottom of the owner's content, and
// menu hints through the popup menu window's hot option.
#include <string>

#include "menu_test_support.h"
#include "qx/controls/status_bar.h"

namespace {

std::string pane_text(StatusBar& bar, int pane = 0) {
  StatusPane* p = bar.pane_get(pane);
  if (!p) return "<none>";
  std::string out;
  for (int i = 0; i < p->text.length_w(); ++i) out += static_cast<char>(p->text.c_str_w()[i]);
  return out;
}

// Asks for the update area without erasing or validating it, so the area is still pending
// afterwards. With nothing pending the rectangle comes back as zeros.
bool bar_update_pending(StatusBar& bar, RECT* area = nullptr) {
  RECT r{};
  bool pending = GetUpdateRect(bar.hwnd, &r, FALSE) != 0;
  if (area) *area = r;
  return pending;
}

// An owner with a status bar that records, for each command it runs, the
// status text at that moment.
class StatusOwner : public FormWindow {
 public:
  StatusBar bar;
  std::vector<std::pair<int, std::string>> commands;
  // Takes the ids 100 to 199 and notes the first pane's text before returning, so a test can see
  // whether the hint was already gone. Other ids go on to FormWindow.
  bool on_command(int id, LPARAM source) override {
    if (id >= 100 && id < 200) {
      commands.push_back({id, pane_text(bar)});
      return true;
    }
    return FormWindow::on_command(id, source);
  }
};

class StatusBarTest : public MenuTest {
 protected:
  // The owner shown, with its bar of panes 0-99, 100-159 (fixed) and the
  // rest.
  void open_with_bar(StatusOwner& owner) {
    open(owner);
    ASSERT_TRUE(owner.bar.create(&owner));
    // The bar must exist before the owner points to it. The content rectangle is then marked stale
    // and read again, so that it is worked out with the bar in place.
    owner.status_bar = &owner.bar;
    owner.content_rect_dirty();
    owner.content_rect_get();
    // These are right edges, each the last pixel of its pane, so the next pane starts one further:
    // 0 to 99, 100 to 159, and 160 to the end.
    const int32_t rights[] = {99, 159, status_pane_to_end};
    const uint32_t flags[] = {0, status_pane_fixed, 0};
    owner.bar.panes_set(rights, flags, 3);
    pump();
    // Drops the painting left over from creation and layout, so a later pending area comes from
    // the test's own calls.
    ValidateRect(owner.bar.hwnd, nullptr);
  }
};

}  // namespace

TEST_F(StatusBarTest, TheBarStandsAtTheBottomOfItsOwnersContent) {
  StatusOwner owner;
  Rect before = owner.content_rect_get();
  open_with_bar(owner);
  StatusBar& bar = owner.bar;
  int h = bar.height_get();
  EXPECT_EQ(h, bar.control_font_height() + 2 * bar.border_width_update());
  // A height the bar would not compute itself shows that the stored one is returned. The real
  // height goes back before the layout below uses it.
  bar.height = 7;
  EXPECT_EQ(bar.height_get(), 7) << "computed once";
  bar.height = h;
  Rect client = owner.client_rect_get();
  owner.content_rect_dirty();
  Rect content = owner.content_rect_get();
  // Rectangles include their last pixel. With a client bottom of 299 and a bar 20 high, the
  // content ends at 279 and the bar covers 280 to 299.
  EXPECT_EQ(content.bottom, client.bottom - h);
  RECT placed;
  // GetWindowRect answers in screen coordinates, so the corner is converted to the owner's client
  // area. Its right edge is exclusive, and the width needs no added 1.
  GetWindowRect(bar.hwnd, &placed);
  POINT top_left{placed.left, placed.top};
  ScreenToClient(owner.hwnd, &top_left);
  EXPECT_EQ(top_left.y, client.bottom - h + 1);
  EXPECT_EQ(placed.right - placed.left, client.width());
  EXPECT_NE(before.bottom, content.bottom);
  // The panes by their right edges; the last one reaches the end.
  EXPECT_EQ(bar.pane_rect(0), Rect(0, 0, 99, h - 1));
  EXPECT_EQ(bar.pane_rect(1), Rect(100, 0, 159, h - 1));
  EXPECT_EQ(bar.pane_rect(2), Rect(160, 0, client.width() - 1, h - 1));
  EXPECT_TRUE(bar.pane_rect(3).is_empty());
}

TEST_F(StatusBarTest, TextsGoOnlyWhereTheyChangeSomething) {
  StatusOwner owner;
  open_with_bar(owner);
  StatusBar& bar = owner.bar;
  // Written straight into the pane, because text_set leaves a fixed pane alone.
  bar.pane_get(1)->text.assign_w(L"fixed");
  struct Case {
    const char* name;
    const char* text;
    int pane;
    bool redrawn;
    const char* pane0;
    const char* pane1;
  };
  const Case cases[] = {
      {"a new text", "Ready", 0, true, "Ready", "fixed"},
      {"the same text again", "Ready", 0, false, "Ready", "fixed"},
      {"a fixed pane", "Other", 1, false, "Ready", "fixed"},
      {"past the last pane", "Other", 3, false, "Ready", "fixed"},
      {"a negative pane", "Other", -1, false, "Ready", "fixed"},
      {"an emptied text", "", 0, true, "", "fixed"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Validated in each round, so a pending area can only come from the text_set that follows. The
    // rounds build on each other: the second repeats the text the first one set.
    ValidateRect(bar.hwnd, nullptr);
    bar.text_set(c.text, c.pane);
    RECT area{};
    EXPECT_EQ(bar_update_pending(bar, &area), c.redrawn);
    if (c.redrawn) {
      Rect r = bar.pane_rect(c.pane);
      EXPECT_EQ(area.left, r.left);
      // The update area ends one past its last pixel, while a pane rectangle includes it: pane 0
      // ends at 99 and the area at 100.
      EXPECT_EQ(area.right, r.right + 1);
      EXPECT_EQ(area.bottom, r.bottom + 1);
    }
    EXPECT_EQ(pane_text(bar, 0), c.pane0);
    EXPECT_EQ(pane_text(bar, 1), c.pane1);
  }
  // An 8-bit text comes from the ANSI code page.
  bar.text_set("caf\xE9", 2);
  EXPECT_EQ(bar.pane_get(2)->text.length_w(), 4);
  wchar_t expected = 0;
  // The expected character comes from the same conversion, as the ANSI code page differs between
  // systems and a fixed value would hold on some only.
  MultiByteToWideChar(CP_ACP, 0, "\xE9", 1, &expected, 1);
  EXPECT_EQ(bar.pane_get(2)->text.c_str_w()[3], expected);
}

TEST_F(StatusBarTest, CommandDescriptionsShowInTheFirstPane) {
  StatusOwner owner;
  open_with_bar(owner);
  StatusBar& bar = owner.bar;
  bar.command_text_set(100, "Opens a file.");
  const String* shown = bar.command_text_show(100);
  ASSERT_NE(shown, nullptr);
  EXPECT_EQ(*shown, String("Opens a file."));
  EXPECT_EQ(pane_text(bar), "Opens a file.");
  // A command without a description returns null and also empties the pane, so the text of the
  // command before does not stay.
  EXPECT_EQ(bar.command_text_show(101), nullptr) << "no description";
  EXPECT_EQ(pane_text(bar), "");
  bar.command_help(100);
  EXPECT_EQ(pane_text(bar), "Opens a file.");
  bar.command_help(0);
  EXPECT_EQ(pane_text(bar), "") << "an option without a command";
  // Shows a text again first, so that the empty pane is the work of the next call.
  bar.command_help(100);
  bar.command_help(status_no_hot_option);
  EXPECT_EQ(pane_text(bar), "") << "no option hot";
}

TEST_F(StatusBarTest, MenuOptionsShowTheirDescriptionsWhileHot) {
  StatusOwner owner;
  open_with_bar(owner);
  owner.bar.command_text_set(100, "Opens a file.");
  owner.bar.command_text_set(102, "Closes the window.");
  Menu m;
  m.item_add("Open", 100);
  m.item_add("Plain", 0);
  m.item_add("Close", 102);
  m.item_add("Quiet", 103);
  std::vector<std::string> seen;
  MenuOption* chosen = PopupRunner::at_point(owner, m, popup_carry_out, [&](MenuWindow* mw) {
    // The order goes from an option with a description to one without and back, so both a stale
    // text and a missing one would show in the list.
    const int order[] = {0, 1, 2, 3, 2};
    for (int i : order) {
      mw->hot_set(i);
      seen.push_back(pane_text(owner.bar));
    }
    mw->hot_clear();
    seen.push_back(pane_text(owner.bar));
    // Makes an option hot again before Enter, so there is a text to remove. The text on_command
    // records proves that it goes before the command runs.
    mw->hot_set(2);
    mw->key_dispatch(key_enter, 0);
  });
  pump();
  EXPECT_EQ(seen, (std::vector<std::string>{"Opens a file.", "", "Closes the window.", "", "Closes the window.", ""}));
  ASSERT_NE(chosen, nullptr);
  ASSERT_EQ(owner.commands.size(), 1u);
  EXPECT_EQ(owner.commands[0].first, 102);
  EXPECT_EQ(owner.commands[0].second, "") << "emptied before the command runs";
}

TEST_F(StatusBarTest, WithoutAStatusBarMenusChangeNothing) {
  StatusOwner owner;
  open(owner);
  Menu m;
  m.item_add("Open", 100);
  // The owner has a bar as a member, but it was neither created nor assigned to status_bar, and so
  // it does not count.
  EXPECT_EQ(status_bar_of(&owner), nullptr);
  PopupRunner::at_point(owner, m, 0, [&](MenuWindow* mw) {
    mw->hot_set(0);
    mw->hot_clear();
    mw->close();
  });
  EXPECT_TRUE(owner.bar.pane_get(0)->text.is_empty());
  EXPECT_EQ(status_bar_of(nullptr), nullptr);
}
