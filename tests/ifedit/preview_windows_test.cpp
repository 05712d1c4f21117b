// The interface editor's two preview windows over scratch folders (Wine's
// null driver, the editor built hidden): their windows and samples, the
// frame, client and sample click mapping as tables, the half-second guard
// through the tick seam, the focus elements by "SeparateFocus" and
// "FocusBrightness", the coalesced toolbar rebuild, swallowed right clicks
// and moves, and a preview that never closes, moves or resizes itself.
#include <functional>
#include <string>
#include <vector>

#include "qx/forms/qx_config.h"
#include "qx/forms/skins.h"
#include "qx/ifedit/interface_editor.h"
#include "qx/ifedit/preview_windows.h"
#include "qx/system/ticks.h"
#include "qx/window/skin_colors.h"
#include "qx/window/window_commands.h"
#include "tests/forms/form_fixture.h"
#include "tests/ifedit/layers_install_once.h"

namespace preview_windows_test {

// Index of the "SeparateFocus" setting. FocusElementsFollowTheSetting passes it both to
// setting_set_bool and to the editor's checkbox_set, so it has to stay in step with the settings'
// own numbering.
constexpr int separate_focus = 58;
// Index of "FocusBrightness", which is written as a double.
constexpr int focus_brightness_setting = 121;

// The test clock. It is handed out by reference so that a test can move it with a plain +=. Being
// a function static, it is not reset between tests but carries on from where the previous test
// left it.
uint32_t& ticks() {
  static uint32_t now = 200000;
  return now;
}
// Has the plain function form that tick_function_set takes. Time stands still unless a test moves
// ticks(), so the guard's outcome does not depend on how fast the machine runs.
uint32_t fake_ticks() { return ticks(); }
// Past the editor's half-second guard.
void later() { ticks() += 600; }

// Fixture with one editor per test. A typical test calls build(), moves the clock past the guard,
// makes a known element current with select_key, clicks, and reads the result through current().
class PreviewWindowsTest : public FormTest {
 protected:
  // The base fixture is set up first and the framework layers follow, before a test can create a
  // window that relies on their hooks. The clock, skin name and skin colours are then set so that
  // the tests start alike.
  void SetUp() override {
    FormTest::SetUp();
    // Called for each test, but the function's static flag lets only the first call in the program
    // do the installing.
    ifedit_layers_install_once();
    // The function that was in place is kept, so that TearDown can put it back for other tests in
    // the same program.
    previous_ticks_ = tick_function_set(fake_ticks);
    skin_name_set("");
    reset_skin_colors();
  }
  // Undoes SetUp in reverse. The editor is closed while the fake clock is still in place, then the
  // former tick function returns, and the base fixture is torn down last.
  void TearDown() override {
    // A test may have closed the editor itself or never built it, so the handle decides. The two
    // flags close it without a question or an animation.
    if (editor_.hwnd) editor_.close(close_no_ask | close_no_animation);
    tick_function_set(previous_ticks_);
    FormTest::TearDown();
  }
  InterfaceEditor& build() {
    // EXPECT rather than ASSERT, because googletest's ASSERT macros return without a value and so
    // do not compile in a function that returns a reference.
    EXPECT_TRUE(editor_.create_with_style(interface_editor_style));
    // SW_SHOWNA shows the window without activating it. The pump that follows handles the messages
    // queued by creation and showing, so callers get an editor whose previews are ready to
    // measure.
    ShowWindow(editor_.hwnd, SW_SHOWNA);
    pump();
    return editor_;
  }
  // The element list's current element, by key ("" for none).
  std::string current() {
    // Both the element's record and its key may be null; either case gives the empty string
    // instead of building a std::string from a null pointer.
    const SkinColorElement* info = skin_element_info(editor_.current_element_index());
    return info && info->key_name ? info->key_name : "";
  }
  // A click's selections: each click after the guard, the keys selected.
  template <class Click>
  std::vector<std::string> clicks(int n, Click click) {
    // Records the current element after each click, not whether it changed. A click that selects
    // nothing therefore repeats the previous key, which is how rows ending in "MenuText",
    // "MenuText" come about.
    std::vector<std::string> seen;
    for (int i = 0; i < n; ++i) {
      // Moves the clock 600 ms before the click, so that two clicks in a row are not taken as one
      // by the half-second guard.
      later();
      click();
      seen.push_back(current());
    }
    return seen;
  }
  // Makes the element with this key current, as a known starting point. It returns void because
  // ASSERT_GE and FAIL need that; a failure leaves this helper but not the test that called it.
  void select_key(const char* key) {
    for (int e = 0; e < skin_element_count; ++e) {
      const SkinColorElement* info = skin_element_info(e);
      if (info && info->key_name && std::string(info->key_name) == key) {
        // The loop counts skin elements while the list has its own order, so the element's number
        // has to be turned into a list position before it can be selected.
        int at = editor_.element_list.find_value(e);
        ASSERT_GE(at, 0) << key;
        // Both steps are taken: the entry is made current and then selected.
        editor_.element_list.current_entry_set(at, 0);
        editor_.element_list.select(at);
        return;
      }
    }
    // Reached when no element has the key, for instance after a key is renamed. The message names
    // the key that was asked for.
    FAIL() << key;
  }
  static Point centre(const Rect& r) { return Point((r.left + r.right) / 2, (r.top + r.bottom) / 2); }

  // Held by value, so the editor and the two previews inside it outlive their windows. Tests can
  // still read their handles after closing.
  InterfaceEditor editor_;
  TickFunction previous_ticks_ = nullptr;
};


// The element keys of the mapping, each naming a listed element.
TEST_F(PreviewWindowsTest, ElementKeysResolveOnce) {
  // Walks the mapping's enumeration and checks the round trip: number to element, then element
  // back to the key in preview_element_keys. A misspelt or reordered key shows up here before it
  // confuses the click tables.
  for (int k = 0; k < pe_count; ++k) {
    int e = preview_element(static_cast<PreviewElement>(k));
    ASSERT_GE(e, 0) << preview_element_keys[k];
    EXPECT_STREQ(skin_element_info(e)->key_name, preview_element_keys[k]);
  }
  // The count is one past the last valid value, and the lookup must answer -1 for it instead of
  // reading beyond the table.
  EXPECT_EQ(preview_element(pe_count), -1);
}

TEST_F(PreviewWindowsTest, TwoChildWindowsWithTheirSamples) {
  InterfaceEditor& e = build();
  // What differs between the two previews, so that one loop can check their windows in the same
  // way.
  struct Case {
    PreviewWindow* preview;
    const char* class_name;
    const char* caption;
  };
  const Case cases[] = {{&e.preview_active, preview_class_active, preview_caption_active},
                        {&e.preview_inactive, preview_class_inactive, preview_caption_inactive}};
  for (const Case& c : cases) {
    ASSERT_TRUE(c.preview->hwnd) << c.class_name;
    char name[128] = "";
    GetClassNameA(c.preview->hwnd, name, sizeof name);
    EXPECT_STREQ(name, c.class_name);
    EXPECT_STREQ(c.preview->caption.c_str(), c.caption);
    // The previews are direct children of the editor's window, although they are also listed as
    // items of its preview_group, as the last check in this loop shows.
    EXPECT_EQ(GetParent(c.preview->hwnd), e.hwnd);
    EXPECT_TRUE(GetWindowLongW(c.preview->hwnd, GWL_STYLE) & WS_CHILD);
    EXPECT_TRUE(c.preview->state_has(preview_state_flags));
    EXPECT_EQ(e.preview_group.item_find(c.preview) != nullptr, true);
  }
  // The whole style values are pinned, so a changed bit fails here even if the window looks the
  // same. In hexadecimal they are 0x113 and 0x2103.
  EXPECT_EQ(e.preview_active.window_style_flags, 275u);
  EXPECT_EQ(e.preview_inactive.window_style_flags, 8451u);
  // The editor keeps its previews as WindowBase pointers, hence the casts before comparing. Index
  // 0 is the active preview and index 1 the inactive one.
  EXPECT_EQ(e.previews[0], static_cast<WindowBase*>(&e.preview_active));
  EXPECT_EQ(e.previews[1], static_cast<WindowBase*>(&e.preview_inactive));

  // The first: menu bar, six folders and the samples' states.
  ActivePreviewWindow& a = e.preview_active;
  ASSERT_EQ(a.menus.count, 9);
  EXPECT_EQ(a.menu_bar, &a.menus);
  EXPECT_EQ(a.drawer.folder_count(), 6);
  // Folder positions start at 0 and their names at 1, so folder_at(0) must be "Folder 1" and
  // folder_at(5) "Folder 6".
  for (int i = 0; i < 6; ++i) EXPECT_EQ(std::string(a.drawer.folder_at(i)->name.c_str()), "Folder " + std::to_string(i + 1));
  EXPECT_EQ(a.listbox.selection_index_get(), 2);
  ASSERT_TRUE(a.tree.current);
  EXPECT_EQ(a.tree.current, a.tree.child_find("Main branch 2", nullptr));
  // Start at -1, so the later checks cannot pass by accident if focus_cell_get leaves them
  // untouched.
  int row = -1, column = -1;
  EXPECT_TRUE(a.table.focus_cell_get(row, column));
  EXPECT_EQ(row, 2);
  EXPECT_EQ(column, 2);
  // In column 2 the rows 0 and 2 are checked and row 1 is not. The sample table later relies on
  // the focus cell (2, 2) and on the plain cell (0, 0) giving different elements.
  EXPECT_TRUE(a.table.is_cell_checked(0, 2));
  EXPECT_FALSE(a.table.is_cell_checked(1, 2));
  EXPECT_TRUE(a.table.is_cell_checked(2, 2));
  EXPECT_EQ(a.table.sort_value(), 1);
  EXPECT_DOUBLE_EQ(a.meter.value_get(), 0.25);
  EXPECT_EQ(a.scrollbar.value, 7);
  EXPECT_STREQ(a.hint.text_get().c_str(), preview_hint_text);
  EXPECT_TRUE(a.enlarge_allowed());
  EXPECT_TRUE(a.maximize_button_shown());
  EXPECT_TRUE(a.minimize_button_shown());

  // The second: seven toolbar buttons, the third pressed, no menu bar.
  InactivePreviewWindow& b = e.preview_inactive;
  EXPECT_EQ(b.menu_bar, nullptr);
  // down is a position among the buttons, not among the toolbar's items: other kinds are skipped
  // before counting. The third button being pressed therefore gives 2.
  int buttons = 0, down = -1;
  for (int i = 0; i < b.toolbar.items.count; ++i) {
    ToolItem* item = b.toolbar.item_get(i);
    if (item->kind != tool_kind_button) continue;
    if (item->is_down()) down = buttons;
    ++buttons;
  }
  EXPECT_EQ(buttons, 7);
  EXPECT_EQ(down, 2);
  EXPECT_TRUE(b.default_button.button_state & button_default);
  EXPECT_TRUE(b.fixed_editbox.is_read_only());
  EXPECT_TRUE(b.checkbox.is_checked());
  EXPECT_TRUE(b.radio.is_checked());
  EXPECT_EQ(b.window_text_highlight.text_element, 87);
}

// Frame clicks by hit code: the elements of two presses, and whether the
// framework's usual handling follows.
TEST_F(PreviewWindowsTest, FrameClickTable) {
  InterfaceEditor& e = build();
  // border tells that the press was on the window's border, and it outranks the hit code:
  // hit_caption selects the caption elements without it, but "WindowBorderActive" with it. usual
  // is the expected return value of frame_click.
  struct Case {
    bool active;
    int hit;
    bool border;
    std::vector<std::string> keys;
    bool usual;
  };
  const Case cases[] = {
      {true, hit_caption, false, {"WindowCaptionBackgroundActive", "WindowCaptionTextActive"}, false},
      {false, hit_caption, false, {"WindowCaptionBackgroundInactive", "WindowCaptionTextInactive"}, false},
      {true, hit_close, false, {"ExitBackground", "ExitForeground"}, false},
      {false, hit_close, false, {"ExitBackground", "ExitForeground"}, false},
      {true, hit_maximize, false, {"CaptionButtonBackground", "CaptionButtonText"}, false},
      {false, hit_minimize, false, {"CaptionButtonBackground", "CaptionButtonText"}, false},
      {true, hit_menu_bar, false, {"MenuBarBackground", "MenuBarText"}, false},
      {true, hit_menu_left, false, {"ButtonBackground", "ButtonText"}, true},
      {true, hit_menu_right, false, {"ButtonBackground", "ButtonText"}, true},
      {true, hit_system_icon, false, {"MenuText", "MenuText"}, true},
      {true, hit_nowhere, false, {"MenuText", "MenuText"}, false},
      {false, hit_enlarge, false, {"MenuText", "MenuText"}, false},
      {true, hit_caption, true, {"WindowBorderActive", "WindowBorderActive"}, false},
      {false, hit_bottom, true, {"WindowBorderInactive", "WindowBorderInactive"}, false},
  };
  for (const Case& c : cases) {
    // The cast on the first branch gives the conditional a common type; the two preview classes
    // are unrelated to each other except through PreviewWindow.
    PreviewWindow& p = c.active ? static_cast<PreviewWindow&>(e.preview_active) : e.preview_inactive;
    later();
    // Sets a known element, so that a press which selects nothing can be told from one which does.
    // hit_nowhere, for example, leaves "MenuText" after both presses.
    select_key("MenuText");
    bool usual = false;
    // usual is captured by reference and overwritten by each press, so the check below sees the
    // result of the second one.
    std::vector<std::string> seen = clicks(2, [&] { usual = p.frame_click(c.hit, c.border); });
    EXPECT_EQ(seen, c.keys) << c.active << " hit " << c.hit;
    EXPECT_EQ(usual, c.usual) << c.active << " hit " << c.hit;
  }
}

// Real non-client presses on the caption and the close button: the
// elements, and the preview stays where it is.
TEST_F(PreviewWindowsTest, PostedFrameClicksNeverCloseOrMove) {
  InterfaceEditor& e = build();
  ActivePreviewWindow& a = e.preview_active;
  // The window's place on the screen before the presses. It serves twice: to turn parts of the
  // frame into screen positions and to show afterwards that nothing moved.
  RECT before{};
  GetWindowRect(a.hwnd, &before);
  struct Case {
    Rect part;
    int ht;
    std::vector<std::string> keys;
  };
  // An empty rectangle would still have a centre, and the press would then land on some other
  // part, so the test stops here instead.
  ASSERT_FALSE(a.caption_rect.is_empty());
  ASSERT_FALSE(a.close_rect.is_empty());
  // Narrows the caption to its free stretch, so that its centre lies on neither the icon nor a
  // button. The right edge is first cut at the close button, then at the caption buttons if there
  // are any, and the left edge moves past the icon.
  Rect caption_free = a.caption_rect;
  caption_free.right = a.close_rect.left - 1;
  if (!a.caption_buttons_rect.is_empty()) caption_free.right = a.caption_buttons_rect.left - 1;
  if (!a.icon_rect.is_empty()) caption_free.left = a.icon_rect.right + 1;
  const Case cases[] = {
      {caption_free, HTCAPTION, {"WindowCaptionBackgroundActive", "WindowCaptionTextActive"}},
      {a.close_rect, HTCLOSE, {"ExitBackground", "ExitForeground"}},
  };
  for (const Case& c : cases) {
    later();
    select_key("MenuText");
    Point p = centre(c.part);
    // Non-client mouse messages carry screen coordinates, while the frame's rectangles count from
    // the window's corner. A window at (100, 50) with a part centred at (30, 10) gives (130, 60).
    LPARAM at = MAKELPARAM(before.left + p.x, before.top + p.y);
    // Press, release and double click are sent without moving the clock, so the guard lets the
    // three count as one selection. The time moves again before the second round, which then gives
    // the second key.
    std::vector<std::string> seen = clicks(2, [&] {
      SendMessageW(a.hwnd, WM_NCLBUTTONDOWN, c.ht, at);
      SendMessageW(a.hwnd, WM_NCLBUTTONUP, c.ht, at);
      SendMessageW(a.hwnd, WM_NCLBUTTONDBLCLK, c.ht, at);
      pump();
    });
    EXPECT_EQ(seen, c.keys) << c.ht;
    RECT after{};
    // Must hold before the rectangle is read: with the window gone, GetWindowRect would fail and
    // leave after at zeros.
    ASSERT_TRUE(IsWindow(a.hwnd));
    GetWindowRect(a.hwnd, &after);
    EXPECT_TRUE(EqualRect(&before, &after)) << c.ht;
  }
}

// The system's requests and the standard commands that would close, move
// or resize a window do nothing to a preview.
TEST_F(PreviewWindowsTest, NeverClosesMovesMinimisesOrMaximises) {
  InterfaceEditor& e = build();
  // A braced list needs one element type, so both addresses are cast to the common base.
  for (PreviewWindow* p : {static_cast<PreviewWindow*>(&e.preview_active), static_cast<PreviewWindow*>(&e.preview_inactive)}) {
    // Copied first, because a closed window would also clear p->hwnd. The copy still tells whether
    // this very window lives on and was not replaced by a new one.
    HWND hwnd = p->hwnd;
    RECT before{};
    GetWindowRect(hwnd, &before);
    for (WPARAM sc : {SC_CLOSE, SC_MINIMIZE, SC_MAXIMIZE, SC_MOVE, SC_SIZE, SC_RESTORE})
      SendMessageW(hwnd, WM_SYSCOMMAND, sc, 0);
    SendMessageW(hwnd, WM_CLOSE, 0, 0);
    // on_command must return true for these: the preview reports the command as handled, and the
    // unchanged window below shows that handling it means doing nothing.
    for (int command : {static_cast<int>(command_exit), static_cast<int>(command_minimize),
                        static_cast<int>(command_maximize), static_cast<int>(command_centre)})
      EXPECT_TRUE(p->on_command(command, 0)) << command;
    // The qualified name asks the base class's close directly, and even that must refuse by
    // returning false.
    EXPECT_FALSE(p->WindowBase::close(0));
    // Lets posted consequences of the requests arrive before the window is examined; a close that
    // was merely queued would show only after this.
    pump();
    ASSERT_TRUE(IsWindow(hwnd));
    EXPECT_EQ(p->hwnd, hwnd);
    EXPECT_TRUE(IsWindowVisible(hwnd));
    EXPECT_FALSE(IsIconic(hwnd));
    EXPECT_FALSE(p->state_has(state_maximized));
    RECT after{};
    GetWindowRect(hwnd, &after);
    EXPECT_TRUE(EqualRect(&before, &after));
  }
  // The editor closing takes them with it.
  HWND first = e.preview_active.hwnd;
  // The refusal holds for requests made to a preview itself, not for the end of its parent. The
  // preview objects stay and their handles go back to null.
  e.close(close_no_ask | close_no_animation);
  EXPECT_FALSE(IsWindow(first));
  EXPECT_EQ(e.preview_active.hwnd, nullptr);
}

// The sample tables: the control offered the click, where, the keys that
// as many clicks select (each past the guard) and whether the click was
// consumed. "MenuText" is the element current before each row.


TEST_F(PreviewWindowsTest, FirstPreviewSampleTable) {
  InterfaceEditor& e = build();
  ActivePreviewWindow& a = e.preview_active;
  // Brings a drawer folder to the front and puts the tabbed drawer back on its first tab. Without
  // the slide and with the layout redone at once, the samples' rectangles are final when the row's
  // point is computed. Focus is kept where it was.
  auto open = [&](int folder) {
    a.drawer.current_folder_set(folder, drawer_open_no_slide | drawer_open_keep_focus);
    a.tabbed.current_folder_set(0, drawer_open_no_slide | drawer_open_keep_focus);
    a.arrange();
    pump();
  };
  auto at = [](Control& c) { return Point((c.rect.left + c.rect.right) / 2, (c.rect.top + c.rect.bottom) / 2); };
  // Two pixels above the bottom edge, in the body of a list, tree or edit box. Together with band,
  // two pixels below the top, it tells a control's contents from its caption.
  auto low = [](Control& c) { return Point((c.rect.left + c.rect.right) / 2, c.rect.bottom - 2); };
  auto band = [](Control& c) { return Point((c.rect.left + c.rect.right) / 2, c.rect.top + 2); };
  const std::vector<std::string> focus = {"ControlBackgroundWithFocus", "ControlTextWithFocus"};
  const std::vector<std::string> disabled = {"ControlBackgroundDisabled", "ControlTextDisabled"};
  const std::vector<std::string> drawer_pair = {"DrawerBackground", "DrawerText"};
  const std::vector<std::string> none = {"MenuText"};
  // One click target. control and point are separate on purpose: "drawer over a sample" offers the
  // drawer a point that lies on the focus combobox, and the drawer must then decline and leave the
  // selection alone.
  struct Row {
    const char* name;
    Control* control;
    int folder;
    // A function rather than a stored point, because the rectangles are right only after open()
    // has brought the row's folder forward and arranged it.
    std::function<Point()> point;
    // Its length is also the number of clicks. The scroll bar lists four keys to show that its
    // three elements come round again: interior, arrow, button, interior.
    std::vector<std::string> keys;
    bool consumed;
  };
  const std::vector<Row> rows = {
      {"focus combobox", &a.focus_combo, 0, [&] { return at(a.focus_combo); }, focus, true},
      {"static combobox", &a.static_combo, 0, [&] { return at(a.static_combo); }, {"EditboxBackground", "EditboxText"}, true},
      {"scroll bar", &a.scrollbar, 0, [&] { return at(a.scrollbar); },
       {"ScrollbarInterior", "ScrollArrowX", "ScrollButtonX", "ScrollbarInterior"}, true},
      {"hint", &a.hint, 0, [&] { return at(a.hint); }, {"WindowText", "WindowText"}, true},
      {"highlight simple", &a.highlight_simple, 0, [&] { return at(a.highlight_simple); }, {"HighlightBackground", "HighlightText"}, true},
      {"highlight complex", &a.highlight_complex, 0, [&] { return at(a.highlight_complex); }, {"Highlight2Background", "Highlight2Text"}, true},
      {"folder bar", &a.drawer, 0, [&] { return centre(a.drawer.folder_at(1)->tab_rect); },
       {"DrawerBarBG", "DrawerBarFG"}, false},
      {"drawer content", a.drawer.folder_at(0)->group, 0,
       [&] { return Point(a.drawer.folder_at(0)->group->rect.right - 2, a.drawer.folder_at(0)->group->rect.bottom - 2); },
       {"DrawerBackground", "DrawerBackground"}, false},
      {"drawer over a sample", &a.drawer, 0, [&] { return at(a.focus_combo); }, none, false},
      {"checked box", &a.checked_box, 1, [&] { return at(a.checked_box); }, {"CheckboxBackground", "CheckboxText"}, true},
      {"unchecked box", &a.unchecked_box, 1, [&] { return at(a.unchecked_box); }, {"CheckboxBackground", "CheckboxText"}, true},
      {"list caption", &a.listbox, 1, [&] { return band(a.listbox); }, {"ListboxCaptionBackground", "ListboxCaptionText"}, true},
      {"list", &a.listbox, 1, [&] { return low(a.listbox); }, {"ListboxBackground", "ListboxText"}, true},
      {"checked radio", &a.checked_radio, 2, [&] { return at(a.checked_radio); }, {"RadioBackground", "RadioText"}, true},
      {"unchecked radio", &a.unchecked_radio, 2, [&] { return at(a.unchecked_radio); }, {"RadioBackground", "RadioText"}, true},
      {"tree caption", &a.tree, 2, [&] { return band(a.tree); }, {"TreeCaptionBackground", "TreeCaptionText"}, true},
      {"tree expand mark", &a.tree, 2, [&] {
         // The branch's rectangle counts from the unscrolled content, so the content's corner is
         // added and the scroll offset taken off. With content at (20, 50), scroll 0 and a branch
         // at left 0 and rows 16 to 31, the point is (21, 73), one pixel inside the left edge.
         TreeControlBranch* b = a.tree.child_find("Main branch 2", nullptr);
         return Point(a.tree.content_rect.left - a.tree.scroll_x + b->rect.left + 1,
                      a.tree.content_rect.top - a.tree.scroll_y + (b->rect.top + b->rect.bottom) / 2);
       }, {"TreeFurlerBG", "TreeFurlerBG"}, true},
      {"tree", &a.tree, 2, [&] { return low(a.tree); }, {"TreeBackground", "TreeText"}, true},
      {"table focus cell", &a.table, 3, [&] { return centre(a.table.cell_rect(2, 2)); }, focus, true},
      {"table cell", &a.table, 3, [&] { return centre(a.table.cell_rect(0, 0)); }, {"TableBackground", "TableText"}, true},
      {"header border of column 2", &a.table, 3,
       [&] { return Point(a.table.cell_rect(0, 1).right + 1, a.table.inner_rect.top + 2); },
       {"TableDividerFocusY", "TableDividerFocusY"}, true},
      {"header border of column 1", &a.table, 3,
       [&] { return Point(a.table.cell_rect(0, 0).right + 1, a.table.inner_rect.top + 2); },
       {"TableDividerY", "TableDividerY"}, true},
      {"meter", &a.meter, 3, [&] { return at(a.meter); }, {"MeterBG", "MeterFG"}, true},
      {"meter label", &a.meter_label, 3, [&] { return at(a.meter_label); }, none, false},
      {"group box frame", &a.group, 4, [&] { return Point(a.group.rect.left + 3, a.group.rect.bottom - 3); }, {"ControlBox", "ControlBox"}, true},
      {"group box title band", &a.group, 4, [&] { return Point(a.group.rect.right - 3, a.group.rect.top); }, none, false},
      {"drawer text", &a.drawer_text, 4, [&] { return at(a.drawer_text); }, drawer_pair, true},
      {"disabled check box", &a.disabled_checkbox, 4, [&] { return at(a.disabled_checkbox); }, disabled, true},
      {"disabled radio", &a.disabled_radio, 4, [&] { return at(a.disabled_radio); }, disabled, true},
      {"disabled button", &a.disabled_button, 4, [&] { return at(a.disabled_button); }, disabled, true},
      {"disabled edit box", &a.disabled_editbox, 4, [&] { return at(a.disabled_editbox); }, disabled, true},
      {"tabbed drawer tabs", &a.tabbed, 5, [&] { return centre(a.tabbed.folder_at(1)->tab_rect); }, drawer_pair, true},
      {"tabbed drawer text", &a.tabbed_text, 5, [&] { return at(a.tabbed_text); }, drawer_pair, true},
      {"breadcrumb", &a.breadcrumb, 5, [&] { return at(a.breadcrumb); }, {"BreadcrumbBG", "BreadcrumbFG"}, true},
      {"edit box caption", &a.editbox, 5, [&] { return band(a.editbox); }, {"EditboxCaptionBG", "EditboxCaptionFG"}, true},
      {"edit box", &a.editbox, 5, [&] { return low(a.editbox); }, {"EditboxBackground", "EditboxText"}, true},
  };
  for (const Row& r : rows) {
    // A negative folder would leave the drawer as the row before it left it.
    if (r.folder >= 0) open(r.folder);
    later();
    select_key("MenuText");
    Point p = r.point();
    bool consumed = false;
    // Calls the hook directly with the control named in the row, so no hit test chooses the
    // control. consumed keeps the answer to the last click.
    std::vector<std::string> seen =
        clicks(static_cast<int>(r.keys.size()), [&] { consumed = a.left_down_hook(r.control, p.x, p.y, 0); });
    EXPECT_EQ(seen, r.keys) << r.name;
    EXPECT_EQ(consumed, r.consumed) << r.name;
  }
}

TEST_F(PreviewWindowsTest, SecondPreviewSampleTable) {
  InterfaceEditor& e = build();
  InactivePreviewWindow& b = e.preview_inactive;
  auto at = [](Control& c) { return Point((c.rect.left + c.rect.right) / 2, (c.rect.top + c.rect.bottom) / 2); };
  const std::vector<std::string> disabled = {"ControlBackgroundDisabled", "ControlTextDisabled"};
  // The points can be plain values here: this preview has no drawer to switch, so its layout does
  // not change from row to row.
  struct Row {
    const char* name;
    Control* control;
    Point point;
    std::vector<std::string> keys;
    bool consumed;
  };
  // The spin button is a control of its own inside the fixed-pitch box. Its row expects the same
  // elements as the box, so a click on either part means the same.
  Control* spin = b.fixed_editbox.increment_button;
  ASSERT_TRUE(spin);
  const std::vector<Row> rows = {
      {"window text", &b.window_text, at(b.window_text), {"WindowText", "WindowBackground"}, true},
      {"window text highlight", &b.window_text_highlight, at(b.window_text_highlight), {"WindowFGHL", "WindowBackground"}, true},
      {"fixed-pitch box", &b.fixed_editbox, at(b.fixed_editbox), {"EditboxBackground", "EditboxText"}, true},
      {"its spin button", spin, at(*spin), {"EditboxBackground", "EditboxText"}, true},
      {"check box", &b.checkbox, at(b.checkbox), {"CheckboxBackground", "CheckboxText"}, true},
      {"radio", &b.radio, at(b.radio), {"RadioBackground", "RadioText"}, true},
      {"disabled check box", &b.disabled_checkbox, at(b.disabled_checkbox), disabled, true},
      {"disabled button", &b.disabled_button, at(b.disabled_button), disabled, true},
      {"disabled radio", &b.disabled_radio, at(b.disabled_radio), disabled, true},
      {"disabled edit box", &b.disabled_editbox, at(b.disabled_editbox), disabled, true},
      {"group box frame", &b.group, Point(b.group.rect.left + 3, b.group.rect.bottom - 3), {"ControlBox", "ControlBox"}, true},
      {"group box title band", &b.group, Point(b.group.rect.right - 3, b.group.rect.top), {"MenuText"}, false},
      {"group box over a sample", &b.group, at(b.checkbox), {"MenuText"}, false},
      {"divider", &b.divider, at(b.divider), {"Divider", "Divider"}, true},
      {"regular button", &b.regular_button, at(b.regular_button), {"ButtonBackground", "ButtonText"}, true},
      {"default button", &b.default_button, at(b.default_button), {"ButtonBackground", "ButtonText"}, true},
      {"balloon sample", &b.balloon, at(b.balloon), {"MenuText"}, false},
  };
  for (const Row& r : rows) {
    later();
    select_key("MenuText");
    bool consumed = false;
    // The balloon row expects a refusal: the hook selects nothing there and returns false.
    // ClientClickTable shows the other half, where client_click picks the balloon elements at the
    // same spot.
    std::vector<std::string> seen = clicks(static_cast<int>(r.keys.size()),
                                           [&] { consumed = b.left_down_hook(r.control, r.point.x, r.point.y, 0); });
    EXPECT_EQ(seen, r.keys) << r.name;
    EXPECT_EQ(consumed, r.consumed) << r.name;
  }
}

// Clicks on the windows themselves (and on the editor's group box).
TEST_F(PreviewWindowsTest, ClientClickTable) {
  InterfaceEditor& e = build();
  ActivePreviewWindow& a = e.preview_active;
  InactivePreviewWindow& b = e.preview_inactive;
  Rect client = b.client_rect_logical();
  Rect tool = b.toolbar_rect();
  // Without a laid-out toolbar its centre would mean nothing and the toolbar row would test some
  // other spot.
  ASSERT_FALSE(tool.is_empty());
  struct Row {
    const char* name;
    // A callable, because the rows come in by different ways: the previews' client_click, the
    // toolbar's own mouse handler, and the editor's left_down_hook for the group box around the
    // previews.
    std::function<void()> click;
    std::vector<std::string> keys;
  };
  const std::vector<Row> rows = {
      {"first preview", [&] { a.client_click(centre(a.client_rect_logical())); }, {"WindowBackground", "WindowText"}},
      {"balloon sample", [&] { b.client_click(centre(b.balloon.rect)); },
       {"BalloonHelpBackground", "BalloonHelpText", "BalloonHotkey", "BalloonHelpBackground"}},
      {"group box frame", [&] { b.client_click(Point(b.group.rect.left + 3, b.group.rect.bottom - 3)); }, {"ControlBox", "ControlBox"}},
      {"toolbar", [&] { b.client_click(centre(tool)); }, {"ToolbarBackground", "ToolbarText"}},
      {"toolbar window", [&] { b.toolbar.on_mouse_button(0, 0, Point(3, 3), 0); }, {"ToolbarBackground", "ToolbarText"}},
      {"second preview elsewhere", [&] { b.client_click(Point(client.right - 1, client.bottom - 1)); }, {"WindowBackground", "WindowBackground"}},
      {"editor's group box",
       [&] { e.left_down_hook(&e.preview_group, e.preview_group.rect.left + 1, e.preview_group.rect.top + 1, 0); },
       {"ControlBox", "ControlBox"}},
  };
  for (const Row& r : rows) {
    later();
    select_key("MenuText");
    // The keys' count sets the number of clicks, as in the sample tables. The four balloon keys
    // cover its three elements and the return to the first.
    EXPECT_EQ(clicks(static_cast<int>(r.keys.size()), r.click), r.keys) << r.name;
  }
}

// Two caption clicks more than half a second apart alternate; two within
// it select once.
TEST_F(PreviewWindowsTest, HalfSecondGuardAndAlternation) {
  InterfaceEditor& e = build();
  ActivePreviewWindow& a = e.preview_active;
  later();
  select_key("MenuText");
  // The guard is passed once more after select_key, so the first caption click cannot be swallowed
  // because of the selection just made.
  later();
  a.frame_click(hit_caption, false);
  EXPECT_EQ(current(), "WindowCaptionBackgroundActive");
  // 400 ms after the accepted click, still inside the half second, so the second click must change
  // nothing.
  ticks() += 400;
  a.frame_click(hit_caption, false);
  EXPECT_EQ(current(), "WindowCaptionBackgroundActive");
  // Now 600 ms after the first click but only 200 ms after the refused one. That this click counts
  // shows that a refused click does not start the guard anew.
  ticks() += 200;
  a.frame_click(hit_caption, false);
  EXPECT_EQ(current(), "WindowCaptionTextActive");
  later();
  a.frame_click(hit_caption, false);
  EXPECT_EQ(current(), "WindowCaptionBackgroundActive");
}

// The focus combobox follows "SeparateFocus"; "FocusBrightness" is clamped.
TEST_F(PreviewWindowsTest, FocusElementsFollowTheSetting) {
  // The clamp runs from 0.2 to 2.0: 5.0 gives 2.0, 0.1 gives 0.2 and 1.3 stays. With separate
  // focus on, the brightness is expected to be 1.0 whatever the setting says, since the focus then
  // has its own elements 13 and 14.
  struct Case {
    bool separate;
    double brightness;
    int background;
    int text;
    double expected;
  };
  const Case cases[] = {
      {true, 5.0, 13, 14, 1.0}, {false, 5.0, 54, 55, 2.0}, {false, 0.1, 54, 55, 0.2}, {false, 1.3, 54, 55, 1.3}};
  InterfaceEditor& e = build();
  ActivePreviewWindow& a = e.preview_active;
  for (const Case& c : cases) {
    setting_set_bool(separate_focus, c.separate, 0);
    setting_set_double(focus_brightness_setting, c.brightness, 0);
    // The settings are written directly above, so the update is called by hand. It returns whether
    // separate focus is on.
    EXPECT_EQ(e.preview_focus_elements_update(), c.separate);
    EXPECT_EQ(a.focus_combo.focus_background_element, c.background) << c.separate;
    EXPECT_EQ(a.focus_combo.focus_text_element, c.text) << c.separate;
    EXPECT_DOUBLE_EQ(a.focus_combo.focus_brightness_get(), c.expected) << c.brightness;
  }
  // Through the editor's own check box: switching it off switches at once.
  setting_set_double(focus_brightness_setting, 1.0, 0);
  // The last table row left the setting off, so it is switched on first; otherwise switching it
  // off would prove nothing. No update is called here, because checkbox_set has to bring it about.
  ASSERT_TRUE(e.checkbox_set(separate_focus, true));
  EXPECT_EQ(a.focus_combo.focus_background_element, 13);
  ASSERT_TRUE(e.checkbox_set(separate_focus, false));
  EXPECT_EQ(a.focus_combo.focus_background_element, 54);
  EXPECT_EQ(a.focus_combo.focus_text_element, 55);
}

// Any number of requests before the command gives one rebuild; a forced
// one or an empty toolbar rebuilds the items.
TEST_F(PreviewWindowsTest, ToolbarRebuildIsCoalesced) {
  InterfaceEditor& e = build();
  InactivePreviewWindow& b = e.preview_inactive;
  // Building the editor may itself have asked for a rebuild. It is worked off first, so that the
  // count taken below is a steady starting point.
  pump();
  ASSERT_FALSE(b.rebuild_pending);
  int runs = b.toolbar_rebuilds;
  // Five requests, of which the fourth is forced. Mixing the kinds must still leave a single
  // pending rebuild.
  for (int i = 0; i < 5; ++i) b.toolbar_rebuild_request(i == 3);
  EXPECT_TRUE(b.rebuild_pending);
  pump();
  EXPECT_EQ(b.toolbar_rebuilds, runs + 1);
  EXPECT_FALSE(b.rebuild_pending);
  EXPECT_EQ(b.toolbar.items.count, 7);
  // With the items gone, even a request that is not forced has to fill the toolbar again.
  b.toolbar.items_delete();
  b.toolbar_rebuild_request(false);
  pump();
  EXPECT_EQ(b.toolbar.items.count, 7);
  // The editor asks for one on a setting that reaches toolbars only.
  int reaching = -1, other = -1;
  // Finds the first setting whose flags reach toolbars and the first whose flags do not, instead
  // of fixing their numbers here. Indexes without a setting are skipped.
  for (int i = 0; i < interface_editor_settings; ++i) {
    if (!setting_at(i)) continue;
    if ((setting_flags(i) & interface_editor_toolbar_setting_flags) && reaching < 0) reaching = i;
    if (!(setting_flags(i) & interface_editor_toolbar_setting_flags) && other < 0) other = i;
  }
  ASSERT_GE(reaching, 0);
  runs = b.toolbar_rebuilds;
  e.on_settings_notify(BROADCAST_SETTING_CHANGED, other);
  pump();
  EXPECT_EQ(b.toolbar_rebuilds, runs);
  // Two notices before the pump, and still one rebuild: requests that come through the editor are
  // gathered just like direct ones.
  e.on_settings_notify(BROADCAST_SETTING_CHANGED, reaching);
  e.on_settings_notify(BROADCAST_SETTING_CHANGED, reaching);
  pump();
  EXPECT_EQ(b.toolbar_rebuilds, runs + 1);
  // Resizing lays the toolbar out for the new width.
  SetWindowPos(b.hwnd, nullptr, 0, 0, 300, 400, SWP_NOZORDER | SWP_NOACTIVATE | SWP_NOMOVE);
  // The size change has to be worked through before the toolbar's width is compared with the new
  // client width.
  pump();
  EXPECT_EQ(b.toolbar_rect().width(), b.client_width());
}

// Right clicks, non-client right clicks and moves change nothing.
TEST_F(PreviewWindowsTest, RightClicksAndMovesHaveNoEffect) {
  InterfaceEditor& e = build();
  ActivePreviewWindow& a = e.preview_active;
  later();
  select_key("MenuText");
  // Client coordinates, as the client mouse messages expect. The caption point below is in screen
  // coordinates instead, because the non-client messages take those.
  Point p((a.focus_combo.rect.left + a.focus_combo.rect.right) / 2, (a.focus_combo.rect.top + a.focus_combo.rect.bottom) / 2);
  LPARAM at = MAKELPARAM(p.x, p.y);
  RECT w{};
  GetWindowRect(a.hwnd, &w);
  LPARAM caption_at = MAKELPARAM(w.left + a.caption_rect.left + 2, w.top + a.caption_rect.top + 2);
  // Counts the clicks offered to samples. It is compared as well as the element, since a right
  // click could reach the mapping and still leave the selection unchanged.
  int offered = a.sample_clicks;
  for (int i = 0; i < 3; ++i) {
    // Keeps the guard out of the matter: if a right click did select something, it would not be
    // hidden by coming too early.
    later();
    SendMessageW(a.hwnd, WM_RBUTTONDOWN, MK_RBUTTON, at);
    SendMessageW(a.hwnd, WM_RBUTTONUP, 0, at);
    SendMessageW(a.hwnd, WM_MOUSEMOVE, 0, at);
    SendMessageW(a.hwnd, WM_NCRBUTTONDOWN, HTCAPTION, caption_at);
    SendMessageW(a.hwnd, WM_NCRBUTTONUP, HTCAPTION, caption_at);
    SendMessageW(a.hwnd, WM_NCMOUSEMOVE, HTCAPTION, caption_at);
    pump();
  }
  EXPECT_EQ(current(), "MenuText");
  EXPECT_EQ(a.sample_clicks, offered);
  // The mouse moves over the sample must not have marked it as hovered either.
  EXPECT_FALSE(a.focus_combo.flags & control_mouse_inside);
  // A left press on the same sample reaches the mapping.
  later();
  // The counter-check: the same point with the left button does select, so the silence above was
  // not due to a point that missed the sample.
  SendMessageW(a.hwnd, WM_LBUTTONDOWN, MK_LBUTTON, at);
  SendMessageW(a.hwnd, WM_LBUTTONUP, 0, at);
  pump();
  EXPECT_EQ(current(), "ControlBackgroundWithFocus");
}

// A windowed control's child window: made on first show, placed on the
// control, hidden and shown with it, closed when hidden away and before the
// object goes.
TEST_F(PreviewWindowsTest, WindowedControlLifecycle) {
  // A window of its own as the host, without the editor. build() is not called here, so TearDown
  // finds no editor to close.
  FormWindow host;
  host.placement_size_set(Size(400, 300));
  ASSERT_TRUE(host.create_with_style(creation_caption | creation_sysmenu));
  ShowWindow(host.hwnd, SW_SHOWNA);
  // Owned by this test, which deletes it near the end to see what its destruction does to the
  // child window.
  auto* c = new WindowedControl();
  c->window_set(&host);
  // The edges are inclusive: 10 to 109 is 100 pixels wide and 20 to 79 is 60 high, which are the
  // sizes checked on the child window below.
  c->rect_set(Rect(10, 20, 109, 79));
  c->shown_set(true);
  HWND child = c->hwnd;
  ASSERT_TRUE(child);
  EXPECT_TRUE(c->window_created);
  char name[64] = "";
  GetClassNameA(child, name, sizeof name);
  EXPECT_STREQ(name, windowed_control_class);
  EXPECT_EQ(GetParent(child), host.hwnd);
  EXPECT_EQ(c->owner, static_cast<WindowBase*>(&host));
  EXPECT_EQ(c->Control::kind, control_kind_windowed);
  RECT r{};
  GetWindowRect(child, &r);
  // GetWindowRect answers in screen coordinates, while the control's rectangle counts from the
  // host's client area, so the corner is converted before comparing.
  POINT corner{r.left, r.top};
  ScreenToClient(host.hwnd, &corner);
  EXPECT_EQ(corner.x, 10);
  EXPECT_EQ(corner.y, 20);
  EXPECT_EQ(r.right - r.left, 100);
  EXPECT_EQ(r.bottom - r.top, 60);
  // Moved with the control.
  c->rect_set(Rect(30, 40, 129, 99));
  // Called after the new rectangle is set and before the window is read: by then the child has to
  // have followed the control to x = 30.
  c->client_rect_calc();
  GetWindowRect(child, &r);
  corner = POINT{r.left, r.top};
  ScreenToClient(host.hwnd, &corner);
  EXPECT_EQ(corner.x, 30);
  // The region it covers.
  HRGN region = CreateRectRgn(0, 0, 0, 0);
  // Adds the control's area to a region that the caller made and frees. It starts empty, so (60,
  // 60) being inside comes from the control's rectangle 30 to 129 by 40 to 99, and (5, 5) stays
  // outside.
  c->paint_region_add(region);
  EXPECT_TRUE(PtInRegion(region, 60, 60));
  EXPECT_FALSE(PtInRegion(region, 5, 5));
  DeleteObject(region);
  // Preferred height: the window's own, else computed.
  EXPECT_EQ(c->height_preferred_get(100), c->window_height_computed());
  c->window_preferred_height = 77;
  EXPECT_EQ(c->height_preferred_get(100), 77);
  // The hide toggle, then hiding away closes it and showing makes it anew.
  c->hidden_set(true);
  EXPECT_FALSE(IsWindowVisible(child));
  c->hidden_set(false);
  EXPECT_TRUE(IsWindowVisible(child));
  c->shown_set(false);
  EXPECT_FALSE(IsWindow(child));
  EXPECT_EQ(c->hwnd, nullptr);
  c->shown_set(true);
  // The handle is read again, because the earlier one belongs to the window that was destroyed.
  child = c->hwnd;
  ASSERT_TRUE(child);
  // Deleting a control that is still shown must close its window and also take it off the host's
  // list of owned windows. The host is closed after that.
  delete c;
  EXPECT_FALSE(IsWindow(child));
  EXPECT_EQ(host.owned_windows.count, 0);
  host.close(close_no_ask | close_no_animation);
}
}  // namespace preview_windows_test
