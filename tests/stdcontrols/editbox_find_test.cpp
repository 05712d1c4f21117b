// Searching an edit box through the search window and engine (scripted
// seams) and jumping to a line or an offset (the number dialog scripted).
#include "editbox_fixture.h"
#include "qx/stdcontrols/dialog_hooks.h"
#include "qx/stdcontrols/editbox_tool_hooks.h"
#include "qx/stdcontrols/editbox_tool_requests.h"
#include "qx/window/keyboard_input.h"

namespace {

// The search window and engine as a script.
struct SearchScript {
  // The hooks below are lambdas without captures, so what they share with the tests is static.
  // Tests write the state directly, in place of what a user would enter in the search window.
  static inline EditboxToolHooks::SearchState state;
  static inline std::vector<EditboxToolHooks::SearchWindowRequest> windows;
  static inline std::vector<std::string> log;
  static inline bool confirm = false;
  static inline std::vector<int> results;  // the engine's answers in turn
  // Returns the script to its defaults and points the hooks at it. Loops call it once per case, so
  // windows[0] and the log belong to that case alone. It does not save the hooks it replaces; the
  // fixture does.
  static void install() {
    state = EditboxToolHooks::SearchState{};
    windows.clear();
    log.clear();
    confirm = false;
    results.clear();
    editbox_tool_hooks.search_state_get = [](EditboxToolHooks::SearchState& s) { s = state; };
    // Writes the flag back into the state, which lets a test read what the box finally decided as
    // well as see the call in the log.
    editbox_tool_hooks.search_replace_flag_set = [](bool replace) {
      state.replace = replace;
      log.push_back(replace ? "replace on" : "replace off");
    };
    editbox_tool_hooks.search_continue_flags_set = [] { log.push_back("continue flags"); };
    // The request is copied, so a test can examine it after the call has returned. No search text
    // is stored here, even when the window is confirmed.
    editbox_tool_hooks.search_window_run = [](EditboxControl*, const EditboxToolHooks::SearchWindowRequest& r) {
      windows.push_back(r);
      log.push_back("window");
      return confirm;
    };
    // Each search uses up one answer, and 0 is given once none is left. Clearing confirm keeps a
    // window reopened by the answer from starting another search.
    editbox_tool_hooks.search_run_on_control = [](EditboxControl*, bool backwards) {
      log.push_back(backwards ? "search back" : "search");
      int r = results.empty() ? 0 : results.front();
      if (!results.empty()) results.erase(results.begin());
      // The reopened window is not confirmed again.
      confirm = false;
      return r;
    };
    // Unlike a search, this reads the first answer without removing it, so one entry serves every
    // later replace.
    editbox_tool_hooks.replace_run = [](EditboxControl*, const EditboxToolHooks::ReplaceRequest& r) {
      log.push_back("replace " + std::string(r.text.c_str()) + " " + std::to_string(r.option));
      return results.empty() ? 0 : results.front();
    };
  }
};

// Message boxes recorded and answered OK.
struct BoxLog {
  // While this hook is set, a message box is recorded instead of failing the test as the suite's
  // own hook does.
  static inline std::vector<std::wstring> texts;
  static int answer(const MessageBoxRequest& r) {
    texts.push_back(wide(r.text));
    return box_button_first;
  }
};

// The number dialog answering set values in turn (cancelled when none is
// left), recording what it was asked.
struct NumberScript {
  static inline std::vector<int> answers;
  static inline std::vector<std::string> asked;
  // The value comes in as the dialog's starting number and is logged before the answer overwrites
  // it. The log order is title, message, label, start, range, greatest input length, then width x
  // height.
  static bool ask(FormWindow*, const NumberAskRequest& r, int& value) {
    asked.push_back(std::string(r.title.c_str()) + "|" + r.message.c_str() + "|" + r.label.c_str() + "|" +
                    std::to_string(value) + "|" + std::to_string(r.minimum) + "-" + std::to_string(r.maximum) +
                    "|" + std::to_string(r.max_length) + "|" + std::to_string(r.width_chars) + "x" +
                    std::to_string(r.height_chars));
    if (answers.empty()) return false;
    value = answers.front();
    answers.erase(answers.begin());
    return true;
  }
};

class EditboxFind : public EditboxTest {
 protected:
  // The hook tables are copied before SearchScript::install and the number dialog change them;
  // otherwise TearDown would restore the scripts. The window is opened last, with everything it
  // might call already in place.
  void SetUp() override {
    EditboxTest::SetUp();
    saved_tools_ = editbox_tool_hooks;
    saved_dialogs_ = dialog_hooks;
    SearchScript::install();
    BoxLog::texts.clear();
    NumberScript::answers.clear();
    NumberScript::asked.clear();
    dialog_hooks.number_ask = NumberScript::ask;
    saved_box_ = message_box_hook_set(BoxLog::answer);
    open(w);
    box.multi_line_set(true);
    host(w, box, Rect(10, 10, 300, 200));
  }
  void TearDown() override {
    message_box_hook_set(saved_box_);
    editbox_tool_hooks = saved_tools_;
    dialog_hooks = saved_dialogs_;
    EditboxTest::TearDown();
  }
  // Both are members, so they outlive TearDown and are destroyed with the fixture, the box before
  // its window.
  FormWindow w;
  EditboxControl box;

 private:
  EditboxToolHooks saved_tools_;
  DialogHooks saved_dialogs_;
  MessageBoxRunner saved_box_ = nullptr;
};

// Here replace is what the caller asks for, while flags and replace_after are what the window and
// the stored state end up with.
struct WindowFlagsCase {
  const char* name;
  bool read_only;
  bool utf16;
  bool replace;
  uint32_t flags;
  bool replace_after;
};

// The two differ in the third row: a read-only box asked to replace opens a plain search window,
// and the stored flag becomes false.
const WindowFlagsCase window_flags_cases[] = {
    {"search", false, false, false, 0, false},
    {"search and replace", false, false, true, editbox_search_window_replace, true},
    {"read-only clears replace", true, false, true, editbox_search_window_read_only, false},
    {"UTF-16", false, true, true, editbox_search_window_replace | editbox_search_window_utf16, true},
    {"read-only UTF-16", true, true, false, editbox_search_window_read_only | editbox_search_window_utf16, false},
};

TEST_F(EditboxFind, WindowFlagsAndInitialText) {
  for (const WindowFlagsCase& c : window_flags_cases) {
    SCOPED_TRACE(c.name);
    SearchScript::install();
    // The mode is set before the text so that each setter meets a box of its own kind.
    box.text_mode_set(c.utf16 ? editbox_mode_utf16 : editbox_mode_8bit);
    if (c.utf16)
      box.text_set_w(L"find me here");
    else
      box.text_set("find me here");
    box.options = c.read_only ? (box.options | editbox_read_only) : (box.options & ~editbox_read_only);
    // Offsets 5 and 6 of "find me here" hold "me"; the end, 7, is exclusive.
    box.selection_set(5, 7);
    box.find_selected_text(c.replace);
    ASSERT_EQ(1u, SearchScript::windows.size());
    const auto& r = SearchScript::windows[0];
    EXPECT_EQ(c.flags, r.flags);
    EXPECT_EQ(c.replace_after, SearchScript::state.replace);
    // The picture follows the resulting flag, not the request, so a read-only box shows none even
    // when asked to replace.
    EXPECT_EQ((c.flags & editbox_search_window_replace) != 0, r.replace_picture);
    if (c.utf16) {
      EXPECT_EQ(L"me", wide(r.initial));
    } else {
      EXPECT_EQ("me", narrow(r.initial));
    }
  }
  box.options &= ~editbox_read_only;
}

TEST_F(EditboxFind, WindowOnlyForAVisibleEnabledBoxWithText) {
  // Blanks and line breaks alone count as no text. Neither this call nor the one on the disabled
  // box may open a window, which one check below covers.
  box.text_set("  \r\n ");
  box.find_selected_text(false);
  box.text_set("text");
  box.enable(false);
  box.find_selected_text(false);
  EXPECT_TRUE(SearchScript::windows.empty());
  box.enable(true);
  // With nothing selected the window still opens, only with an empty search field.
  box.deselect();
  box.find_selected_text(false);
  ASSERT_EQ(1u, SearchScript::windows.size());
  EXPECT_TRUE(SearchScript::windows[0].initial.is_empty());
}

TEST_F(EditboxFind, MultilineFieldsFollowTheSettingAndLineBreakOption) {
  box.text_set("text");
  // Multi-line fields need both the setting and a multi-line box. The three windows have both,
  // only the multi-line box, and only the setting. The base SetUp resets the settings, so the
  // value left here does not reach later tests.
  EditboxSettings::values[setting_multiline_search] = 1;
  box.options2 |= editbox2_keep_line_breaks;
  box.find_selected_text(false);
  EditboxSettings::values[setting_multiline_search] = 0;
  box.find_selected_text(false);
  box.multi_line_set(false);
  EditboxSettings::values[setting_multiline_search] = 1;
  box.find_selected_text(false);
  ASSERT_EQ(3u, SearchScript::windows.size());
  EXPECT_TRUE(SearchScript::windows[0].multi_line_fields);
  EXPECT_TRUE(SearchScript::windows[0].keep_crlf);
  EXPECT_FALSE(SearchScript::windows[1].multi_line_fields);
  EXPECT_FALSE(SearchScript::windows[2].multi_line_fields);
}

TEST_F(EditboxFind, ConfirmingSearchesForward) {
  box.text_set("text");
  SearchScript::confirm = true;
  // The scripted window stores no text, so the test supplies what a confirmed window would have
  // left.
  SearchScript::state.text = String("te");
  box.find_selected_text(false);
  // The order matters: the replace flag is stored before the window opens, and the search starts
  // only after the window is confirmed and the continue flags are set.
  std::vector<std::string> expected = {"replace off", "window", "continue flags", "search"};
  EXPECT_EQ(expected, SearchScript::log);
}

TEST_F(EditboxFind, F3WithoutAPreviousSearchOpensTheWindow) {
  box.text_set("text");
  // The stored search text is empty, so there is nothing to repeat. The window is not confirmed,
  // so no search follows.
  box.find_next(false);
  std::vector<std::string> expected = {"replace off", "window"};
  EXPECT_EQ(expected, SearchScript::log);
}

struct ReverseCase {
  int mode;
  const wchar_t* message;  // null: searched
};

// Only the two asterisk modes and regular expressions are refused; modes 0 and 1 are searched
// backwards too.
const ReverseCase reverse_cases[] = {
    {editbox_search_mode_wildcard, L"Sorry, an asterisk wildcard cannot be used in the reverse direction."},
    {editbox_search_mode_wildcard_any, L"Sorry, an asterisk wildcard cannot be used in the reverse direction."},
    {editbox_search_mode_regex, L"Sorry, regular expressions cannot be used in the reverse direction."},
    {0, nullptr},
    {1, nullptr},
};

TEST_F(EditboxFind, BackwardsRefusedForWildcardsAndRegularExpressions) {
  box.text_set("text");
  for (const ReverseCase& c : reverse_cases) {
    SCOPED_TRACE(c.mode);
    SearchScript::log.clear();
    BoxLog::texts.clear();
    SearchScript::state.text = String("t");
    SearchScript::state.mode = c.mode;
    box.find_next(true);
    if (c.message) {
      ASSERT_EQ(1u, BoxLog::texts.size());
      // Looks for the sentence inside the message, so any text around it is not checked.
      EXPECT_NE(std::wstring::npos, BoxLog::texts[0].find(c.message));
      // The refusal comes before any search hook is called, so not even the continue flags are
      // logged.
      EXPECT_TRUE(SearchScript::log.empty());
    } else {
      EXPECT_TRUE(BoxLog::texts.empty());
      std::vector<std::string> expected = {"continue flags", "search back"};
      EXPECT_EQ(expected, SearchScript::log);
    }
    // Forwards is searched in every mode.
    SearchScript::log.clear();
    box.find_next(false);
    // Only the last entry is compared, which is enough to show that the forward search ran.
    EXPECT_EQ("search", SearchScript::log.back());
  }
}

TEST_F(EditboxFind, ResultSevenReopensTheWindowWithTheSearchText) {
  box.text_set("text");
  SearchScript::state.text = String("zz");
  // On this answer the box opens the window again and fills it from the stored search text instead
  // of a selection. As confirm is false, the reopened window ends the sequence.
  SearchScript::results = {7};
  box.find_next(false);
  ASSERT_EQ(1u, SearchScript::windows.size());
  EXPECT_EQ("zz", narrow(SearchScript::windows[0].initial));
}

struct BreakCase {
  bool keep_crlf;
  bool utf16;
  const char* before;
  const char* after;
};

// Every break is brought to one form: \r\n with the keep option, \n without it. In the second row
// the text mixes both, and only its first break changes.
const BreakCase break_cases[] = {
    {false, false, "a\r\nb\r\nc", "a\nb\nc"},
    {true, false, "a\nb\r\nc", "a\r\nb\r\nc"},
    {false, true, "a\r\nb", "a\nb"},
    {true, true, "a\nb", "a\r\nb"},
};

TEST_F(EditboxFind, LineBreakOptionUnifiesTheBoxsBreaks) {
  for (const BreakCase& c : break_cases) {
    SCOPED_TRACE(std::string(c.before) + (c.utf16 ? " UTF-16" : ""));
    box.text_mode_set(c.utf16 ? editbox_mode_utf16 : editbox_mode_8bit);
    box.text_cstr_set(c.before);
    // Assigns the whole option word, so nothing from the previous case is carried over.
    box.options2 = c.keep_crlf ? static_cast<uint32_t>(editbox2_keep_line_breaks) : 0u;
    SearchScript::state.text = String("b");
    SearchScript::state.line_breaks = true;
    // The scripted search never touches the text, so any change seen below was made by the box
    // while preparing the search.
    box.find_next(false);
    if (c.utf16) {
      String expected;
      box.to_wide(String(c.after), expected);
      EXPECT_EQ(wide(expected), wide(box.text_w()));
    } else {
      EXPECT_EQ(c.after, narrow(box.text()));
    }
  }
  // Without the option the text stays as it is.
  box.text_mode_set(editbox_mode_8bit);
  box.text_set("a\r\nb");
  SearchScript::state.line_breaks = false;
  box.find_next(false);
  EXPECT_EQ("a\r\nb", narrow(box.text()));
}

TEST_F(EditboxFind, ReplaceRunIsTrueOnResultZero) {
  box.text_set("text");
  // The hook's 0 means success and becomes true, anything else false. Without a hook the result is
  // false as well.
  EXPECT_TRUE(box.replace_run(String("x"), 3));
  EXPECT_EQ("replace x 3", SearchScript::log.back());
  SearchScript::results = {1};
  EXPECT_FALSE(box.replace_run(String("x"), 0));
  editbox_tool_hooks.replace_run = nullptr;
  EXPECT_FALSE(box.replace_run(String("x"), 0));
}

// Puts breaks only between the lines, so n gives exactly n lines: 2 gives "line0\r\nline1".
std::string lines_text(int n) {
  std::string s;
  for (int i = 0; i < n; ++i) s += (i ? "\r\nline" : "line") + std::to_string(i);
  return s;
}

TEST_F(EditboxFind, JumpToLineAsksUntilTheNumberFits) {
  box.text_set(lines_text(12).c_str());
  // "line0" and its break take 7 characters, so offset 9 lies two characters into the second line.
  box.caret_set(9, false);  // line 2
  NumberScript::answers = {0, 13, 5};
  EXPECT_TRUE(box.jump_to_line_dialog());
  ASSERT_EQ(3u, NumberScript::asked.size());
  EXPECT_EQ("Jump To Line|Enter the line number (1-12) to jump to.|Line:|2|1-12|2|70x19", NumberScript::asked[0]);
  ASSERT_EQ(2u, BoxLog::texts.size());
  EXPECT_NE(std::wstring::npos, BoxLog::texts[0].find(L"The line number must be between 1 and 12."));
  EXPECT_EQ(4, box.caret_line_get());
  EXPECT_TRUE(box.has_focus());
  // Cancel: true, nothing moves.
  EXPECT_TRUE(box.jump_to_line_dialog());
  // The answers are used up, so the scripted dialog cancels.
  EXPECT_EQ(4, box.caret_line_get());
}

TEST_F(EditboxFind, JumpToLineGroupsALargeCount) {
  box.text_set(lines_text(12000).c_str());
  box.caret_set(0, false);
  EXPECT_TRUE(box.jump_to_line_dialog());
  ASSERT_EQ(1u, NumberScript::asked.size());
  // Only the message groups the digits. The range stays a plain number, and the input length of 5
  // is the digit count of 12000, without the comma.
  EXPECT_EQ("Jump To Line|Enter the line number (1-12,000) to jump to.|Line:|1|1-12000|5|70x19", NumberScript::asked[0]);
}

TEST_F(EditboxFind, JumpToLineRefusals) {
  // Each refusal is set up alone and undone before the next, so one cannot hide another. The empty
  // list of questions at the end shows that all of them come before the dialog.
  box.text_set("one line");
  EXPECT_FALSE(box.jump_to_line_dialog());  // a single line opens nothing
  box.text_set("a\r\nb");
  box.options |= editbox_display_only;
  EXPECT_FALSE(box.jump_to_line_dialog());
  EXPECT_FALSE(box.jump_to_offset_dialog());
  box.options &= ~editbox_display_only;
  box.enable(false);
  EXPECT_FALSE(box.jump_to_line_dialog());
  box.enable(true);
  box.multi_line_set(false);
  EXPECT_FALSE(box.jump_to_line_dialog());
  EXPECT_FALSE(box.jump_to_offset_dialog());
  EXPECT_TRUE(NumberScript::asked.empty());
}

TEST_F(EditboxFind, JumpToOffset) {
  box.text_set("abcdef");
  box.caret_set(2, false);
  // Offsets are shown from 1, so caret 2 appears as 3. With six characters 7 is refused, and 6
  // puts the caret at 5.
  NumberScript::answers = {7, 6};
  EXPECT_TRUE(box.jump_to_offset_dialog());
  ASSERT_EQ(2u, NumberScript::asked.size());
  EXPECT_EQ("Jump To Offset|Enter the character offset (1-6) to jump to.|Offset:|3|1-6|1|70x19",
            NumberScript::asked[0]);
  ASSERT_EQ(1u, BoxLog::texts.size());
  EXPECT_NE(std::wstring::npos, BoxLog::texts[0].find(L"The offset must be between 1 and 6."));
  // The text length puts the caret before the last character.
  EXPECT_EQ(5, box.caret);
  // One line is enough for the offset.
  NumberScript::answers = {1};
  EXPECT_TRUE(box.jump_to_offset_dialog());
  EXPECT_EQ(0, box.caret);
}

}  // namespace

// The search and jump keys reach their operations (the jumps are asked for
// a line or an offset and cancelled).
TEST_F(EditboxFind, KeysOpenTheSearchWindowContinueAndJump) {
  // The log must match in full and in order, so a key that also started a search would fail its
  // case.
  struct KeyCase {
    const char* name;
    int key;
    uint32_t mods;
    std::vector<std::string> log;
    size_t asked;
  } cases[] = {
      {"Ctrl+F", 'F', input_ctrl, {"replace off", "window"}, 0},
      {"Ctrl+F3", key_f3, input_ctrl, {"replace off", "window"}, 0},
      {"Alt+F3", key_f3, input_alt, {"replace off", "window"}, 0},
      {"Ctrl+R", 'R', input_ctrl, {"replace on", "window"}, 0},
      {"F3 without a search", key_f3, 0, {"replace off", "window"}, 0},
      {"Ctrl+J", 'J', input_ctrl, {}, 1},
      {"Ctrl+Shift+J", 'J', input_ctrl | input_shift, {}, 1},
  };
  for (const KeyCase& c : cases) {
    SearchScript::install();
    NumberScript::asked.clear();
    // Three lines, because jumping to a line opens nothing for a single one.
    box.text_set("one\ntwo\nthree");
    EXPECT_TRUE(box.key_down(c.key, static_cast<int>(c.mods))) << c.name;
    EXPECT_EQ(SearchScript::log, c.log) << c.name;
    EXPECT_EQ(NumberScript::asked.size(), c.asked) << c.name;
  }
  // A box without searching leaves the keys alone.
  box.options2 |= editbox2_no_search;
  SearchScript::install();
  // The result is not checked; what counts is that no search hook is reached.
  box.key_down('F', static_cast<int>(input_ctrl));
  EXPECT_TRUE(SearchScript::log.empty());
}
