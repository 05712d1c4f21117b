// A control's context menu (building and opening), the command route,
// help for the control's topic and its balloon texts.
#include <string>
#include <vector>

#include "menu_test_support.h"
#include "qx/controls/balloon_texts.h"
#include "qx/controls/control_image_capture.h"
#include "qx/window/dib_image.h"
#include "qx/window/help_launcher.h"
#include "qx/window/keyboard_input.h"
#include "qx/window/picture.h"
#include "qx/window/stock_pictures.h"

namespace {

// Controls and windows of these tests write to this one list, so the order of its entries shows
// the order in which a command or key reached them. SetUp clears it, and a test that sends several
// times clears it in between.
std::vector<std::string> journal;

// The help picture is bound to a resource the test program lacks: it gets
// an image of its own.
void help_picture_fill() {
  // A picture that already has an image is left alone, so a second call in the same process does
  // not replace it.
  if (!help_viewer_picture().is_empty()) return;
  DIB_Image image;
  image.create(4, 4, 32);
  help_viewer_picture().image_set(image);
}

// Turns a built menu into plain strings, with "-" for a separator, so that one comparison checks
// wording, order and grouping together.
std::vector<std::string> texts_of(const Menu& m) {
  std::vector<std::string> out;
  for (const MenuOption& o : m.options) out.push_back(o.is_separator() ? "-" : o.text.c_str());
  return out;
}

// A control whose class may add entries, take commands and resolve help.
class MenuProbe : public Control {
 public:
  const char* tag = "?";
  bool class_alone = false;
  const char* class_entry = nullptr;
  int takes_command = 0;
  bool resolves_help = false;
  String own_text;
  int resets = 0;
  // The class entry goes into the control's own menu, not into the one being built. The answer
  // says whether the class stands alone: with true, the built menu is expected to have neither own
  // nor owners' entries.
  bool context_menu_entries_add(Control*, int, int) override {
    if (class_entry) menu.item_add(class_entry, 300);
    return class_alone;
  }
  // The call is recorded before it is decided, so a control that declines still shows up in the
  // route. A command other than takes_command falls through to the base, which keeps the standard
  // commands working in a probe.
  bool menu_command(int command) override {
    journal.push_back(std::string(tag) + ".command");
    return command == takes_command || Control::menu_command(command);
  }
  // The base runs first because it may fill file and topic; its own answer is dropped and
  // resolves_help decides instead.
  bool help_topic_resolve(String& file, String& topic) override {
    Control::help_topic_resolve(file, topic);
    return resolves_help;
  }
  // Declining lets the key travel on, to the owners and the window or to the control's built-in
  // handling of F1 and F10.
  bool key_down(int key, int) override {
    journal.push_back(std::string(tag) + ".key");
    return false;
  }
  String text_get() override { return own_text; }
  bool value_reset(int) override {
    ++resets;
    return true;
  }
};

// A window that records its hooks.
class HookWindow : public FormWindow {
 public:
  bool begin_builds = false;
  const char* end_entry = nullptr;
  int takes_command = 0;
  String opened_file, opened_topic;
  int help_opens = 0;
  // Writes to the menu under construction. Answering true ends the building there, and
  // context_menu_build then returns false.
  bool context_menu_begin_hook(Control*, Menu& m, int, int) override {
    if (begin_builds) m.item_add("From the window", 400);
    return begin_builds;
  }
  void context_menu_end_hook(Control*, Menu& m) override {
    if (end_entry) m.item_add(end_entry, 401);
  }
  // The default takes_command of 0 accepts nothing in practice, since command_run turns command 0
  // away before this hook is asked.
  bool command_hook(Control*, int command) override {
    journal.push_back("window.hook");
    return command == takes_command;
  }
  bool control_key_hook(Control*, int, int) override {
    journal.push_back("window.keyhook");
    return false;
  }
  // Accepts the key, which makes the window the end of a key's route.
  bool on_key(int, int) override {
    journal.push_back("window.key");
    return true;
  }
  // Only records the request, so no help viewer is started from a HookWindow. The counter tells a
  // repeated opening from one that never came.
  bool control_help_open(Control*, const String& file, const String& topic) override {
    ++help_opens;
    opened_file = file;
    opened_topic = topic;
    return true;
  }
};

class ControlMenuTest : public MenuTest {
 protected:
  void SetUp() override {
    MenuTest::SetUp();
    journal.clear();
  }
  // Outer and inner rectangle are made equal, and the control is shown last, when its window and
  // place are already set.
  static void host(FormWindow& w, Control& c, const Rect& r) {
    c.window_set(&w);
    c.rect = c.inner_rect = r;
    c.shown_set(true);
  }
};

}  // namespace

// ---- building ----

TEST_F(ControlMenuTest, DisabledControlAndEmptyTextLeaveEntriesOut) {
  // Three own entries with different conditions meet three states of one control. In the last row
  // the control is disabled with text "x": "Only enabled" and the load-default entry go, while
  // "Needs text" stays because the text is not empty.
  HookWindow w;
  open(w);
  MenuProbe c;
  host(w, c, Rect(10, 10, 100, 40));
  c.flags2 |= control2_load_default_offered;
  c.menu_option_add("Always", 500);
  c.menu_option_add("Only enabled", 501, nullptr, menu_option_not_disabled);
  c.menu_option_add("Needs text", 502, nullptr, menu_option_needs_text);
  struct Case {
    const char* name;
    bool disabled;
    const char* text;
    std::vector<std::string> expected;
  };
  const Case cases[] = {
      {"enabled, empty", false, "",
       {"Always", "Only enabled", "-", "Load default value", "Capture control image"}},
      {"enabled, text", false, "x",
       {"Always", "Only enabled", "Needs text", "-", "Load default value", "Capture control image"}},
      {"disabled", true, "x", {"Always", "Needs text", "-", "Capture control image"}},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.name);
    // The same control serves all rows, so the flag must be cleared as well as set; otherwise the
    // result would depend on the order of the rows.
    if (k.disabled)
      c.flags |= control_disabled;
    else
      c.flags &= ~control_disabled;
    c.own_text.assign(k.text);
    Menu m;
    EXPECT_TRUE(c.context_menu_build(m, 1, Point(0, 0)));
    EXPECT_EQ(texts_of(m), k.expected);
    // Conditions are applied while building and do not edit the control's own menu, which still
    // has its three entries after the disabled row.
    EXPECT_EQ(c.menu.count(), 3) << "the own entries stay";
  }
}

TEST_F(ControlMenuTest, ClassAnsweringAloneDropsOwnAndOwnersEntries) {
  HookWindow w;
  open(w);
  w.end_entry = "Window entry";
  MenuProbe owner_control, c;
  // The link to the owner is what brings "Owner entry" and the owner's help topic into the menu of
  // c; c has no topic itself.
  owner_control.subcontrol_add(&c);
  host(w, owner_control, Rect(0, 0, 200, 100));
  host(w, c, Rect(10, 10, 100, 40));
  owner_control.menu_option_add("Owner entry", 600);
  c.menu_option_add("Own entry", 601);
  c.flags2 |= control2_font_steps | control2_load_default_offered;
  owner_control.help_topic.assign("owner-topic");
  {
    Menu m;
    c.context_menu_build(m, 1, Point(0, 0));
    // The order is own entries, owner's entries, the window's end hook, then a separator and the
    // standard entries. Help is offered although only the owner has a topic.
    EXPECT_EQ(texts_of(m), (std::vector<std::string>{"Own entry", "Owner entry", "Window entry", "-", "Font size",
                                                     "Load default value", "Capture control image", "Help\tF1"}));
  }
  c.class_alone = true;
  c.class_entry = "Class entry";
  c.no_image_menu = true;
  Menu m;
  c.context_menu_build(m, 1, Point(0, 0));
  // The window's end hook still adds its entry when the class stands alone. The capture entry is
  // gone through no_image_menu, and the Help entry is not expected either.
  EXPECT_EQ(texts_of(m), (std::vector<std::string>{"Window entry", "-", "Font size", "Load default value"}));
  // The one remaining entry is "Own entry". Without the removal, each opening of the menu would
  // leave one more class entry behind.
  EXPECT_EQ(c.menu.count(), 1) << "the class's entry is taken away again";
  // The owner walk stops at a control with flag 0x10000000.
  c.class_alone = false;
  c.class_entry = nullptr;
  c.flags |= control_menu_without_owners;
  Menu stopped;
  c.context_menu_build(stopped, 1, Point(0, 0));
  // Position 1 matters here: "Window entry" directly after "Own entry" proves that "Owner entry"
  // is no longer between them.
  EXPECT_EQ(texts_of(stopped)[0], "Own entry");
  EXPECT_EQ(texts_of(stopped)[1], "Window entry");
}

TEST_F(ControlMenuTest, StandardEntriesShowPicturesOnlyOnABlankMenu) {
  // Must come before building, because the check below needs a Help entry whose picture is not
  // empty.
  help_picture_fill();
  HookWindow w;
  open(w);
  MenuProbe c;
  host(w, c, Rect(10, 10, 100, 40));
  // With the capture entry switched off, Help is the last entry in both menus, and the checks can
  // find it by position.
  c.no_image_menu = true;
  c.help_topic.assign("topic");
  Menu blank;
  c.context_menu_build(blank, 1, Point(0, 0));
  ASSERT_EQ(texts_of(blank).back(), "Help\tF1");
  EXPECT_NE(blank.options.at(blank.count() - 1)->picture, nullptr);
  // One own entry is enough to make the menu no longer blank, and the same Help entry then comes
  // without its picture.
  c.menu_option_add("Plain", 500);
  Menu plain;
  c.context_menu_build(plain, 1, Point(0, 0));
  EXPECT_EQ(plain.options.at(plain.count() - 1)->picture, nullptr);
}

TEST_F(ControlMenuTest, WindowBeginHookBuildsNothing) {
  HookWindow w;
  open(w);
  w.begin_builds = true;
  MenuProbe c;
  host(w, c, Rect(10, 10, 100, 40));
  Menu m;
  // False does not mean an empty menu: the hook's entry is in m, but no standard entry follows it.
  EXPECT_FALSE(c.context_menu_build(m, 1, Point(0, 0)));
  EXPECT_EQ(texts_of(m), (std::vector<std::string>{"From the window"}));
  Control loose;
  EXPECT_FALSE(loose.context_menu_build(m, 1, Point(0, 0))) << "no window";
}

// Command 0 and 18026 are refused with a null result, while 18025 is the highest accepted number.
// The second separator in a row adds nothing, so one entry and one separator make a count of 2.
TEST_F(ControlMenuTest, OwnEntriesRefuseBadCommandsAndDoubleSeparators) {
  Control c;
  EXPECT_EQ(c.menu_option_add("x", 0), nullptr);
  EXPECT_EQ(c.menu_option_add("x", 18026), nullptr);
  EXPECT_NE(c.menu_option_add("x", 18025), nullptr);
  c.menu_separator_add();
  c.menu_separator_add();
  EXPECT_EQ(c.menu.count(), 2);
}

// ---- opening ----

TEST_F(ControlMenuTest, PopupIsRefusedWhenHiddenOrAnotherIsOpen) {
  HookWindow w;
  open(w);
  MenuProbe c;
  // Only the window is set here, not the shown state, so the first refusal comes from the control
  // being hidden.
  c.window_set(&w);
  EXPECT_FALSE(c.context_menu_popup(Rect(INT_MIN, INT_MIN, INT_MIN, INT_MIN), 0)) << "not shown";
  Control loose;
  EXPECT_FALSE(loose.context_menu_popup(Rect(INT_MIN, INT_MIN, INT_MIN, INT_MIN), 0)) << "no window";
  c.rect = c.inner_rect = Rect(10, 10, 100, 40);
  c.shown_set(true);
  // Both variables start with the opposite of the expected value; if the callback did not run, the
  // checks below would fail.
  bool inner = true;
  bool key_taken = false;
  Menu m;
  m.item_add("Outer", 100);
  // The outer menu is running while the callback executes, so both attempts inside it meet an open
  // menu. The close at its end lets the outer run return.
  PopupRunner::at_point(w, m, 0, [&](MenuWindow* mw) {
    inner = c.context_menu_popup(Rect(INT_MIN, INT_MIN, INT_MIN, INT_MIN), 0);
    // The key counts as handled even though no second menu opens, so it does not travel on to
    // other receivers.
    key_taken = c.key_route(key_context_menu, 0);
    mw->close();
  });
  EXPECT_FALSE(inner);
  EXPECT_TRUE(key_taken) << "the context-menu key answers true";
}

TEST_F(ControlMenuTest, PopupRunsAtTheAnchorAndRunsTheChoice) {
  HookWindow w;
  open(w);
  MenuProbe c;
  c.tag = "c";
  host(w, c, Rect(10, 10, 100, 40));
  c.menu_option_add("Take", 700);
  c.takes_command = 700;
  // The control holds the mouse capture before the menu opens, so the test can see it given up
  // during the run and taken back afterwards.
  ASSERT_TRUE(c.window_capture_take());
  uint32_t flags2_during = 0;
  bool capture_during = true;
  Rect anchor;
  // Arming must precede the key: the key call returns only after the menu has closed, so the
  // callback is the one place to look at the open menu and to end it.
  PopupRunner::arm([&](MenuWindow* mw) {
    flags2_during = c.flags2;
    capture_during = (c.flags2 & control2_has_capture) != 0;
    anchor = mw->anchor;
    mw->key_dispatch(key_enter, 0);  // the first option
  });
  EXPECT_TRUE(c.key_handle(key_f10, input_shift));
  EXPECT_FALSE(PopupRunner::watchdog_fired);
  EXPECT_NE(flags2_during & control2_menu_open, 0u);
  EXPECT_FALSE(capture_during);
  EXPECT_EQ(c.flags2 & control2_menu_open, 0u);
  EXPECT_NE(c.flags2 & control2_has_capture, 0u) << "taken back";
  // Shift+F10 is first offered to the control's key_down, which declines it. The chosen command
  // 700 then goes to the window's hook, which declines too, and last to the control, which takes
  // it.
  EXPECT_EQ(journal, (std::vector<std::string>{"c.key", "window.hook", "c.command"}));
  Rect r;
  c.rect_unscaled(r);
  // 6 is the default menu_anchor, untouched in this test. The point is computed in logical units
  // of the window and must be converted, as the menu's anchor is in screen coordinates.
  Point expected = r.anchor_point(6);
  w.point_logical_to_screen(expected);
  EXPECT_EQ(anchor.left, expected.x);
  EXPECT_EQ(anchor.top, expected.y);
  // Ctrl+F10 opens nothing.
  EXPECT_FALSE(c.key_handle(key_f10, input_ctrl));
  c.window_capture_release();
}

TEST_F(ControlMenuTest, OpenCommandUsesTheBottomRightCorner) {
  HookWindow w;
  open(w);
  MenuProbe c;
  host(w, c, Rect(10, 10, 100, 40));
  Rect anchor;
  uint32_t flags = 0;
  PopupRunner::arm([&](MenuWindow* mw) {
    anchor = mw->anchor;
    flags = mw->flags;
    mw->close();
  });
  EXPECT_TRUE(c.command_run(command_context_menu_open, 0, &c));
  Rect r;
  c.rect_unscaled(r);
  // The expected corner comes from the unscaled rectangle and is converted to screen coordinates,
  // unlike the key route, which uses the control's anchor setting.
  Point corner(r.right, r.bottom);
  w.point_logical_to_screen(corner);
  EXPECT_EQ(anchor.left, corner.x);
  EXPECT_EQ(anchor.top, corner.y);
  // Masking with both flags and comparing with both demands that the two are set together, while
  // other flags of the menu are ignored.
  EXPECT_EQ(flags & (menu_right_aligned | menu_place_swapped), menu_right_aligned | menu_place_swapped);
}

TEST_F(ControlMenuTest, ControlDestroyedDuringTheRunIsNotTouched) {
  HookWindow w;
  open(w);
  auto* c = new MenuProbe;
  host(w, *c, Rect(10, 10, 100, 40));
  PopupRunner::arm([&](MenuWindow* mw) {
    // The control dies while its own menu is still open, before the close. The popup call then
    // returns into code that started with this control.
    delete c;
    mw->close();
  });
  // On return the object is gone, so the call has to notice that and answer false without reading
  // a member or restoring state in it. The pointer must not be used after this.
  EXPECT_FALSE(c->context_menu_popup(Rect(INT_MIN, INT_MIN, INT_MIN, INT_MIN), 0));
}

// ---- commands ----

TEST_F(ControlMenuTest, CommandRouteWindowControlOwnersThenPost) {
  HookWindow w;
  open(w);
  MenuProbe owner_control, c;
  owner_control.tag = "owner";
  c.tag = "c";
  owner_control.subcontrol_add(&c);
  host(w, owner_control, Rect(0, 0, 200, 100));
  host(w, c, Rect(10, 10, 100, 40));
  // Commands 0 and 11000 are turned away before anybody is asked, which the empty journal proves.
  EXPECT_FALSE(c.command_run(0, 1, &c));
  EXPECT_FALSE(c.command_run(11000, 1, &c));
  EXPECT_TRUE(journal.empty());
  struct Case {
    const char* name;
    // The first three fields hold the command each receiver accepts, 0 for none. Option 1 posts a
    // command nobody took, and option 2 leaves out the window's hook: in the second row the window
    // would accept 800 but is not asked, so the owner takes it.
    int window_takes, control_takes, owner_takes, options;
    bool result;
    std::vector<std::string> expected;
  };
  const Case cases[] = {
      {"window first", 800, 0, 0, 0, true, {"window.hook"}},
      {"options 2 skip the window", 800, 0, 800, 2, true, {"c.command", "owner.command"}},
      {"the control", 0, 800, 0, 0, true, {"window.hook", "c.command"}},
      {"the owner", 0, 0, 800, 0, true, {"window.hook", "c.command", "owner.command"}},
      {"nobody", 0, 0, 0, 0, false, {"window.hook", "c.command", "owner.command"}},
      {"nobody, posted", 0, 0, 0, 1, true, {"window.hook", "c.command", "owner.command"}},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.name);
    journal.clear();
    // All three receivers are set anew in each row, so an acceptance from the row before cannot
    // leak in.
    w.takes_command = k.window_takes;
    c.takes_command = k.control_takes;
    owner_control.takes_command = k.owner_takes;
    EXPECT_EQ(c.command_run(800, k.options, &c), k.result);
    EXPECT_EQ(journal, k.expected);
    EXPECT_EQ(w.command_source, &c);
  }
  MSG msg;
  // The posted row leaves a WM_COMMAND in the window's queue, with the command in the low word of
  // wParam. PM_REMOVE takes it out so that it is not dispatched later.
  EXPECT_TRUE(PeekMessageW(&msg, w.hwnd, WM_COMMAND, WM_COMMAND, PM_REMOVE));
  EXPECT_EQ(LOWORD(msg.wParam), 800);
  EXPECT_FALSE(c.command_send(0, &c));
  Control loose;
  EXPECT_FALSE(loose.command_send(800, &loose));
}

TEST_F(ControlMenuTest, BaseCommandsAndImageCapture) {
  HookWindow w;
  open(w);
  MenuProbe c;
  host(w, c, Rect(10, 10, 100, 40));
  // The hooks are lambdas without captures, so they can reach these counters only because the
  // counters are static.
  static int copies = 0, dialogs = 0;
  ControlImageCaptureHooks hooks;
  hooks.copy_to_clipboard = [](Control*, double factor, int options) {
    ++copies;
    // The answer depends on the arguments, so the true result of command_run also proves that the
    // copy was asked for at factor 1.0 with options 0.
    return factor == 1.0 && options == 0;
  };
  hooks.dialog_open = [](Control*) {
    ++dialogs;
    return true;
  };
  // The hooks are global to the program. The former set is kept and put back at the end, so that
  // later tests do not meet these counters.
  ControlImageCaptureHooks saved = control_image_capture_hooks_set(&hooks);
  // The command works although control2_load_default_offered is not set: that flag decides about
  // the menu entry, not about the command.
  EXPECT_TRUE(c.command_run(command_load_default, 0, &c));
  EXPECT_EQ(c.resets, 1);
  EXPECT_TRUE(c.command_run(command_image_copy, 0, &c));
  EXPECT_TRUE(c.command_run(command_image_capture, 0, &c));
  EXPECT_EQ(copies, 1);
  EXPECT_EQ(dialogs, 1);
  EXPECT_TRUE(c.command_run(command_font_tiny, 0, &c)) << "font steps";
  control_image_capture_hooks_set(&saved);
}

TEST_F(ControlMenuTest, KeyOptionGoesToTheHookTheChainThenTheWindow) {
  HookWindow w;
  open(w);
  MenuProbe owner_control, c;
  owner_control.tag = "owner";
  c.tag = "c";
  owner_control.subcontrol_add(&c);
  host(w, owner_control, Rect(0, 0, 200, 100));
  host(w, c, Rect(10, 10, 100, 40));
  Menu m;
  MenuOption* o = m.item_add_key("Key", MenuKeystroke{'Q', 0});
  // A key option is run as a keystroke, so no ".command" line appears. The hook, the control and
  // its owner all decline, and the key ends at the window.
  c.menu_option_run(o);
  EXPECT_EQ(journal, (std::vector<std::string>{"window.keyhook", "c.key", "owner.key", "window.key"}));
}

// ---- help ----

TEST_F(ControlMenuTest, HelpOpensTheTopicOrTheWindowDefault) {
  HookWindow w;
  open(w);
  // The window's first text serves as its help file and the second as its default topic, as the
  // checks after F1 show.
  w.texts[0].assign("window.nqfc");
  w.texts[1].assign("window-topic");
  MenuProbe owner_control, c;
  owner_control.subcontrol_add(&c);
  host(w, owner_control, Rect(0, 0, 200, 100));
  host(w, c, Rect(10, 10, 100, 40));
  // F1 without a topic: the window's default topic.
  EXPECT_TRUE(c.key_handle(key_f1, 0));
  EXPECT_EQ(w.opened_topic, String("window-topic"));
  EXPECT_EQ(w.opened_file, String("window.nqfc"));
  String file;
  c.help_file.assign("own.nqfc");
  c.help_file_get(file);
  EXPECT_EQ(file, String("own.nqfc"));
  c.help_topic.assign("own-topic");
  // Now that the control has its own file and topic, both win over the window's texts.
  EXPECT_TRUE(c.command_run(command_help_item, 0, &c));
  EXPECT_EQ(w.opened_topic, String("own-topic"));
  EXPECT_EQ(w.opened_file, String("own.nqfc"));
  // The owner now answers true when asked to resolve help, which covers its subcontrol as well:
  // help_open returns false and the window is not asked to open anything.
  owner_control.resolves_help = true;
  int opens = w.help_opens;
  EXPECT_FALSE(c.help_open(String("x")));
  EXPECT_EQ(w.help_opens, opens);
}

// ---- balloon texts ----

TEST_F(ControlMenuTest, BalloonEntriesJoinTitleAndTextUnderTheNearestName) {
  struct Case {
    const char* name;
    const char* title;
    const char* text;
    const char* expected;  // null: no entry
  };
  // The line end belongs to the title: it stays when the text is empty and is missing when only
  // the text exists. With both empty no entry is made at all.
  const Case cases[] = {
      {"both", "Title", "Text", "Title\r\nText"},
      {"title only", "Title", "", "Title\r\n"},
      {"text only", "", "Text", "Text"},
      {"neither", "", "", nullptr},
  };
  // The control has no name of its own yet, so its entries must carry "outer", the name of the
  // nearest named owner.
  Control owner_control, c;
  owner_control.subcontrol_add(&c);
  owner_control.name.assign("outer");
  for (const Case& k : cases) {
    SCOPED_TRACE(k.name);
    c.balloon_title.assign(k.title);
    c.balloon_text.assign(k.text);
    BalloonTextCollector collector;
    c.balloon_texts_collect(&collector);
    if (!k.expected) {
      EXPECT_EQ(collector.entries.count, 0);
      // There is no first entry to look at in this case, so the checks below have to be skipped.
      continue;
    }
    ASSERT_EQ(collector.entries.count, 1);
    EXPECT_EQ(collector.entries.at(0)->text, String(k.expected));
    EXPECT_EQ(collector.entries.at(0)->name, String("outer"));
  }
  c.name.assign("inner");
  c.balloon_help_w_set(L"Wide title", L"Wide text", nullptr, nullptr);
  ASSERT_GE(c.balloon_text.length, 2);
  EXPECT_EQ(static_cast<unsigned char>(c.balloon_text.c_str()[0]), 0xFF);
  EXPECT_EQ(static_cast<unsigned char>(c.balloon_text.c_str()[1]), 0xFE);
  // Two bytes of UTF-16 byte order mark come first, then the nine characters of "Wide text" at two
  // bytes each: 20 bytes.
  EXPECT_EQ(c.balloon_text.length, 2 + 9 * 2);
  BalloonTextCollector skipped;
  c.balloon_texts_collect(&skipped);
  EXPECT_EQ(skipped.entries.count, 0) << "UTF-16 texts are skipped";
  // Setting narrow texts replaces the UTF-16 ones, and the control is collected again, now under
  // its own name instead of the owner's.
  c.balloon_help_set("T", "x", nullptr, nullptr);
  BalloonTextCollector named;
  c.balloon_texts_collect(&named);
  ASSERT_EQ(named.entries.count, 1);
  EXPECT_EQ(named.entries.at(0)->name, String("inner"));
}

TEST_F(ControlMenuTest, KeywordsTakeTheTopicAndALineEnd) {
  Control c;
  String writer;
  // Without a topic the writer stays untouched; not even a line end is added.
  c.help_keywords_add(writer);
  EXPECT_TRUE(writer.is_empty());
  c.help_topic.assign("topic");
  c.help_keywords_add(writer);
  EXPECT_EQ(writer, String("topic\r\n"));
}

TEST_F(ControlMenuTest, DefaultHelpOpeningStartsTheViewerAtTheTopic) {
  static std::wstring line;
  HelpLaunchHooks hooks;
  hooks.process_start = [](const String& command_line_w, const String&) {
    line.assign(command_line_w.c_str_w(), command_line_w.length_w());
    return true;
  };
  HelpLaunchHooks saved = help_launch_hooks_set(&hooks);
  // A plain FormWindow is needed here, because HookWindow replaces control_help_open and the
  // request would end there.
  FormWindow w;
  open(w);
  w.texts[0].assign("guide.nqfc");
  w.texts[1].assign("start");
  MenuProbe c;
  host(w, c, Rect(10, 10, 100, 40));
  EXPECT_TRUE(c.help_open_default());
  help_launch_hooks_set(&saved);
  EXPECT_NE(line.find(L"guide.nqfc"), std::wstring::npos);
  EXPECT_NE(line.find(L"/k\"start\""), std::wstring::npos);
}

TEST_F(ControlMenuTest, MenuCommandOpensTheMenuAtTheAnchor) {
  HookWindow w;
  open(w);
  MenuProbe c;
  host(w, c, Rect(10, 10, 100, 40));
  // Differs from the default of 6, so a menu opened at the default anchor would fail the check.
  c.menu_anchor = 2;  // top right
  Rect anchor;
  PopupRunner::arm([&](MenuWindow* mw) {
    anchor = mw->anchor;
    mw->close();
  });
  EXPECT_TRUE(c.command_run(command_context_menu_at_control, 0, &c));
  Rect r;
  c.rect_unscaled(r);
  Point expected = r.anchor_point(2);
  w.point_logical_to_screen(expected);
  EXPECT_EQ(anchor.left, expected.x);
  EXPECT_EQ(anchor.top, expected.y);
}

TEST_F(ControlMenuTest, RightClickOnAnUnfocusableSubcontrolFocusesItsOwner) {
  HookWindow w;
  open(w);
  MenuProbe owner_control, sub;
  owner_control.tag = "owner";
  sub.tag = "sub";
  owner_control.subcontrol_add(&sub);
  host(w, owner_control, Rect(0, 0, 200, 100));
  host(w, sub, Rect(10, 10, 100, 40));
  sub.flags |= control_unfocusable;
  sub.menu_option_add("Sub entry", 900);
  // Stops the owner walk at the owner itself, so nothing from further up could be mixed into the
  // offered entries.
  owner_control.flags |= control_menu_without_owners;
  std::vector<std::string> offered;
  PopupRunner::arm([&](MenuWindow* mw) {
    // The texts are copied while the menu is open, since the menu belongs to the run and is not
    // looked at afterwards.
    offered = texts_of(*mw->menu);
    mw->close();
  });
  // The point 20, 20 lies inside both rectangles. The call goes to the owner, which finds the
  // subcontrol there: the menu is the subcontrol's, but the focus goes to the owner because the
  // subcontrol cannot take it.
  EXPECT_TRUE(owner_control.right_click_default(20, 20, 0));
  EXPECT_TRUE(owner_control.has_focus());
  ASSERT_FALSE(offered.empty());
  EXPECT_EQ(offered[0], "Sub entry");
}
