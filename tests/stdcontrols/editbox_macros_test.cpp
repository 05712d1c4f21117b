// Keystroke macros: the slots and hotkeys, the keystroke text both ways,
// recording and playing from the key table with the status texts, the
// window's keystroke command, one undo step per played macro, and the
// macro manager's answers.
#include <string>

#include "editbox_tools_fixture.h"
#include "qx/window/keyboard_input.h"

namespace {

// Checks keystroke macros from their stored text up to key presses in a hosted box. A slot's text
// is kept in the globals file; one function parses it into key and flag pairs and another writes
// such pairs back as text. Recording collects the keys a box handles and stores them when it
// stops, and playing feeds the stored keys to the box again. The recording state is reached
// through free functions that take no box, so one recording is shared by all boxes. Status texts,
// message boxes and the macro manager's answer are captured or supplied by the tests, so nothing
// waits for a user.
constexpr uint32_t shift = input_shift;
constexpr uint32_t ctrl = input_ctrl;
constexpr uint32_t alt = input_alt;
constexpr int keystroke_command = 11223;

// Drops the bool result, so callers compare the text alone; whether a slot is refused is checked
// separately.
String slot_text(int n) {
  String text;
  editbox_macro_text(n, text);
  return text;
}

}  // namespace

TEST_F(EditboxToolsTest, MacroSlotsAndHotkeys) {
  struct SlotCase {
    int num_macros;  // -1: no "NumMacros" entry
    int slot;
    bool valid;
    const char* play;
    const char* record;
  };
  // The order of the rows matters: a count once set stays for the rows after it, so those that
  // rely on the default come first. The default allows slots 0 to 10, and a count of 5 does not
  // take slot 10 away. Slots 11 to 19 become valid with 20 but have no hotkeys.
  const SlotCase cases[] = {
      {-1, 0, true, "Ctrl+Shift+P", "Ctrl+Shift+R"},
      {-1, 3, true, "Alt+3", "Shift+Alt+3"},
      {-1, 10, true, "Alt+0", "Shift+Alt+0"},
      {-1, 11, false, "", ""},
      {-1, -1, false, "", ""},
      {5, 10, true, "Alt+0", "Shift+Alt+0"},
      {20, 11, true, "", ""},
      {20, 19, true, "", ""},
      {20, 20, false, "", ""},
  };
  for (const SlotCase& c : cases) {
    if (c.num_macros >= 0) editbox_macro_count_set(c.num_macros);
    EXPECT_EQ(editbox_macro_slot_valid(c.slot), c.valid) << c.num_macros << " " << c.slot;
    EXPECT_EQ(narrow(editbox_macro_play_hotkey(c.slot)), c.play) << c.slot;
    EXPECT_EQ(narrow(editbox_macro_record_hotkey(c.slot)), c.record) << c.slot;
    String key;
    EXPECT_EQ(editbox_macro_key(c.slot, key), c.valid);
    if (c.valid) {
      EXPECT_EQ(narrow(key), "M" + std::to_string(c.slot));
    }
    // Storing follows the same validity rule as the key name, so a refused slot writes nothing
    // under a made-up name.
    EXPECT_EQ(editbox_macro_store(c.slot, String("x")), c.valid);
  }
  EXPECT_EQ(editbox_macro_count(), 20);
}

TEST_F(EditboxToolsTest, MacroStorageInTheGlobalsFile) {
  // Eleven slots by default: 0 for the last recorded macro and 1 to 10 for the digit hotkeys.
  EXPECT_EQ(editbox_macro_count(), 11);
  EXPECT_FALSE(editbox_macro_last_exists());
  ASSERT_TRUE(editbox_macro_store(0, String("a,Enter")));
  ASSERT_TRUE(editbox_macro_store(7, String("Ctrl+Z")));
  EXPECT_TRUE(editbox_macro_last_exists());
  String in_file;
  // Read straight from the globals file, past the macro functions, to pin the section and entry
  // names that stored macros depend on.
  EXPECT_TRUE(globals_ini_read_string("Macros", "M7", in_file));
  EXPECT_EQ(narrow(in_file), "Ctrl+Z");
  EditboxMacroKeys keys;
  ASSERT_TRUE(editbox_macro_load(0, keys));
  ASSERT_EQ(keys.size(), 2u);
  EXPECT_EQ(keys[0].key, 'a');
  EXPECT_EQ(keys[1].key, key_enter);
  // 11 is the first slot beyond the default count, and loading it fails instead of giving an empty
  // macro.
  EXPECT_FALSE(editbox_macro_load(11, keys));
  String text;
  EXPECT_FALSE(editbox_macro_text(11, text));
}

TEST_F(EditboxToolsTest, KeystrokeTextIsWritten) {
  const int unnamed = key_code_base + 0x26;  // Applications: no name, no character
  struct WriteCase {
    const char* name;
    EditboxMacroKeys keys;
    const char* text;
  };
  // Shift is left out only when it stands alone on a character from 33 to 255, which already shows
  // it: 'A' with shift is "A". With Ctrl or Alt, or on a key outside that range, it is written,
  // and it comes first. A key that cannot be written takes its separator and its modifiers with
  // it, so no empty entry is left between commas.
  const WriteCase cases[] = {
      {"plain, named, modified", {{'x', 0}, {key_enter, 0}, {key_arrow_left, shift | ctrl}}, "x,Enter,Shift+Ctrl+Left"},
      {"shift rides on a character", {{'A', shift}}, "A"},
      {"shift with ctrl is written", {{'A', shift | ctrl}}, "Shift+Ctrl+A"},
      {"shift with alt is written", {{'a', shift | alt}}, "Shift+Alt+a"},
      {"shift below 33", {{key_enter, shift}, {key_space, shift}}, "Shift+Enter,Shift+Space"},
      {"shift above 255", {{key_home, shift}}, "Shift+Home"},
      {"a key without a name leaves no trace", {{'x', 0}, {unnamed, ctrl}}, "x"},
      {"nor in the middle", {{'x', 0}, {unnamed, 0}, {'y', 0}}, "x,y"},
      {"a character above 255 without a name", {{0x101, 0}}, ""},
      {"comma between separators", {{'a', 0}, {',', 0}, {'b', 0}}, "a,,,b"},
      {"plus after a prefix", {{'+', ctrl}}, "Ctrl++"},
      {"function keys", {{key_f1, 0}, {key_f1 + 9, 0}, {key_f1 + 11, alt}}, "F1,F10,Alt+F12"},
      {"the other names", {{key_insert, 0}, {key_delete, 0}, {key_page_up, 0}, {key_page_down, 0}, {key_end, 0},
                           {key_arrow_up, 0}, {key_arrow_down, 0}, {key_arrow_right, 0}, {key_tab, 0},
                           {key_backspace, 0}, {key_code_base, 0}, {key_escape, 0}, {key_print_screen, 0}},
       "Ins,Del,PgUp,PgDn,End,Up,Down,Right,Tab,Bkspc,Pause,Esc,PrtScr"},
      {"a character from 128 to 255", {{0xE9, 0}}, "\xE9"},
  };
  for (const WriteCase& c : cases) {
    String text;
    editbox_macro_keystrokes_text(c.keys, text);
    EXPECT_EQ(narrow(text), c.text) << c.name;
  }
}

TEST_F(EditboxToolsTest, KeystrokeTextIsRead) {
  struct ReadCase {
    const char* text;
    EditboxMacroKeys keys;
  };
  // Key names and prefixes are read in either case, prefixes in either order, and blanks, tabs and
  // line breaks after a comma are skipped. In "a,,,b" the middle comma is the key and its
  // neighbours are separators. A prefix with no key after it is dropped, so "x,Ctrl+" gives just
  // x.
  const ReadCase cases[] = {
      {"shift+ctrl+left, x", {{key_arrow_left, shift | ctrl}, {'x', 0}}},
      {"a,,,b", {{'a', 0}, {',', 0}, {'b', 0}}},
      {"F10,F1,f12", {{key_f1 + 9, 0}, {key_f1, 0}, {key_f1 + 11, 0}}},
      {"ENTER,\r\n\ttab", {{key_enter, 0}, {key_tab, 0}}},
      {"Ctrl++", {{'+', ctrl}}},
      {"Alt+Shift+3", {{'3', alt | shift}}},
      {"\xE9", {{0xE9, 0}}},
      {"x,Ctrl+", {{'x', 0}}},
      {"", {}},
      {"prtscr,pause", {{key_print_screen, 0}, {key_code_base, 0}}},
  };
  for (const ReadCase& c : cases) {
    EditboxMacroKeys keys;
    editbox_macro_keys_parse(String(c.text), keys);
    // Has to be fatal: the loop below indexes c.keys by the parsed size and would run past its end
    // if more keys came back.
    ASSERT_EQ(keys.size(), c.keys.size()) << c.text;
    for (size_t i = 0; i < keys.size(); ++i) {
      EXPECT_EQ(keys[i].key, c.keys[i].key) << c.text << " #" << i;
      EXPECT_EQ(keys[i].flags, c.keys[i].flags) << c.text << " #" << i;
    }
  }
}

TEST_F(EditboxToolsTest, EveryWrittenKeystrokeReadsBack) {
  EditboxMacroKeys keys;
  // The casts give the elements one common type, which a range-for over a braced list needs.
  for (int key : {int(key_insert), int(key_delete), int(key_page_up), int(key_page_down), int(key_home), int(key_end),
                  int(key_arrow_up), int(key_arrow_down), int(key_arrow_left), int(key_arrow_right), key_tab,
                  key_backspace, key_space, int(key_code_base), key_escape, key_enter, int(key_print_screen)})
    keys.push_back({key, ctrl});
  for (int i = 0; i < 12; ++i) keys.push_back({key_f1 + i, shift | alt});
  // The range includes '+' (43) and ',' (44), which also serve as syntax in the text. Space, 32,
  // is left out here because it goes by its name and was added above.
  for (int c = 33; c <= 255; ++c) keys.push_back({c, 0});
  String text;
  editbox_macro_keystrokes_text(keys, text);
  EditboxMacroKeys back;
  editbox_macro_keys_parse(text, back);
  // 17 named keys, 12 function keys and 223 characters make 252 entries; an equal size also keeps
  // the indexing below in range.
  ASSERT_EQ(back.size(), keys.size());
  for (size_t i = 0; i < keys.size(); ++i) {
    EXPECT_EQ(back[i].key, keys[i].key) << i;
    EXPECT_EQ(back[i].flags, keys[i].flags) << i;
  }
}

TEST_F(EditboxToolsTest, RecordingFromTheKeyTable) {
  FormWindow w;
  open(w);
  EditboxControl box;
  host(w, box, Rect(10, 10, 300, 40));
  box.focus_set(true);

  EXPECT_TRUE(box.key_down('R', ctrl | shift));
  EXPECT_TRUE(editbox_macro_recording());
  EXPECT_EQ(editbox_macro_recording_slot(), 0);
  box.key_down('a', 0);
  box.key_down('B', shift);
  box.key_down(key_arrow_left, shift | ctrl);
  EXPECT_TRUE(box.key_down('R', ctrl | shift));
  EXPECT_FALSE(editbox_macro_recording());
  // Neither press of Ctrl+Shift+R is part of the macro. The shifted B is written without a prefix,
  // while the arrow keeps both of its modifiers.
  EXPECT_EQ(narrow(slot_text(0)), "a,B,Shift+Ctrl+Left");
  EXPECT_EQ(narrow(box.text()), "aB") << "recorded keys still act";

  // Shift+Alt+digit records that slot; Ctrl+Shift+R stops into it.
  EXPECT_TRUE(box.key_down('3', shift | alt));
  EXPECT_EQ(editbox_macro_recording_slot(), 3);
  box.key_down('z', 0);
  // While a recording runs, this key stops it whatever its slot, so the text goes to slot 3 and
  // slot 0 keeps its earlier macro.
  EXPECT_TRUE(box.key_down('R', ctrl | shift));
  EXPECT_EQ(narrow(slot_text(3)), "z");
  EXPECT_EQ(narrow(slot_text(0)), "a,B,Shift+Ctrl+Left");

  // Shift+Alt+0 is slot 10.
  EXPECT_TRUE(box.key_down('0', shift | alt));
  EXPECT_EQ(editbox_macro_recording_slot(), 10);
  // The argument counts only when a recording starts; here the call ends the one running for slot
  // 10.
  box.macro_record_toggle(0);

  // The start text always names the same stop key, while the final text names the play hotkey of
  // the slot that was filled: Alt+3 for 3, Alt+0 for 10.
  const std::vector<std::string> expected = {
      "Macro recording started.  Press Ctrl+Shift+R to stop recording.",
      "Macro recorded.  Press Ctrl+Shift+P to play the macro.",
      "Macro recording started.  Press Ctrl+Shift+R to stop recording.",
      "Macro recorded.  Press Alt+3 to play the macro.",
      "Macro recording started.  Press Ctrl+Shift+R to stop recording.",
      "Macro recorded.  Press Alt+0 to play the macro.",
  };
  EXPECT_EQ(status_texts, expected);
  box.window_set(nullptr);
}

TEST_F(EditboxToolsTest, RecordingWithoutStatusBarOrWindow) {
  // Raises the count so that slot 15 is valid; with the default of 11 it would be refused.
  editbox_macro_count_set(20);
  EditboxControl loose;
  loose.macro_record_toggle(0);
  EXPECT_FALSE(editbox_macro_recording()) << "a box without a window does nothing";

  FormWindow w;
  open(w);
  EditboxControl box;
  host(w, box, Rect(10, 10, 300, 40));
  box.macro_record_toggle(15);
  EXPECT_EQ(editbox_macro_recording_slot(), 15);
  box.macro_record_toggle(0);
  EXPECT_EQ(status_texts.back(), "Macro recorded.") << "slots above 10 have no hotkey";
  status_bar = false;
  status_texts.clear();
  box.macro_record_toggle(2);
  EXPECT_TRUE(editbox_macro_recording());
  // A negative slot neither starts nor stops anything, so the recording for slot 2 goes on until
  // the next call.
  box.macro_record_toggle(-1);
  EXPECT_TRUE(editbox_macro_recording()) << "a negative slot does nothing";
  box.macro_record_toggle(0);
  EXPECT_FALSE(editbox_macro_recording());
  EXPECT_TRUE(status_texts.empty());
  box.window_set(nullptr);
}

TEST_F(EditboxToolsTest, PasswordBoxesHaveNoMacroKeys) {
  FormWindow w;
  open(w);
  EditboxControl box;
  box.password_set();
  host(w, box, Rect(10, 10, 300, 40));
  box.key_down('R', ctrl | shift);
  EXPECT_FALSE(editbox_macro_recording());
  // Starts the recording directly, past the box's key table, to show that the box itself withholds
  // its keys and not just the hotkey.
  editbox_macro_recording_toggle(0);
  box.key_down('s', 0);
  editbox_macro_recording_toggle(0);
  EXPECT_EQ(narrow(slot_text(0)), "") << "a password's keys are not recorded";
  box.window_set(nullptr);
}

TEST_F(EditboxToolsTest, PlayingIsOneUndoStep) {
  FormWindow w;
  open(w);
  EditboxControl box;
  host(w, box, Rect(10, 10, 300, 40));
  box.focus_set(true);
  box.text_set("start");
  box.caret_set(5, false);
  // Traced from "start" with the caret at 5: a, b and c give "startabc", two steps left put the
  // caret between a and b, and X makes "startaXbc".
  ASSERT_TRUE(editbox_macro_store(0, String("a,b,c,Left,Left,X")));
  EXPECT_TRUE(box.key_down('P', ctrl | shift));
  EXPECT_EQ(narrow(box.text()), "startaXbc");
  EXPECT_EQ(status_texts, std::vector<std::string>{"Macro played."});
  // One undo removes all four inserted characters, although the caret moved between them.
  EXPECT_TRUE(box.undo());
  EXPECT_EQ(narrow(box.text()), "start");

  // Alt+digit plays slots 1 to 10; a long macro (more keystrokes than a
  // pump pass handles) is still one step.
  std::string long_macro;
  // Builds "q,q,...,q" with 250 keystrokes and no trailing comma, so the text grows from 5 to 255
  // characters.
  for (int i = 0; i < 250; ++i) long_macro += i ? ",q" : "q";
  ASSERT_TRUE(editbox_macro_store(3, String(long_macro.c_str())));
  EXPECT_TRUE(box.key_down('3', alt));
  EXPECT_EQ(box.text_length(), 5 + 250);
  EXPECT_EQ(status_texts.back(), "Macro 3 played.");
  // The suspension used while playing has to be back at zero, or later edits would be treated as
  // still inside the macro.
  EXPECT_EQ(box.undo_suspend, 0);
  EXPECT_TRUE(box.undo());
  EXPECT_EQ(narrow(box.text()), "start");

  // An empty slot plays nothing and says nothing.
  status_texts.clear();
  // Slot 5 is valid but was never stored, so this covers an empty macro and not a refused slot.
  box.macro_play(5);
  EXPECT_EQ(narrow(box.text()), "start");
  EXPECT_TRUE(status_texts.empty());
  box.window_set(nullptr);
}

TEST_F(EditboxToolsTest, PlayingWhileRecordingStoresFirst) {
  FormWindow w;
  open(w);
  EditboxControl box;
  host(w, box, Rect(10, 10, 300, 40));
  box.focus_set(true);
  box.key_down('R', ctrl | shift);
  box.key_down('k', 0);
  status_texts.clear();
  // Pressing play ends the recording, stores "k" and then plays it. The first k was typed during
  // the recording and the second comes from playing, which makes "kk". The play key itself is not
  // recorded.
  box.key_down('P', ctrl | shift);
  EXPECT_FALSE(editbox_macro_recording());
  EXPECT_EQ(narrow(slot_text(0)), "k");
  EXPECT_EQ(narrow(box.text()), "kk") << "the stored recording is played";
  EXPECT_TRUE(status_texts.empty()) << "no \"played\" text after stopping";
  box.window_set(nullptr);
}

TEST_F(EditboxToolsTest, HighCharactersPlayAsThemselves) {
  FormWindow w;
  open(w);
  EditboxControl box;
  host(w, box, Rect(10, 10, 300, 40));
  box.focus_set(true);
  // Switches the box to wide text, so the two characters above 127 can be compared as UTF-16
  // units.
  box.unicode_set();
  ASSERT_TRUE(editbox_macro_store(1, String("\xE9,\xFF")));
  box.key_down('1', alt);
  EXPECT_EQ(wide(box.layout.text), L"\u00E9\u00FF");
  box.window_set(nullptr);
}

TEST_F(EditboxToolsTest, KeystrokeCommandReachesTheFocusedBox) {
  FormWindow w;
  open(w);
  EditboxControl box;
  host(w, box, Rect(10, 10, 300, 40));
  box.focus_set(true);
  box.text_set("abc");
  box.caret_set(3, false);
  // One LPARAM carries both parts: the key in the low bits and the modifier flags shifted up by
  // 29. The flags are widened to pointer size before the shift.
  w.command_post(keystroke_command, static_cast<LPARAM>((uintptr_t(shift) << 29) | key_home));
  // The command is only queued by command_post, so the box does not see it until the messages are
  // pumped.
  pump();
  EXPECT_EQ(box.selection_start(), 0);
  EXPECT_EQ(box.selection_end(), 3);
  // No flags are set here, so z arrives as a plain character and replaces the three selected ones.
  w.command_post(keystroke_command, 'z');
  pump();
  EXPECT_EQ(narrow(box.text()), "z");
  box.window_set(nullptr);
}

TEST_F(EditboxToolsTest, MacroManagerAnswers) {
  FormWindow w;
  open(w);
  EditboxControl box;
  host(w, box, Rect(10, 10, 300, 40));
  box.focus_set(true);
  // Static because the lambda captures nothing and still has to reach both variables.
  static int answer = 0;
  static int runs = 0;
  // Statics keep their values if the test is repeated in one process, so the count starts afresh
  // here.
  runs = 0;
  editbox_tool_hooks.macro_manager_run = [](EditboxControl*) {
    ++runs;
    return answer;
  };
  ASSERT_TRUE(editbox_macro_store(3, String("m")));

  // A running recording is stored first; r > 0 plays slot r - 1.
  editbox_macro_recording_toggle(0);
  // Adds the keystroke to the recording without sending it to the box, so j turns up in slot 0 but
  // not in the text.
  editbox_macro_keystroke_add('j', 0);
  // An answer of 4 plays slot 3, which holds "m".
  answer = 4;
  box.macro_manager_open();
  EXPECT_EQ(narrow(slot_text(0)), "j");
  EXPECT_EQ(narrow(box.text()), "m");

  // r < 0 records slot -1 - r; without a status bar a box says so.
  answer = -3;
  status_bar = false;
  box.macro_manager_open();
  EXPECT_EQ(editbox_macro_recording_slot(), 2);
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(boxes[0].caption, "Record Macro");
  EXPECT_EQ(boxes[0].text, "You are now recording a keystroke macro.  Press Ctrl+Shift+R to stop recording.");
  // Drops the running recording; otherwise the next opening of the manager would first store it in
  // slot 2.
  editbox_macro_recording_reset();

  // r = 0 does nothing; Ctrl+Shift+M opens it; read-only and hidden boxes
  // do not.
  answer = 0;
  EXPECT_TRUE(box.key_down('M', ctrl | shift));
  EXPECT_FALSE(editbox_macro_recording());
  // The two direct calls and the key press make three runs; the two refused calls below must leave
  // the count there.
  EXPECT_EQ(runs, 3);
  box.options |= editbox_read_only;
  box.macro_manager_open();
  // Cleared again so that being hidden is the only reason left for the next refusal.
  box.options &= ~editbox_read_only;
  box.shown_set(false);
  box.macro_manager_open();
  EXPECT_EQ(runs, 3);
  box.window_set(nullptr);
}
