// The interface editor's "Skin" page and "Defaults" menu over scratch
// folders (Wine's null driver): the element list with its dependency
// setting, the element clipboard form, paste/undo/reload/match as one
// table, the element colour menu, selection by index with its half-second
// guard, editing through the pickers (their seams and the real colour and
// font pickers, titled for the element and described for "Set All Fonts"),
// the sample's cursor, and the Defaults commands with their confirmations
// (the familiar skin from its file or, failing that, the default skin; the
// font-face defaults).
#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "qx/composite/composite_install.h"
#include "qx/controls/button.h"
#include "qx/controls/menu_window.h"
#include "qx/forms/color_picker.h"
#include "qx/forms/font_picker.h"
#include "qx/forms/forms_hooks.h"
#include "qx/forms/qx_config.h"
#include "qx/forms/skins.h"
#include "qx/ifedit/interface_editor.h"
#include "qx/ifedit/skin_element_page.h"
#include "qx/ifedit/surface_editor.h"
#include "qx/stdcontrols/stdcontrols_install.h"
#include "qx/system/clipboard.h"
#include "qx/system/os_version.h"
#include "qx/system/sound.h"
#include "qx/system/ticks.h"
#include "qx/window/error_box.h"
#include "qx/window/font_faces.h"
#include "qx/window/font_spec.h"
#include "qx/window/key_tables.h"
#include "qx/window/keyboard_input.h"
#include "qx/window/skin_colors.h"
#include "qx/window/surface.h"
#include "qx/window/window_frame.h"
#include "qx/window/window_seams.h"
#include "qx/window/window_settings.h"
#include "qx/window/window_system.h"
#include "tests/forms/form_fixture.h"
#include "tests/ifedit/layers_install_once.h"

namespace skin_element_page_test {

// Both constants are indexes into the settings table, passed to the setting_* functions. Inside
// this namespace control_font_size is the index 1, not the size itself; the size is read with
// setting_double(control_font_size).
constexpr int separate_hot = 24;
constexpr int control_font_size = 1;

// What the hooks below record and what they answer with. SetUp replaces the whole object, so each
// test starts with empty lists, no queued answers and the clock at 100000.
struct Log {
  std::vector<std::string> sounds;
  std::vector<std::string> boxes;  // captions
  std::vector<uint32_t> styles;
  // Queue of message box results, taken from the front, one for each box shown. Once it is empty,
  // answer_box reports the box as cancelled, so a test must queue its answer before the command
  // that asks.
  std::vector<int> answers;
  // The time the program sees. It stands still until a test adds to it, which makes the
  // half-second guard exact to the millisecond.
  uint32_t ticks = 100000;
};
// A function static rather than a fixture member, because the hooks are plain functions without
// access to the running test.
Log& log() {
  static Log l;
  return l;
}
void record_sound(const char* event) { log().sounds.emplace_back(event); }
// Kept apart from Log, so the reset in SetUp does not empty it. A test that compares the codes
// must clear the list itself first.
std::vector<uint32_t>& broadcasts() {
  static std::vector<uint32_t> codes;
  return codes;
}
void record_broadcast(uint32_t code, int) { broadcasts().push_back(code); }
// Stands in for the real message box, so no test waits for a user. The caption is narrowed
// character by character, which keeps plain ASCII titles intact and would garble others. Caption
// and style are recorded even when no answer is queued.
int answer_box(const MessageBoxRequest& r) {
  std::string caption;
  for (int i = 0; i < r.caption.length_w(); ++i) caption += static_cast<char>(r.caption.c_str_w()[i]);
  log().boxes.push_back(caption);
  log().styles.push_back(r.style);
  if (log().answers.empty()) return box_cancelled;
  int a = log().answers.front();
  log().answers.erase(log().answers.begin());
  return a;
}
uint32_t fake_ticks() { return log().ticks; }

// Surfaces are compared through their text form, so a comparison covers what to_text writes and
// nothing else. A null surface gives the text of an untouched String instead of a crash.
std::string text_of(const Surface* s) {
  String t;
  if (s) s->to_text(t);
  return t.c_str();
}

// Fixture with one editor per test. The editor is a member but its window does not exist until
// build(), so a test can change settings before the window is created.
class SkinElementPageTest : public FormTest {
 protected:
  // The base fixture comes first and the layers are installed before any editor is created. Each
  // replaced hook is remembered so that TearDown can put it back. The colours are reset here,
  // before build(), so the editor's opening snapshot does not depend on the test that ran before.
  void SetUp() override {
    FormTest::SetUp();
    ifedit_layers_install_once();
    log() = Log{};
    previous_box_ = message_box_hook_set(answer_box);
    previous_sound_ = sound_event_recorder_set(record_sound);
    previous_ticks_ = tick_function_set(fake_ticks);
    skin_name_set("");
    reset_skin_colors();
  }
  // The editor closes while the recorders are still in place, so a box or sound raised by closing
  // cannot reach the real ones. The choosers and opened scripts are static and would outlive the
  // test; they are cleared here rather than in the tests, because a failed ASSERT leaves a test
  // early.
  void TearDown() override {
    if (editor_.hwnd) editor_.close(close_no_ask | close_no_animation);
    message_box_hook_set(previous_box_);
    sound_event_recorder_set(previous_sound_);
    tick_function_set(previous_ticks_);
    element_color_chooser_set(nullptr);
    all_fonts_chooser_set(nullptr);
    SurfaceEditor::opened_script = nullptr;
    ToolWindow::opened_script = nullptr;
    FontPicker::opened_script = nullptr;
    FormTest::TearDown();
  }
  // Returns a reference, so the creation is checked with EXPECT: the ASSERT macros need a function
  // returning void. SW_SHOWNA shows the window without activating it, and pump() handles the
  // waiting messages before the test goes on.
  InterfaceEditor& build() {
    EXPECT_TRUE(editor_.create_with_style(interface_editor_style));
    ShowWindow(editor_.hwnd, SW_SHOWNA);
    pump();
    return editor_;
  }
  // Takes an element index, not a list position; the list is sorted by name, so find_value
  // translates. It works on the list directly and so is not held back by the time guard of
  // element_select. A failed ASSERT here leaves only this helper, and the calling test runs on.
  void select(int e) {
    int at = editor_.element_list.find_value(e);
    ASSERT_GE(at, 0) << e;
    editor_.element_list.current_entry_set(at, 0);
    editor_.element_list.select(at);
  }
  bool listed(int e) { return editor_.element_list.find_value(e) >= 0; }

  InterfaceEditor editor_;
  MessageBoxRunner previous_box_ = nullptr;
  SoundEventRecorder previous_sound_ = nullptr;
  TickFunction previous_ticks_ = nullptr;
};

TEST_F(SkinElementPageTest, ListFollowsItsDependencySettings) {
  // Set before build(), so that the first listing is already made with the setting off and
  // elements 21 and 22 are seen to be missing.
  setting_set_bool(separate_hot, false, 0);
  InterfaceEditor& e = build();
  EXPECT_STREQ(e.element_list.watermark.c_str(), "Skin Elements");
  EXPECT_FALSE(listed(21));
  EXPECT_FALSE(listed(22));
  EXPECT_FALSE(listed(58));
  EXPECT_FALSE(listed(59));
  int at = e.element_list.find_value(0);
  ASSERT_GE(at, 0);
  EXPECT_STREQ(e.element_list.entry_text(at).c_str(), "Window background");
  // Comparing each entry with the one before it is enough to show that the whole list is sorted,
  // here without regard to case.
  for (int i = 1; i < e.element_list.count(); ++i)
    EXPECT_LE(_stricmp(e.element_list.entry_text(i - 1).c_str(), e.element_list.entry_text(i).c_str()), 0) << i;
  select(1);
  // The current entry second in view.
  e.element_list.top_entry_set(e.element_list.find_value(1) - 1);
  const int top = e.element_list.top;
  // Switching "SeparateHot" on through its control adds the two hot
  // elements and keeps the selection and the first visible entry.
  ASSERT_TRUE(e.checkbox_set(separate_hot, true));
  EXPECT_EQ(e.element_list.top, top);
  EXPECT_TRUE(listed(21));
  EXPECT_TRUE(listed(22));
  // Elements 58 and 59 stay out after the switch, so "SeparateHot" is not the setting that brings
  // them in.
  EXPECT_FALSE(listed(58));
  EXPECT_EQ(e.current_element_index(), 1);
}

// Each row starts from reset colours, pastes one text and checks sound, broadcast and element. An
// accepted paste then goes through undo, redo and reload, so the steps of a row depend on each
// other's order.
TEST_F(SkinElementPageTest, PasteUndoAndReloadTable) {
  InterfaceEditor& e = build();
  Surface gradient;
  // The first colour is deliberately the same 0x0000FF as in the two plain surfaces below. A text
  // element that takes only colour 1 of this gradient must therefore end up equal to text_red.
  gradient.colors4_set(0x0000FF, 0x00FF00, 0xFF0000, 0x123456);
  gradient.ctype = 1;
  String gradient_text;
  gradient.to_text(gradient_text);
  Surface red;
  // Colours are stored with red in the lowest byte, so "255,0,0" and "#FF0000" on the clipboard
  // both become 0x0000FF.
  red.color_set(0x0000FF);
  Surface text_red;
  text_red.color_set(0x0000FF);
  struct Case {
    int element;
    std::string clipboard;
    bool error;
    const Surface* expected;  // null: unchanged
  };
  // The first three rows spell one red in three ways. The gradient appears twice, for background
  // element 0, which takes it whole, and for text element 1, which keeps one colour. The last
  // three are refused: words, an empty text and 5000 digits.
  const Case cases[] = {
      {0, "255,0,0", false, &red},
      {0, "#FF0000", false, &red},
      {0, "FF0000", false, &red},
      {0, std::string(element_clipboard_prefix) + gradient_text.c_str(), false, &gradient},
      {1, std::string(element_clipboard_prefix) + gradient_text.c_str(), false, &text_red},  // colour 1 only
      {1, "#FF0000", false, &text_red},
      {0, "not a colour", true, nullptr},
      {0, "", true, nullptr},
      {0, std::string(5000, '1'), true, nullptr},
  };
  for (const Case& c : cases) {
    reset_skin_colors();
    select(c.element);
    // Read after the reset and the selection, since this is the state that a refused paste must
    // leave and that undo must bring back.
    std::string before = text_of(skin_element(c.element));
    log().sounds.clear();
    broadcasts().clear();
    ASSERT_TRUE(clipboard_set_text(String(c.clipboard.c_str()), 0));
    // The recorder is in place for the paste alone. Undo and reload further down run with the
    // previous hook, so whatever they broadcast cannot spoil the count of one.
    BroadcastHook previous = broadcast_hook_set(record_broadcast);
    e.on_command(element_command_paste, 0);
    broadcast_hook_set(previous);
    EXPECT_EQ(!log().sounds.empty(), c.error) << c.clipboard;
    // A change tells every window once; a refused paste tells nobody.
    EXPECT_EQ(broadcasts(), c.error ? std::vector<uint32_t>{} : std::vector<uint32_t>{BROADCAST_LOOK_CHANGED})
        << c.clipboard;
    std::string after = text_of(skin_element(c.element));
    EXPECT_EQ(after, c.expected ? text_of(c.expected) : before) << c.clipboard;
    // A refused paste changed nothing, so there is no step of this row to undo or redo.
    if (c.error) continue;
    // Undo returns the element; a second undo redoes the change.
    e.on_command(ifedit_command_undo_element, 0);
    EXPECT_EQ(text_of(skin_element(c.element)), before) << c.clipboard;
    e.on_command(ifedit_command_undo_element, 0);
    EXPECT_EQ(text_of(skin_element(c.element)), after) << c.clipboard;
    // Reload: the element's state when the editor opened.
    e.on_command(element_command_reload, 0);
    EXPECT_EQ(text_of(skin_element(c.element)), std::string(e.element_snapshot[c.element].c_str())) << c.clipboard;
  }
}

// A pasted surface naming an image on another machine or a device keeps
// its text but loads no picture.
TEST_F(SkinElementPageTest, PastedImageOnANetworkOrDevicePathIsNotLoaded) {
  InterfaceEditor& e = build();
  select(0);
  for (const char* path : {"\\\\server\\share\\wall.bmp", "\\\\.\\COM1"}) {
    Surface named;
    named.color_set(0x336699);
    // The image type has to ask for a picture. With surface_image_none a null picture would prove
    // nothing about the path.
    named.itype = surface_image_tiled;
    named.imagefile.assign(path);
    String text;
    named.to_text(text);
    ASSERT_TRUE(clipboard_set_text(element_clipboard_form(text), 0));
    log().sounds.clear();
    e.on_command(element_command_paste, 0);
    // Silence means the paste was accepted, so the null picture below comes from the path and not
    // from a refused paste.
    EXPECT_TRUE(log().sounds.empty()) << path;
    EXPECT_STREQ(skin_element(0)->imagefile.c_str(), path);
    EXPECT_EQ(skin_element(0)->picture, nullptr) << path;
  }
}

// A pasted surface asking for a huge image is held to the surface
// editor's ranges before it is used.
TEST_F(SkinElementPageTest, PastedSurfaceIsBounded) {
  InterfaceEditor& e = build();
  select(0);
  // The leading 1,2,3 is red, green, blue and arrives as 0x030201. The factor 1000 and the height
  // 100000 both lie beyond the editor's ranges and come out as the two maxima; the paste is
  // trimmed, not refused.
  ASSERT_TRUE(clipboard_set_text(element_clipboard_form(String("1,2,3;itype=2;widthf=1000;height=100000")), 0));
  e.on_command(element_command_paste, 0);
  EXPECT_EQ(skin_element(0)->color1, 0x030201u);
  EXPECT_FLOAT_EQ(skin_element(0)->widthf, surface_factor_max);
  EXPECT_EQ(skin_element(0)->height, surface_size_max);
}

TEST_F(SkinElementPageTest, CopyThenPasteOnAnotherElement) {
  InterfaceEditor& e = build();
  // Four different colours and a non-zero ctype, so that a copy which lost any of them would show
  // in the text comparison at the end.
  skin_element(4)->colors4_set(0x112233, 0x445566, 0x778899, 0xAABBCC);
  skin_element(4)->ctype = 2;
  select(4);
  e.on_command(element_command_copy, 0);
  String clip;
  ASSERT_TRUE(clipboard_get_text(clip));
  EXPECT_EQ(std::string(clip.c_str()), std::string(element_clipboard_prefix) + text_of(skin_element(4)));
  select(0);
  e.on_command(element_command_paste, 0);
  EXPECT_EQ(text_of(skin_element(0)), text_of(skin_element(4)));
}

TEST_F(SkinElementPageTest, UndoWithoutChangeSounds) {
  // A freshly opened editor has no change to take back, so the command answers with exactly one
  // sound.
  InterfaceEditor& e = build();
  e.on_command(ifedit_command_undo_element, 0);
  EXPECT_EQ(log().sounds.size(), 1u);
}

TEST_F(SkinElementPageTest, MatchAndCopyFrom) {
  InterfaceEditor& e = build();
  // A text element takes only colour 1 of the source; a background the
  // whole surface.
  skin_element(23)->colors4_set(0x010203, 0x040506, 0x070809, 0x0A0B0C);
  skin_element(23)->ctype = 1;
  // Element 24 is the source for "Match button text". Its colour differs from all four colours of
  // element 23, so taking the wrong source would be noticed.
  skin_color_set(24, 0x00AA00);
  select(34);  // listbox caption background: "Match button background"
  e.on_command(element_command_match_button_background, 0);
  EXPECT_EQ(text_of(skin_element(34)), text_of(skin_element(23)));
  select(35);  // listbox caption text
  e.on_command(element_command_match_button_text, 0);
  // skin_color returns whether it could deliver a colour and writes it to its first argument.
  // Starting at -1, which is no colour, keeps a value that was never written from passing as a
  // result.
  int c = -1;
  ASSERT_TRUE(skin_color(c, 35));
  EXPECT_EQ(c, 0x00AA00);
  // Moves the element off the value of the previous step, so that the match with the default has
  // something to change.
  skin_color_set(35, 0x123456);
  e.on_command(element_command_match_default, 0);
  int d = -1;
  skin_element_default(d, 35);
  ASSERT_TRUE(skin_color(c, 35));
  EXPECT_EQ(c, d);
  // No system colour: nothing.
  skin_color_set(35, 0x123456);
  e.on_command(element_command_match_os, 0);
  ASSERT_TRUE(skin_color(c, 35));
  EXPECT_EQ(c, 0x123456);
}

// Separators are options without text and come out as "-", so a whole menu, order and dividers
// included, can be compared as one list.
std::vector<std::string> menu_texts(Menu& m) {
  std::vector<std::string> out;
  for (MenuOption& o : m.options) out.push_back(o.text.is_empty() ? "-" : o.text.c_str());
  return out;
}

TEST_F(SkinElementPageTest, ColourMenuByElementFlags) {
  InterfaceEditor& e = build();
  struct Case {
    // 0xFFFFFFFF stands for "leave the element at its default". Real colours need no more than 24
    // bits, so the test against 0xFFFFFF in the loop tells the two apart.
    int element;
    uint32_t colour;
    std::vector<std::string> expected;
  };
  const Case cases[] = {
      // At its default: no "Match default color"; no system colour.
      {8, 0xFFFFFFFF, {"-", "Reload element from skin"}},
      {27, 0x010101, {"-", "Match default color", "Match disabled text", "Reload element from skin"}},
      {16, 0x010101, {"-", "Match default color", "Match O.S. color", "Match window text", "Reload element from skin"}},
      {34, 0x010101, {"-", "Match default color", "Match button background", "Reload element from skin"}},
  };
  for (const Case& c : cases) {
    reset_skin_colors();
    if (c.colour <= 0xFFFFFF) skin_color_set(c.element, c.colour);
    select(c.element);
    // A new menu for each row, because element_color_menu_add appends. The leading "-" in the
    // expected lists is part of what it adds, even to an empty menu.
    Menu m;
    e.element_color_menu_add(m);
    EXPECT_EQ(menu_texts(m), c.expected) << c.element;
  }
  Menu list_menu;
  select(8);
  e.element_list_menu_add(list_menu);
  std::vector<std::string> texts = menu_texts(list_menu);
  // Has to be an ASSERT: the next check reads five entries from the start and would run past the
  // end of a shorter list. What follows those five is left open here.
  ASSERT_GE(texts.size(), 5u);
  EXPECT_EQ(std::vector<std::string>(texts.begin(), texts.begin() + 5),
            (std::vector<std::string>{"-", "Edit element\tDbl click", "Copy element\tCtrl+C", "Paste element\tCtrl+V",
                                      "-"}));
}

TEST_F(SkinElementPageTest, SelectPairAndCycleWithTheGuard) {
  InterfaceEditor& e = build();
  select(0);
  // These three refusals return false and do not start the time guard: the clock has not moved
  // when element_select(4) succeeds below.
  EXPECT_FALSE(e.element_select(0));   // already current
  EXPECT_FALSE(e.element_select(58));  // not listed
  EXPECT_FALSE(e.element_select(200));
  // From another page: the "Skin" page comes forward.
  ASSERT_TRUE(e.tree_panel.branch_select_path("Controls\\Font", tree_panel_select_no_slide, 0));
  EXPECT_TRUE(e.element_select(4));
  EXPECT_EQ(e.current_element_index(), 4);
  ASSERT_NE(e.tree_panel.selected_branch(), nullptr);
  const String& branch = e.tree_panel.selected_branch()->name;
  EXPECT_EQ(std::wstring(branch.c_str_w(), branch.length_w()), L"Skin");
  // 499 ms after the change to element 4 the call is swallowed, yet it returns true, so the result
  // alone does not say that the selection moved.
  log().ticks += 499;
  EXPECT_TRUE(e.element_select(6));  // inside the guard: nothing
  EXPECT_EQ(e.current_element_index(), 4);
  // Now 500 ms have passed since element 4 was chosen, and the next change goes through. The guard
  // thus runs from the last change made; the swallowed attempt at 499 ms did not restart it.
  log().ticks += 1;
  // A pair alternates.
  EXPECT_TRUE(e.element_select_pair(4, 6));
  EXPECT_EQ(e.current_element_index(), 6);
  log().ticks += 500;
  EXPECT_TRUE(e.element_select_pair(4, 6));
  EXPECT_EQ(e.current_element_index(), 4);
  // A cycle goes a, b, c, a.
  select(0);
  const int expected[] = {4, 5, 6, 4};
  for (int step : expected) {
    // A full half second before each step; with less, the guard would swallow the step and the old
    // element would stay current.
    log().ticks += 500;
    e.element_select_cycle(4, 5, 6);
    EXPECT_EQ(e.current_element_index(), step);
  }
}

TEST_F(SkinElementPageTest, EditThroughThePickers) {
  InterfaceEditor& e = build();
  // A text element: the colour picker's answer, undoable.
  element_color_chooser_set([](WindowBase*, const char*, uint32_t& colour) {
    colour = 0x00FF00;
    return true;
  });
  select(1);
  int before = -1, now = -1;
  skin_color(before, 1);
  e.on_command(element_command_edit, 0);
  ASSERT_TRUE(skin_color(now, 1));
  EXPECT_EQ(now, 0x00FF00);
  e.on_command(ifedit_command_undo_element, 0);
  skin_color(now, 1);
  EXPECT_EQ(now, before);
  // Cancelled: nothing, no undo step.
  element_color_chooser_set([](WindowBase*, const char*, uint32_t&) { return false; });
  // Set to -1 by hand because the edit and undo above have already used it. If it is still -1
  // after the cancelled edit, no undo step was recorded.
  e.last_element_change = -1;
  e.on_command(element_command_edit, 0);
  EXPECT_EQ(e.last_element_change, -1);
  // A background element: the surface editor ends with OK.
  SurfaceEditor::opened_script = [](SurfaceEditor& s) {
    EXPECT_EQ(s.caption, String("Surface Editor - window background"));
    s.color_put(1, 0x0000FF);
    s.command_post(surface_command_save, 0);
  };
  select(0);
  e.on_command(element_command_edit, 0);
  ASSERT_TRUE(skin_color(now, 0));
  EXPECT_EQ(now, 0x0000FF);
  EXPECT_EQ(e.last_element_change, 0);
}

// What the real pickers were opened with, and their answers.
struct PickerSeen {
  static inline std::string caption, description;
  static inline uint32_t start = 0;
  static inline int flags = -1;
  static inline std::string face;
  static inline int answer = command_button_ok;
  // ToolWindow::opened_script is shared by tool windows in general, so the cast picks out the
  // colour picker and leaves others alone. The new colour is set before the answer is posted in
  // both cases, so Cancel has a real change to discard.
  static void colour(ToolWindow& w) {
    auto* picker = dynamic_cast<ColorPicker*>(&w);
    if (!picker) return;
    caption = picker->caption.c_str();
    start = picker->color;
    picker->color_set(0x00FF00, 0);
    picker->command_post(answer);
  }
  // The preview bit is masked out of the flags because it is the picker's state and not one of the
  // options asked for. A hidden description counts as empty. "Tahoma" is entered whatever the
  // answer, so that Cancel must throw it away.
  static void font(FontPicker& p) {
    caption = p.caption.c_str();
    description = p.description.is_hidden() ? "" : p.description.text().c_str();
    flags = p.flags & ~font_picker_preview_active;
    face = p.face_box->text().c_str();
    p.face_box->text_set("Tahoma");
    p.command_post(answer);
  }
};

TEST_F(SkinElementPageTest, TextElementInTheColourPickerTitledWithItsName) {
  InterfaceEditor& e = build();
  ToolWindow::opened_script = PickerSeen::colour;
  // Cancel and OK run through the same steps and differ only in the posted answer. With Cancel,
  // 0x123456 must survive and the change marker stay at -1; with OK the element becomes 0x00FF00
  // and the marker names element 1.
  for (int answer : {command_button_cancel, command_button_ok}) {
    PickerSeen::answer = answer;
    PickerSeen::caption.clear();
    reset_skin_colors();
    skin_color_set(1, 0x123456);
    e.last_element_change = -1;
    select(1);
    e.on_command(element_command_edit, 0);
    EXPECT_EQ(PickerSeen::caption, std::string("Color Picker - ") + skin_element_display_name(1));
    EXPECT_EQ(PickerSeen::start, 0x123456u);
    int now = -1;
    skin_color(now, 1);
    EXPECT_EQ(now, answer == command_button_ok ? 0x00FF00 : 0x123456) << answer;
    EXPECT_EQ(e.last_element_change, answer == command_button_ok ? 1 : -1) << answer;
  }
}

TEST_F(SkinElementPageTest, SampleShowsTheHandAndItsTopic) {
  InterfaceEditor& e = build();
  HCURSOR hand = stock_cursor(cursor_hand);
  // Falls back to loading the system's hand when there is no stock cursor. IDC_HAND is a resource
  // number packed in a pointer, hence the cast; it must not be read as a string.
  if (!hand) hand = window_cursor_load(reinterpret_cast<const char*>(IDC_HAND));
  ASSERT_NE(hand, nullptr);
  EXPECT_EQ(e.element_sample.cursor, hand);
  EXPECT_STREQ(e.element_sample.help_topic.c_str(), "skin settings");
  EXPECT_EQ(e.element_sample.height_factor, element_sample_scale);
}

// The ways a user reaches the element commands: the buttons under the
// list, Enter and a double click on an entry, a plain double click on the
// sample, Ctrl+C and Ctrl+V on the list, the sample's context menu.
TEST_F(SkinElementPageTest, ButtonsKeysClicksAndMenusReachTheCommands) {
  InterfaceEditor& e = build();
  struct Button {
    std::string caption;
    int command;
    std::string balloon;
  };
  std::vector<Button> buttons;
  for (int i = 0; i < e.element_list.feature_buttons.count; ++i) {
    ButtonControl* b = e.element_list.feature_buttons.get(i)->button;
    // A feature entry need not have a button control; those without one are passed over so that
    // only real buttons are compared.
    if (b) buttons.push_back({b->caption.c_str(), b->command_plain, b->balloon_text.c_str()});
  }
  const std::vector<Button> wanted = {
      {"Edit", element_command_edit, "Edit the currently selected element's surface or color."},
      {"Copy", element_command_copy, "Copy the current element to the clipboard."},
      {"Paste", element_command_paste, "Paste the clipboard over the current element."}};
  ASSERT_EQ(buttons.size(), wanted.size());
  for (size_t i = 0; i < wanted.size(); ++i) {
    EXPECT_EQ(buttons[i].caption, wanted[i].caption) << i;
    EXPECT_EQ(buttons[i].command, wanted[i].command) << i;
    EXPECT_EQ(buttons[i].balloon, wanted[i].balloon) << i;
  }

  // Static so that the lambda below can count without capturing. The chooser returns false, as if
  // cancelled, so the triggers leave the element as it was and can run one after another.
  static int edits = 0;
  element_color_chooser_set([](WindowBase*, const char*, uint32_t&) {
    ++edits;
    return false;
  });
  // A text element, because Edit then goes to the colour chooser that counts. A background element
  // would open the surface editor instead.
  select(1);
  struct Trigger {
    const char* what;
    std::function<void()> act;
    int edits;
  };
  // The last two rows are the counterpart of the first three: Ctrl with the double click, or
  // merely moving through the list with the keyboard, must not open an editor.
  const Trigger triggers[] = {
      {"Enter", [&] { e.element_list.changed_send(list_change_enter); }, 1},
      {"double click on the entry", [&] { e.element_list.changed_send(list_change_double_click); }, 1},
      {"plain double click on the sample", [&] { e.left_double_hook(&e.element_sample, 5, 5, 0); }, 1},
      {"Ctrl+double click on the sample", [&] { e.left_double_hook(&e.element_sample, 5, 5, input_ctrl); }, 0},
      {"selection by keyboard", [&] { e.element_list.changed_send(list_change_keyboard); }, 0},
  };
  for (const Trigger& t : triggers) {
    edits = 0;
    t.act();
    EXPECT_EQ(edits, t.edits) << t.what;
  }

  // Ctrl+C copies the current element, Ctrl+V pastes over it.
  EXPECT_TRUE(e.control_key_hook(&e.element_list, 'C', input_ctrl));
  String clip;
  ASSERT_TRUE(clipboard_get_text(clip));
  EXPECT_EQ(std::string(clip.c_str()), std::string(element_clipboard_prefix) + text_of(skin_element(1)));
  ASSERT_TRUE(clipboard_set_text(String("#00FF00"), 0));
  EXPECT_TRUE(e.control_key_hook(&e.element_list, 'V', input_ctrl));
  int now = -1;
  skin_color(now, 1);
  EXPECT_EQ(now, 0x00FF00);

  Menu menu;
  e.context_menu_end_hook(&e.element_sample, menu);
  std::vector<std::string> texts = menu_texts(menu);
  ASSERT_GE(texts.size(), 4u);
  // The position of "Edit" is searched for, as other options may stand before it. From there the
  // order is fixed, and the reload entry has to close the menu.
  auto at = std::find(texts.begin(), texts.end(), "Edit");
  ASSERT_NE(at, texts.end());
  EXPECT_EQ(std::vector<std::string>(at, at + 4), (std::vector<std::string>{"Edit", "Copy", "Paste", "-"}));
  EXPECT_EQ(texts.back(), "Reload element from skin");
}

// Without a current entry the sample shows plain colour 0, and Copy and
// Paste only sound.
TEST_F(SkinElementPageTest, NoCurrentEntry) {
  InterfaceEditor& e = build();
  e.element_list.all_delete();
  // Called directly, so the sample is brought up to date with the emptied list before it is
  // checked.
  e.element_sample_update();
  EXPECT_EQ(e.current_element(), nullptr);
  EXPECT_EQ(e.element_sample.surface.color1, 0u);
  EXPECT_EQ(e.element_sample.surface.itype, surface_image_none);
  // A known text on the clipboard serves two checks: Copy must not overwrite it, and Paste is
  // refused although the text is a valid colour.
  ASSERT_TRUE(clipboard_set_text(String("#00FF00"), 0));
  e.on_command(element_command_copy, 0);
  e.on_command(element_command_paste, 0);
  EXPECT_EQ(log().sounds.size(), 2u);
  String clip;
  ASSERT_TRUE(clipboard_get_text(clip));
  EXPECT_STREQ(clip.c_str(), "#00FF00");
}

TEST_F(SkinElementPageTest, PresetsAndSchemesThroughTheControls) {
  InterfaceEditor& e = build();
  // The four bool fields are compared, in order, with enhanced borders, disabled menu icons, no
  // button icons and menu slide; q102 is the icon quality and a100 the Antialias3 value.
  struct Preset {
    int command;
    bool b30, b83, b86, b111;
    int q102, a100;
  };
  // The first preset is the opposite of the other two in all four switches, so going from 1926 to
  // 1924 has to flip each one. 1924 and 1925 differ only in icon quality, 2 against 1.
  const Preset presets[] = {{1926, false, true, true, false, 0, 4},
                            {1924, true, false, false, true, 2, 255},
                            {1925, true, false, false, true, 1, 255}};
  for (const Preset& p : presets) {
    e.on_command(p.command, 0);
    EXPECT_EQ(setting_bool(setting_enhanced_borders), p.b30) << p.command;
    EXPECT_EQ(setting_bool(setting_disable_menu_icons), p.b83) << p.command;
    EXPECT_EQ(setting_bool(setting_no_button_icons), p.b86) << p.command;
    EXPECT_EQ(setting_bool(setting_menu_slide), p.b111) << p.command;
    EXPECT_EQ(setting_int(setting_control_icon_quality), p.q102) << p.command;
    EXPECT_EQ(setting_int(setting_antialias3), p.a100) << p.command;
  }
  for (const CaptionScheme& s : caption_schemes) {
    e.on_command(s.command, 0);
    EXPECT_EQ(setting_bool(show_size_buttons_setting), s.size_buttons) << s.command;
    // The six caption glyphs occupy consecutive settings, 64 to 69; the four scroll bar glyphs
    // below follow directly at 70 to 73.
    for (int i = 0; i < 6; ++i) EXPECT_EQ(setting_int(64 + i), s.glyphs[i]) << s.command << " " << i;
  }
  for (const ScrollbarScheme& s : scrollbar_schemes) {
    e.on_command(s.command, 0);
    for (int i = 0; i < 4; ++i) EXPECT_EQ(setting_int(70 + i), s.glyphs[i]) << s.command << " " << i;
  }
  EXPECT_TRUE(log().boxes.empty());
}

// A preset's target without a control, or with a control of another kind,
// is passed over and keeps its value.
TEST_F(SkinElementPageTest, TargetsOfAnotherKindAreSkipped) {
  InterfaceEditor& e = build();
  // Looked up by key so that the test does not depend on the setting's place in the table.
  // setting_at can give null, and a setting can lack a key, so both are checked before the
  // comparison.
  int pop3 = -1;
  for (int i = 0; i < interface_editor_settings; ++i) {
    Quillox_Setting* s = setting_at(i);
    if (s && s->key && std::string(s->key) == "SMTP_POP3_Port") pop3 = i;
  }
  ASSERT_GE(pop3, 0);
  // The precondition of the last three rows: this setting has no control in the editor. If it is
  // ever given one, the test stops here instead of failing with a misleading message.
  ASSERT_EQ(e.setting_control(pop3), nullptr);
  const int glyph = caption_glyph_first_setting, check = 30, combo = antialias_setting;
  const int glyph_before = setting_int(glyph), combo_before = setting_int(combo);
  const bool check_before = setting_bool(check);
  // The calls are made while the array is being filled, so the values to compare with must be read
  // above it. The loop further down only looks at the results.
  struct Case {
    const char* what;
    bool done;
  } cases[] = {
      {"check box on a glyph chooser", e.checkbox_set(glyph, true)},
      {"combo box on a check box", e.combobox_select(check, 1)},
      {"glyph on a combo box", e.glyph_set(combo, 3)},
      {"check box without a control", e.checkbox_set(pop3, true)},
      {"combo box without a control", e.combobox_select(pop3, 1)},
      {"glyph without a control", e.glyph_set(pop3, 3)},
  };
  for (const Case& c : cases) EXPECT_FALSE(c.done) << c.what;
  EXPECT_EQ(setting_int(glyph), glyph_before);
  EXPECT_EQ(setting_int(combo), combo_before);
  EXPECT_EQ(setting_bool(check), check_before);
}

// A top-level window that counts the defaults-restored operation.
class CountingWindow : public FormWindow {
 public:
  void interface_defaults_restored() override { ++restored; }
  int restored = 0;
};

TEST_F(SkinElementPageTest, LoadAllDefaultsAsksAndKeepsKeptSettings) {
  // Opened before the command runs, as it stands for any other top-level window that must hear of
  // the restored defaults.
  CountingWindow other;
  open(other);
  InterfaceEditor& e = build();
  int smtp = -1, dns = -1;
  for (int i = 0; i < interface_editor_settings; ++i) {
    Quillox_Setting* s = setting_at(i);
    if (s && s->key && std::string(s->key) == "SMTP_Server") smtp = i;
    if (s && s->key && std::string(s->key) == "DNS_Address") dns = i;
  }
  ASSERT_GE(smtp, 0);
  ASSERT_GE(dns, 0);
  setting_set_string(smtp, "mail.example.org", 0);
  setting_set_string(dns, "10.1.2.3", 0);
  setting_set_double(control_font_size, 15.0, 0);
  // Declined: nothing.
  log().answers = {1};
  e.on_command(ifedit_command_all_defaults, 0);
  ASSERT_EQ(log().boxes, std::vector<std::string>{all_defaults_title});
  EXPECT_EQ(setting_double(control_font_size), 15.0);
  EXPECT_EQ(other.restored, 0);
  log().answers = {box_button_first};
  e.on_command(ifedit_command_all_defaults, 0);
  // 15.0 was set above as a value that is not the default, so a different value now shows that the
  // reset took place, while the two server settings kept theirs.
  EXPECT_NE(setting_double(control_font_size), 15.0);
  EXPECT_STREQ(setting_string(smtp).c_str(), "mail.example.org");
  EXPECT_STREQ(setting_string(dns).c_str(), "10.1.2.3");
  // One call in total: the refused run gave none and the accepted run told the window a single
  // time.
  EXPECT_EQ(other.restored, 1);
  close(other);
}

TEST_F(SkinElementPageTest, ConfirmedDefaultsCommands) {
  InterfaceEditor& e = build();
  // O.S. colours: declined keeps the element, accepted takes the system's.
  skin_color_set(0, 0x123456);
  log().answers = {1};
  e.on_command(ifedit_command_os_colors, 0);
  int c = -1;
  skin_color(c, 0);
  EXPECT_EQ(c, 0x123456);
  log().answers = {box_button_first};
  // Emptied right before the accepted command, so calls recorded earlier cannot be mistaken for
  // its own.
  ConfigRecord::calls().clear();
  e.on_command(ifedit_command_os_colors, 0);
  // Taken, not stored: the colours are written when the editor saves.
  for (const std::string& call : ConfigRecord::calls()) EXPECT_EQ(call.rfind("save-colors", 0), std::string::npos);
  int system = -1;
  skin_element_system_color(system, 0);
  skin_color(c, 0);
  EXPECT_EQ(c, system);
  EXPECT_EQ(log().boxes, (std::vector<std::string>{os_colors_title, os_colors_title}));
  log().answers = {1};
  e.on_command(ifedit_command_familiar_skin, 0);
  EXPECT_EQ(log().boxes.back(), familiar_skin_title);
  log().answers = {1};
  e.on_command(ifedit_command_all_defaults, 0);
  // Every question of the menu in the one style.
  EXPECT_EQ(log().styles, std::vector<uint32_t>(log().boxes.size(), defaults_confirm_style));
}

// The familiar skin, accepted: the system's familiar skin file when it
// loads, else the default skin; the four faces from the familiar list; the
// colours stored and every window told.
TEST_F(SkinElementPageTest, FamiliarSkinFromItsFileOrTheDefaultSkin) {
  InterfaceEditor& e = build();
  const std::string familiar = familiar_skin_name();
  // The same choice by system version as the command is expected to make, newest first.
  // font_face_choose turns the list of candidates into one face name.
  const std::string faces = font_face_choose(os_is_vista_or_later()      ? familiar_faces_vista
                                             : os_is_win2000_or_later() ? familiar_faces_xp
                                                                        : familiar_faces_older)
                                .c_str();
  ASSERT_FALSE(faces.empty());
  // The default skin's look, to compare with.
  apply_default_skin();
  // Taken before the loop, while the default skin is in force; the loop overwrites element 0 in
  // each round.
  const std::string default_background = text_of(skin_element(0));
  for (bool file : {true, false}) {
    if (file) {
      // A skin file with a single colour, 10,20,30, for element 0. That is stored as 0x1E140A and
      // differs from the 0x010203 set below, so the check can tell a loaded file from an untouched
      // element.
      std::string text = "[Colors]\r\n" + std::string(skin_element_info(0)->key_name) + "=10,20,30\r\n";
      ScratchFolder::write(shared_file_w(std::wstring(familiar.begin(), familiar.end())), text);
    } else {
      DeleteFileW(shared_file_w(std::wstring(familiar.begin(), familiar.end())).c_str());
    }
    // Colour and faces are moved away from both possible outcomes in each round; otherwise the
    // second round could pass on what the first one left behind.
    skin_color_set(0, 0x010203);
    for (int index : proportional_face_settings) setting_set_string(index, "Courier", 0);
    ConfigRecord::calls().clear();
    log().answers = {box_button_first};
    e.on_command(ifedit_command_familiar_skin, 0);
    EXPECT_EQ(log().boxes.back(), familiar_skin_title);
    const std::vector<std::string>& calls = ConfigRecord::calls();
    auto called = [&](const std::string& c) { return std::find(calls.begin(), calls.end(), c) != calls.end(); };
    // The switch to the familiar file is tried in both rounds. Only when the file is gone does the
    // default skin follow, while saving and the broadcast happen either way.
    EXPECT_TRUE(called("switch:" + familiar)) << file;
    EXPECT_EQ(called("default-skin"), !file);
    EXPECT_TRUE(called("save-colors(1,0)")) << file;
    EXPECT_TRUE(called("broadcast:" + std::to_string(BROADCAST_SKIN_CHANGED))) << file;
    if (file)
      EXPECT_EQ(skin_element(0)->color1, static_cast<uint32_t>(RGB(10, 20, 30)));
    else
      EXPECT_EQ(text_of(skin_element(0)), default_background);
    for (int index : proportional_face_settings) EXPECT_EQ(setting_string(index).c_str(), faces) << index;
  }
}

// Load font-face defaults: the four proportional faces and the fixed face
// from their default lists, Antialias3 "Auto"; no question asked.
TEST_F(SkinElementPageTest, FontFaceDefaults) {
  InterfaceEditor& e = build();
  const std::string proportional = font_face_choose(default_proportional_fonts().c_str()).c_str();
  const std::string fixed = font_face_choose(default_fixed_fonts().c_str()).c_str();
  // Without this check an empty choice could match an empty setting and the comparisons below
  // would prove nothing.
  ASSERT_FALSE(proportional.empty());
  ASSERT_FALSE(fixed.empty());
  for (int index : proportional_face_settings) setting_set_string(index, "Courier", 0);
  setting_set_string(fixed_face_setting, "Tahoma", 0);
  // The faces were written straight to the settings, past the editor's controls, so the editor is
  // told to read them again before it is used.
  e.settings_reload();
  // Moved away from "Auto" through its own control first, so that finding antialias_auto at the
  // end is the work of the command.
  ASSERT_TRUE(e.combobox_select(antialias_setting, antialias_normal));
  e.on_command(ifedit_command_font_defaults, 0);
  for (int index : proportional_face_settings) EXPECT_EQ(setting_string(index).c_str(), proportional) << index;
  EXPECT_EQ(setting_string(fixed_face_setting).c_str(), fixed);
  EXPECT_EQ(setting_int(antialias_setting), antialias_auto);
  EXPECT_TRUE(log().boxes.empty());
}

// "Set All Fonts" in the real font picker: its caption and description,
// the face only, the control face to start with; Accept sets the four
// faces, Cancel none.
TEST_F(SkinElementPageTest, SetAllFontsInTheFontPicker) {
  InterfaceEditor& e = build();
  FontPicker::opened_script = PickerSeen::font;
  for (int answer : {command_button_cancel, command_button_ok}) {
    PickerSeen::answer = answer;
    // Set again for each answer, so the OK round does not depend on how the Cancel round ended,
    // and "Courier" is what the picker must offer as its starting face.
    for (int index : proportional_face_settings) setting_set_string(index, "Courier", 0);
    e.settings_reload();
    e.on_command(ifedit_command_set_all_fonts, 0);
    EXPECT_EQ(PickerSeen::caption, set_all_fonts_title);
    EXPECT_EQ(PickerSeen::description, set_all_fonts_text);
    EXPECT_EQ(PickerSeen::flags, set_all_fonts_options);
    EXPECT_EQ(PickerSeen::face, "Courier");
    for (int index : proportional_face_settings)
      EXPECT_STREQ(setting_string(index).c_str(), answer == command_button_ok ? "Tahoma" : "Courier") << index;
  }
}

TEST_F(SkinElementPageTest, SetAllFontsGoesToTheFourFaces) {
  InterfaceEditor& e = build();
  // Static because the chooser has no captures. It replaces the font picker, so this test checks
  // what is handed over and where the returned face goes, without opening a window.
  static int options_seen = 0;
  static std::string start_face;
  all_fonts_chooser_set([](WindowBase*, FontSpec& spec, int options) {
    options_seen = options;
    start_face = spec.face.c_str();
    spec.face.assign("Courier New");
    return true;
  });
  // Must be read before the command, which replaces the control face with "Courier New";
  // afterwards the starting face could no longer be checked.
  std::string before = control_font_face().c_str();
  e.on_command(ifedit_command_set_all_fonts, 0);
  EXPECT_EQ(options_seen, set_all_fonts_options);
  for (int index : proportional_face_settings)
    EXPECT_STREQ(setting_string(index).c_str(), "Courier New") << index;
  EXPECT_EQ(start_face, before);
}

}  // namespace skin_element_page_test
