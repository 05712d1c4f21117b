// EditboxControl keys as the user gives them: WM_KEYDOWN (WM_SYSKEYDOWN with
// Alt) and WM_CHAR sent to the hosting window, through the key translation
// and the window's key route to the focused box; the text, the selection,
// the caret and the error sounds afterwards, a table of cases.
#include <string>
#include <vector>

#include "editbox_fixture.h"
#include "qx/system/sound.h"
#include "qx/window/key_tables.h"
#include "qx/window/keyboard_input.h"

namespace {

// Sends key messages to a form window that hosts one focused edit box, then checks the text,
// selection, caret and number of error sounds. A key press sets the modifier state, sends the key
// down, then its character, and releases the modifiers. The sounds go through a recorder into a
// static list, which is emptied just before the key so that setting up the window and the focus
// does not count. Each table row gets a window and a box of its own.
struct KeySounds {
  static inline std::vector<std::string> sounds;
  static int errors() {
    int n = 0;
    // The comparison adds 0 or 1, so other recorded sounds are passed over.
    for (const std::string& s : sounds) n += s == "SystemHand";
    return n;
  }
};

constexpr uint32_t km_shift = input_shift;
constexpr uint32_t km_ctrl = input_ctrl;
constexpr uint32_t km_alt = input_alt;
constexpr uint32_t km_multi = editbox_multi_line;
constexpr uint32_t km_read_only = editbox_read_only;
constexpr uint32_t km_tabs = editbox_tab_types;

class EditboxKeyMessages : public EditboxTest {
 protected:
  void SetUp() override {
    EditboxTest::SetUp();
    key_tables_fill();
    KeySounds::sounds.clear();
    previous_recorder_ = sound_event_recorder_set([](const char* e) { KeySounds::sounds.push_back(e); });
  }
  void TearDown() override {
    sound_event_recorder_set(previous_recorder_);
    // Leaves no modifier down in this thread for the tests that follow.
    keys_hold(0);
    EditboxTest::TearDown();
  }

  // Replaces the thread's whole key state, where the high bit 0x80 means held. Keys not named in
  // mods, the toggle keys included, therefore read as up.
  static void keys_hold(uint32_t mods) {
    BYTE state[256] = {};
    if (mods & km_shift) state[VK_SHIFT] = 0x80;
    if (mods & km_ctrl) state[VK_CONTROL] = 0x80;
    if (mods & km_alt) state[VK_MENU] = 0x80;
    SetKeyboardState(state);
  }

  // A key down as the window gets it (Alt combinations as system keys),
  // then, for a character, its WM_CHAR.
  static void press(HWND hwnd, UINT vk, wchar_t chr, uint32_t mods) {
    // The modifiers must be set before the messages go out, because a key message does not say
    // whether Shift or Ctrl is held.
    keys_hold(mods);
    // Bit 29 of lParam is the context code that Windows sets while Alt is down. With vk 0 just the
    // character is sent.
    if (vk)
      SendMessageW(hwnd, (mods & km_alt) ? WM_SYSKEYDOWN : WM_KEYDOWN, vk, (mods & km_alt) ? (1 << 29) : 0);
    // Messages sent directly do not pass through TranslateMessage, so no WM_CHAR would follow by
    // itself.
    if (chr) SendMessageW(hwnd, WM_CHAR, chr, 0);
    keys_hold(0);
  }

 private:
  SoundEventRecorder previous_recorder_ = nullptr;
};

struct MessageCase {
  const char* name;
  const char* text;
  uint32_t box_options;
  int anchor;  // -1: no selection
  int caret;
  UINT vk;      // 0: none
  wchar_t chr;  // 0: none
  uint32_t mods;
  const char* text_after;
  int anchor_after;  // -1: no selection afterwards
  int caret_after;
  int errors;
};

// With "abc\ndef" the second line starts at 4, so Down from 1 lands on 4 + 1 = 5. Ctrl+Q at 4 in
// "ab\ncd\nef" removes positions 3 to 5 and leaves the caret at 3. Backspace sends both a key down
// and character 0x08, yet only one character may go. Left at 0 sounds once, but with a selection
// it drops that instead and stays silent.
const MessageCase message_cases[] = {
    // Typing, overwriting a selection, refused characters.
    {"a letter", "ac", 0, -1, 1, 0, L'b', 0, "abc", -1, 2, 0},
    {"a letter over a selection", "axxd", 0, 1, 3, 0, L'b', 0, "abd", -1, 2, 0},
    {"escape is never typed", "ab", 0, -1, 1, VK_ESCAPE, 0x1B, 0, "ab", -1, 1, 0},
    {"read-only types nothing", "ab", km_read_only, -1, 1, 0, L'x', 0, "ab", -1, 1, 0},
    {"a character beyond the code page", "ab", 0, -1, 1, 0, 0x4E2D, 0, "ab", -1, 1, 0},
    // Movement with and without Shift, the edge rule.
    {"left from a line start", "ab\ncd", km_multi, -1, 3, VK_LEFT, 0, 0, "ab\ncd", -1, 2, 0},
    {"shift right selects", "abc", 0, -1, 0, VK_RIGHT, 0, km_shift, "abc", 0, 1, 0},
    {"left at the start sounds", "abc", 0, -1, 0, VK_LEFT, 0, 0, "abc", -1, 0, 1},
    {"left at the start drops a selection", "abc", 0, 2, 0, VK_LEFT, 0, 0, "abc", -1, 0, 0},
    {"ctrl right to the next word", "one two", 0, -1, 0, VK_RIGHT, 0, km_ctrl, "one two", -1, 4, 0},
    {"shift home", "ab\ncd", km_multi, -1, 5, VK_HOME, 0, km_shift, "ab\ncd", 5, 3, 0},
    {"ctrl end", "ab\ncd", km_multi, -1, 1, VK_END, 0, km_ctrl, "ab\ncd", -1, 5, 0},
    {"up on the first line sounds", "ab\ncd", km_multi, -1, 1, VK_UP, 0, 0, "ab\ncd", -1, 1, 1},
    {"down keeps the column", "abc\ndef", km_multi, -1, 1, VK_DOWN, 0, 0, "abc\ndef", -1, 5, 0},
    // The command keys.
    {"ctrl+a selects all, the caret at 0", "abc", 0, -1, 2, 'A', 0, km_ctrl, "abc", 3, 0, 0},
    {"ctrl+z with nothing to undo sounds", "abc", 0, -1, 2, 'Z', 0, km_ctrl, "abc", -1, 2, 1},
    {"alt+backspace with nothing to undo sounds", "abc", 0, -1, 2, VK_BACK, 0, km_alt, "abc", -1, 2, 1},
    {"ctrl+q deletes the line", "ab\ncd\nef", km_multi, -1, 4, 'Q', 0, km_ctrl, "ab\nef", -1, 3, 0},
    // The editing keys.
    {"backspace", "abc", 0, -1, 2, VK_BACK, 0x08, 0, "ac", -1, 1, 0},
    {"backspace at 0 sounds", "abc", 0, -1, 0, VK_BACK, 0x08, 0, "abc", -1, 0, 1},
    {"ctrl+backspace deletes the word", "one two", 0, -1, 7, VK_BACK, 0x7F, km_ctrl, "one ", -1, 4, 0},
    {"delete", "abc", 0, -1, 1, VK_DELETE, 0, 0, "ac", -1, 1, 0},
    {"ctrl+delete deletes the word", "one two", 0, -1, 0, VK_DELETE, 0, km_ctrl, "two", -1, 0, 0},
    {"delete in a read-only box", "abc", km_read_only, -1, 1, VK_DELETE, 0, 0, "abc", -1, 1, 0},
    {"enter breaks the line", "abcd", km_multi, -1, 2, VK_RETURN, 0x0D, 0, "ab\ncd", -1, 3, 0},
    {"enter in a single line", "abcd", 0, -1, 2, VK_RETURN, 0x0D, 0, "abcd", -1, 2, 0},
    {"tab without the option", "ab", km_multi, -1, 1, VK_TAB, 0x09, 0, "ab", -1, 1, 0},
    {"tab with the option", "ab", km_multi | km_tabs, -1, 1, VK_TAB, 0x09, 0, "a\tb", -1, 2, 0},
};

}  // namespace

TEST_F(EditboxKeyMessages, TheTableOfKeys) {
  for (const MessageCase& c : message_cases) {
    SCOPED_TRACE(c.name);
    FormWindow w;
    open(w);
    EditboxControl box;
    // The multi-line bit is held back here and switched on through its own method, before the text
    // is set.
    box.options |= c.box_options & ~km_multi;
    if (c.box_options & km_multi) box.multi_line_set(true);
    host(w, box, Rect(10, 10, 309, 109));
    box.text_set(c.text);
    // Keys go to the focused box, so without the focus the rest of the row would prove nothing.
    ASSERT_TRUE(w.focus_to(&box, true));
    if (c.anchor >= 0)
      box.selection_set(c.anchor, c.caret);
    else
      box.caret_set(c.caret, true);
    KeySounds::sounds.clear();
    press(w.hwnd, c.vk, c.chr, c.mods);
    // Built from pointer and length, so a stray zero character inside the text would show as a
    // difference.
    EXPECT_EQ(std::string(box.layout.text.c_str(), box.layout.text.length), c.text_after);
    if (c.anchor_after >= 0) {
      EXPECT_TRUE(box.has_normal_selection());
      EXPECT_EQ(box.anchor, c.anchor_after);
    } else {
      EXPECT_FALSE(box.has_selection());
    }
    EXPECT_EQ(box.caret, c.caret_after);
    EXPECT_EQ(KeySounds::errors(), c.errors);
    // The box is destroyed before the window, being declared after it, so it is detached first.
    box.window_set(nullptr);
  }
}

// The caret the system shows follows the keys (an input method's window
// is placed at it).
TEST_F(EditboxKeyMessages, TheSystemCaretFollowsTheKeys) {
  FormWindow w;
  open(w);
  EditboxControl box;
  host(w, box, Rect(10, 10, 309, 40));
  box.text_set("abcdef");
  ASSERT_TRUE(w.focus_to(&box, true));
  box.caret_set(0, true);
  POINT before{}, after{};
  ASSERT_TRUE(GetCaretPos(&before));
  press(w.hwnd, VK_END, 0, 0);
  ASSERT_TRUE(GetCaretPos(&after));
  EXPECT_EQ(box.caret, 6);
  // Comparing distances cancels the box's offset inside the window: the system caret must move by
  // the width between positions 0 and 6.
  EXPECT_EQ(after.x - before.x, box.position_point(6).x - box.position_point(0).x);
  EXPECT_EQ(after.y, before.y);
  box.window_set(nullptr);
}
