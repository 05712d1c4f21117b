// The Search and Replace window driven through its controls from the
// start of its modal run: the texts and choices it offers, the presets
// and flags, the selection as search text, Begin's enabled state, each
// refusal of Begin (the window stays open), the regular-expression error
// box, the options going into the engine and the "Search" settings.
#include <functional>
#include <string>
#include <vector>

#include "form_fixture.h"
#include "qx/controls/button.h"
#include "qx/controls/checkbox.h"
#include "qx/forms/forms_hooks.h"
#include "qx/forms/search_replace.h"
#include "qx/forms/search_replace_window.h"
#include "qx/stdcontrols/combobox.h"
#include "qx/stdcontrols/message_box_window.h"
#include "qx/system/ini_profile.h"

namespace {

// Keeps the low byte of each UTF-16 unit, so the result is exact only for ASCII texts: 0x4E2D
// would come out as 0x2D, a hyphen. Texts beyond ASCII have to be compared unit by unit, as the
// UTF-16 test does.
std::string window_narrow(const String& w) {
  std::string out;
  for (int i = 0; i < w.length_w(); ++i) out += static_cast<char>(w.c_str_w()[i]);
  return out;
}

// Copies by length rather than up to a terminator, and reads a null data pointer as the empty
// text. A String without data must therefore have length 0.
std::string window_plain(const String& s) { return std::string(s.data ? s.data : "", s.length); }

// Stands in for the message box while a test runs. Its members are static because the hook is a
// plain function and has no object to write to.
struct WindowBoxes {
  static inline std::vector<std::string> seen;
  // Records a box as "caption|text|buttons" without showing it. The line breaks between button
  // names become slashes, so "OK\nHelp" is kept as "OK/Help". The text ends at its first carriage
  // return; without one, find gives npos and substr keeps the whole text.
  static int answer(const MessageBoxRequest& r) {
    std::string buttons = window_narrow(r.buttons);
    for (char& c : buttons)
      if (c == '\n') c = '/';
    std::string text = window_narrow(r.text);
    text = text.substr(0, text.find('\r'));
    seen.push_back(window_narrow(r.caption) + "|" + text + "|" + buttons);
    return 0;
  }
};

// The window's script: what the test does once the window runs.
std::function<void(SearchReplaceWindow&)> script;
// SetUp installs this function once, and it looks up the current script at each call. A test can
// thus assign a new capturing lambda between two runs of the window.
void script_run(SearchReplaceWindow& w) {
  if (script) script(w);
}

// Gives each entry as "text=value" in list order, so a single vector comparison checks the texts,
// their values and their order.
std::vector<std::string> window_entries_of(ComboboxControl* box) {
  std::vector<std::string> out;
  for (ListboxEntry& e : box->list.entries) out.push_back(window_plain(e.text) + "=" + std::to_string(e.value));
  return out;
}

// Reads the control's own flag, not the state of a Win32 window.
bool window_enabled(Control* c) { return !(c->flags & control_disabled); }

// Each test assigns script, then calls run(), which returns only after the script has posted a
// command to the window. Expectations on what the script saw belong after run().
class SearchWindowTest : public FormTest {
 protected:
  void SetUp() override {
    FormTest::SetUp();
    WindowBoxes::seen.clear();
    // The previous runner is kept so that TearDown can put it back for the tests that follow.
    saved_ = message_box_hook_set(WindowBoxes::answer);
    SearchReplaceWindow::start_script = script_run;
    script = nullptr;
  }
  // The hooks are global and have to be undone here. The script is dropped as well, since its
  // lambda holds references to locals of a test body that has already ended.
  void TearDown() override {
    SearchReplaceWindow::start_script = nullptr;
    script = nullptr;
    message_box_hook_set(saved_);
    FormTest::TearDown();
  }
  // Opens a new window each time, so only the engine and the saved settings carry over from one
  // run to the next. Returns true when the window ended with OK and false after Cancel.
  bool run(uint32_t flags, const char* selection = "") {
    SearchReplaceWindow window;
    return window.run(nullptr, engine, flags, nullptr, String(selection));
  }
  // Reads globals.ini instead of the engine, which shows what was really saved. An absent key
  // gives an empty string.
  static std::string setting(const char* key) {
    return ini_read_string(search_settings_section, key, "", globals_ini_path()).c_str();
  }
  SearchReplace engine;
  MessageBoxRunner saved_ = nullptr;
};

TEST_F(SearchWindowTest, ControlsTextsAndCancel) {
  engine.search_text_set("kept");
  // A run without search_window_keep_options takes its options from the settings, so the text must
  // be saved before the window can show it.
  engine.save_settings();
  std::vector<std::string> seen;
  script = [&](SearchReplaceWindow& w) {
    seen.push_back(w.caption.c_str());
    seen.push_back(w.form.focus_control == w.search_box ? "focus in search" : "focus elsewhere");
    seen.push_back(window_plain(w.search_box->text_get()));
    // The element type is spelled out because the controls have different pointer types, from
    // which no common one could be deduced. The order here is the order of the titles expected
    // below.
    for (auto* c : std::initializer_list<Control*>{w.search_box, w.case_box, w.whole_word_box, w.advanced_box,
                                                   w.mode_box, w.direction_box, w.replace_box, w.replacement_box,
                                                   w.prompt_box, w.replace_all_box, w.begin_button, w.cancel_button,
                                                   w.help_button})
      seen.push_back(window_plain(c->balloon_title));
    seen.push_back(window_plain(w.whole_word_box->balloon_text));
    for (const std::string& e : window_entries_of(w.mode_box)) seen.push_back(e);
    for (const std::string& e : window_entries_of(w.direction_box)) seen.push_back(e);
    seen.push_back(std::to_string(w.search_box->history_limit) + " " + std::to_string(w.search_box->max_length));
    seen.push_back(std::to_string(w.begin_button->command_plain) + " " + std::to_string(w.cancel_button->command_plain) +
                   " " + std::to_string(w.help_button->command_plain));
    // The text is changed before Cancel; otherwise the last expectation, that the engine still
    // holds "kept", would prove nothing.
    w.search_box->text_set("changed");
    // The script has to end the modal run itself, with Cancel or OK; otherwise run() would go on
    // waiting for a user.
    w.command_post(form_command_cancel);
  };
  EXPECT_FALSE(run(0));
  // The extra parentheses around the vector are needed: the preprocessor would take the commas
  // inside the braces for separate macro arguments.
  EXPECT_EQ(seen, (std::vector<std::string>{
                      "Search and Replace", "focus in search", "kept", "Search Text", "Case Sensitive",
                      "Whole Word", "Advanced Mode", "Advanced Mode", "Direction", "Replace Occurrences With",
                      "Replace Text", "Prompt on Replace", "Replace All", "Begin", "Cancel", "Help",
                      "If checked, matches within a word are ignored.  In other words, a match is ignored if it "
                      "occurs before or after a letter, number, or underscore.",
                      "Question Mark=1", "Asterisk=2", "Question Mark + Asterisk=3", "Regular Expressions=4",
                      "Forward from here=0", "Forward from beginning=2", "Backward from here=1",
                      "Backward from end=3", "25 4096", "11021 11022 11377"}));
  // Cancel leaves the engine's text.
  EXPECT_EQ(window_plain(engine.search_text), "kept");
}

TEST_F(SearchWindowTest, BeginEnabledOnlyWithASearchText) {
  std::vector<bool> states;
  script = [&](SearchReplaceWindow& w) {
    states.push_back(window_enabled(w.begin_button));
    w.search_box->text_set("x");
    // Recomputes the enabled states by hand after setting the text. The layout test installs the
    // hooks through which the edit boxes report changes, and does without this call.
    w.states_refresh();
    states.push_back(window_enabled(w.begin_button));
    w.command_post(form_command_cancel);
  };
  EXPECT_FALSE(run(0));
  EXPECT_EQ(states, (std::vector<bool>{false, true}));
}

TEST_F(SearchWindowTest, SelectionOfOneLineBecomesTheSearchText) {
  std::string seen;
  script = [&](SearchReplaceWindow& w) {
    seen = window_plain(w.search_box->text_get());
    w.command_post(form_command_cancel);
  };
  // "old" is what the window falls back to. The first run shows "picked" and is cancelled, so
  // "old" is still saved when the second selection, which contains a line break, is turned down.
  engine.search_text_set("old");
  engine.save_settings();
  run(0, "picked");
  EXPECT_EQ(seen, "picked");
  run(0, "two\r\nlines");
  EXPECT_EQ(seen, "old");
}

struct RefusalCase {
  const char* name;
  // Entry value of the mode list: 1 question mark, 2 asterisk, 3 both, 4 regular expressions.
  int mode;
  // Entry value of the direction list: 0 and 2 go forward, 1 and 3 backward.
  int direction;
  const char* text;
  const char* message;  // null: accepted
};

// The asterisk rows pin down how a trailing run is read: "ab**" ends in a pair and passes, while
// "ab***" leaves one asterisk over after the pair and is refused. Mode 3 includes the asterisk, so
// it is bound to the forward direction too; question marks alone are not.
const RefusalCase refusal_cases[] = {
    {"asterisk backward", 2, 1, "a*b", "The asterisk wildcard can only be used in the forward direction."},
    {"both modes backward from end", 3, 3, "a*b", "The asterisk wildcard can only be used in the forward direction."},
    {"leading asterisk", 2, 0, "*ab", "The search string cannot begin or end with an asterisk wildcard."},
    {"trailing asterisk", 2, 0, "ab*", "The search string cannot begin or end with an asterisk wildcard."},
    {"trailing doubled asterisk", 2, 0, "ab**", nullptr},
    {"a lone asterisk after a doubled one", 2, 0, "ab***", "The search string cannot begin or end with an asterisk wildcard."},
    {"regular expression backward", 4, 1, "a+", "Regular expressions are only supported in the forward direction."},
    {"regular expression", 4, 2, "a+", nullptr},
    {"question marks backward", 1, 1, "a?", nullptr},
};

TEST_F(SearchWindowTest, BeginRefusals) {
  for (const RefusalCase& c : refusal_cases) {
    SCOPED_TRACE(c.name);
    // SetUp runs once for the whole table, so the boxes of the previous row have to be cleared
    // here.
    WindowBoxes::seen.clear();
    bool stayed = false;
    script = [&](SearchReplaceWindow& w) {
      w.search_box->text_set(c.text);
      w.advanced_box->check_set(c.mode != 0, 0);
      w.mode_box->select_by_id(c.mode);
      w.direction_box->select_by_id(c.direction);
      // Calls the handler directly to get its answer, where true means that the window stays open.
      // The Cancel posted next ends the run in both outcomes, so the result of run() says nothing
      // here.
      stayed = w.on_ok();
      w.command_post(form_command_cancel);
    };
    run(0);
    if (c.message) {
      EXPECT_TRUE(stayed);
      ASSERT_EQ(WindowBoxes::seen.size(), 1u);
      // Skips the caption up to the first bar and compares only as many characters as the message
      // has. Whatever text follows the message is left out of the comparison.
      EXPECT_EQ(WindowBoxes::seen[0].substr(WindowBoxes::seen[0].find('|') + 1, std::string(c.message).size()),
                c.message);
    } else {
      EXPECT_FALSE(stayed);
      EXPECT_TRUE(WindowBoxes::seen.empty());
    }
  }
}

TEST_F(SearchWindowTest, RegularExpressionThatDoesNotCompile) {
  bool stayed = false;
  script = [&](SearchReplaceWindow& w) {
    // The group is left open, so the expression cannot compile.
    w.search_box->text_set("(a");
    w.advanced_box->check_set(true, 0);
    w.mode_box->select_by_id(search_mode_regex);
    stayed = w.on_ok();
    w.command_post(form_command_cancel);
  };
  EXPECT_FALSE(run(0));
  EXPECT_TRUE(stayed);
  // The recorded text stops at the first carriage return, so only the first line of the error is
  // compared.
  EXPECT_EQ(WindowBoxes::seen, std::vector<std::string>{"Error|The regular expression is not legal syntax.|OK/Help"});
}

TEST_F(SearchWindowTest, BeginStoresAndSavesTheOptions) {
  script = [&](SearchReplaceWindow& w) {
    w.search_box->text_set("find");
    w.case_box->check_set(true, 0);
    w.whole_word_box->check_set(true, 0);
    w.advanced_box->check_set(true, 0);
    w.mode_box->select_by_id(search_mode_question_mark);
    w.direction_box->select_by_id(search_backward);
    w.replace_box->check_set(true, 0);
    w.replacement_box->text_set("put");
    w.prompt_box->check_set(true, 0);
    w.replace_all_box->check_set(true, 0);
    // Posts OK instead of calling on_ok(), so the test covers the whole path from the button's
    // command to the result of run().
    w.command_post(form_command_ok);
  };
  EXPECT_TRUE(run(0));
  EXPECT_EQ(window_plain(engine.search_text), "find");
  EXPECT_EQ(window_plain(engine.replace_text), "put");
  EXPECT_TRUE(engine.case_sensitive);
  EXPECT_TRUE(engine.whole_word);
  EXPECT_EQ(engine.mode, search_mode_question_mark);
  EXPECT_EQ(engine.direction, search_backward);
  EXPECT_TRUE(engine.replace_mode);
  EXPECT_TRUE(engine.prompt_on_replace);
  EXPECT_TRUE(engine.replace_all);
  // Nothing in the test saves the engine, so these values can only have been written by the
  // window. Direction "1" is search_backward.
  EXPECT_EQ(setting("SearchString"), "find");
  EXPECT_EQ(setting("AdvancedMode"), "1");
  EXPECT_EQ(setting("Direction"), "1");
  // Only its presence is checked, because the position depends on the screen.
  EXPECT_FALSE(setting("WindowPosition").empty());
  // The histories: the texts are offered again next time.
  std::vector<std::string> history;
  script = [&](SearchReplaceWindow& w) {
    history = window_entries_of(w.search_box);
    std::vector<std::string> replaced = window_entries_of(w.replacement_box);
    // Joins the entries of both lists, search texts first, so that one comparison covers the two
    // histories.
    history.insert(history.end(), replaced.begin(), replaced.end());
    w.command_post(form_command_cancel);
  };
  run(0);
  EXPECT_EQ(history, (std::vector<std::string>{"find=0", "put=0"}));
}

TEST_F(SearchWindowTest, Flags) {
  // 0x20: no direction list, the direction becomes 0.
  engine.direction = search_backward;
  // Backward is saved first, so the forward direction found afterwards must come from the flag.
  engine.save_settings();
  // Starts as true so that the test also fails if the script did not run.
  bool has_direction = true;
  script = [&](SearchReplaceWindow& w) {
    has_direction = w.direction_box != nullptr;
    w.search_box->text_set("x");
    w.command_post(form_command_ok);
  };
  EXPECT_TRUE(run(search_window_no_direction));
  EXPECT_FALSE(has_direction);
  EXPECT_EQ(engine.direction, search_forward);
  // 0x400 starts forward from here; 0x200 keeps the engine's options (the
  // settings are neither read nor written).
  engine.direction = search_backward_from_end;
  // Saves a direction other than the one expected, so that 0 in the list shows the flag overruling
  // the loaded value.
  engine.save_settings();
  int shown = -1;
  script = [&](SearchReplaceWindow& w) {
    shown = w.direction_box->selected_value();
    w.command_post(form_command_cancel);
  };
  run(search_window_from_here);
  EXPECT_EQ(shown, search_forward);
  // These two values are set in the engine but not saved; the settings still hold "x". Showing
  // "own" therefore proves that nothing was read, and "x" surviving the OK with "new" proves that
  // nothing was written.
  engine.search_text_set("own");
  engine.direction = search_forward_from_start;
  std::string text;
  script = [&](SearchReplaceWindow& w) {
    shown = w.direction_box->selected_value();
    text = window_plain(w.search_box->text_get());
    w.search_box->text_set("new");
    w.command_post(form_command_ok);
  };
  EXPECT_TRUE(run(search_window_keep_options));
  EXPECT_EQ(shown, search_forward_from_start);
  EXPECT_EQ(text, "own");
  EXPECT_EQ(setting("SearchString"), "x");
  // 1 checks Replace; 2 disables it; 0x40 disables prompting.
  std::vector<std::string> states;
  script = [&](SearchReplaceWindow& w) {
    // The first word tells whether Replace is checked, the second whether it is enabled. The other
    // words appear only for enabled controls, so "find off" also says that the replacement, prompt
    // and replace-all controls are disabled.
    states.push_back(std::string(w.replace_box->is_checked() ? "replace" : "find") +
                     (window_enabled(w.replace_box) ? " on" : " off") + (window_enabled(w.replacement_box) ? " text" : "") +
                     (window_enabled(w.prompt_box) ? " prompt" : "") + (window_enabled(w.replace_all_box) ? " all" : ""));
    w.command_post(form_command_cancel);
  };
  run(search_window_replace);
  // With both flags given, search only wins: Replace is neither checked nor enabled.
  run(search_window_search_only | search_window_replace);
  run(search_window_replace | search_window_no_prompting);
  EXPECT_EQ(states, (std::vector<std::string>{"replace on text prompt all", "find off", "replace on text all"}));
}

TEST_F(SearchWindowTest, NoRegularExpressionsAndUTF16Texts) {
  engine.wide = true;
  String w16;
  w16.assign_w(L"\x4E2D");
  engine.search_text_set(w16);
  engine.save_settings();
  std::vector<std::string> entries;
  int units = 0;
  script = [&](SearchReplaceWindow& w) {
    entries = window_entries_of(w.mode_box);
    // One character must count as one unit; a text handed over as UTF-8 bytes would give three.
    units = w.search_box->text_w().length_w();
    w.command_post(form_command_ok);
  };
  // The helper run() is not used here because no_regex has to be set before the window runs, and
  // this call also passes a caption of its own.
  SearchReplaceWindow window;
  window.no_regex = true;
  EXPECT_TRUE(window.run(nullptr, engine, search_window_wide, "Search Column", String()));
  EXPECT_EQ(window_plain(String(window.caption.c_str())), "Search Column");
  EXPECT_EQ(entries, (std::vector<std::string>{"Question Mark=1", "Asterisk=2", "Question Mark + Asterisk=3"}));
  EXPECT_EQ(units, 1);
  // Stops the test if the engine is no longer wide, since the next line reads the search text as
  // UTF-16 units.
  ASSERT_TRUE(engine.wide);
  EXPECT_EQ(engine.search_text.c_str_w()[0], 0x4E2D);
}

}  // namespace

// The window as the cell editor (multi-line fields), an edit box and the
// global find open it: every control of both groups and every button
// shown whole inside the client area, the search field at least a text
// line high above the check boxes; typing into it enables Begin.
class SearchWindowLayoutTest : public SearchWindowTest {
 protected:
  void SetUp() override {
    SearchWindowTest::SetUp();
    // As the program starts: the edit boxes tell their window of changes.
    forms_hooks_install();
  }
};

// The faults are gathered inside the script and compared after the run, so one failure lists every
// control that is misplaced rather than just the first.
TEST_F(SearchWindowLayoutTest, EveryControlShownWholeAndTypingEnablesBegin) {
  struct Case {
    const char* name;
    bool multi_line;
    uint32_t flags;
  };
  const Case cases[] = {
      {"cell editor", true, 0},
      {"edit box", false, search_window_replace},
      {"global find", false, search_window_from_here | search_window_wide},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Begin is enabled only with a search text, so an empty one is saved to have it start out
    // disabled.
    engine.search_text_set("");
    engine.save_settings();
    std::vector<std::string> faults;
    // Both start with the opposite of the expected value, so a script that did not run is noticed.
    bool begin_before = true, begin_after = false;
    std::string typed;
    script = [&](SearchReplaceWindow& w) {
      RECT client{};
      GetClientRect(w.hwnd, &client);
      Control* label = nullptr;
      // The label is searched for by its text among the form's controls. If it is not found, that
      // is recorded as a fault and the null entry is skipped in the loop below.
      for (int i = 0; i < w.form.count(); ++i) {
        Control* control = w.form.control_at(i);
        if (control && window_plain(control->text_get()) == "Search text:") label = control;
      }
      if (!label) faults.push_back("no \"Search text:\"");
      for (Control* control : std::initializer_list<Control*>{
               label, w.search_box, w.case_box, w.whole_word_box, w.advanced_box, w.mode_box, w.direction_box,
               w.replace_box, w.replacement_box, w.prompt_box, w.replace_all_box, w.begin_button,
               w.cancel_button, w.help_button}) {
        if (!control) continue;
        // The right and bottom of this Rect are taken as the last pixel inside, while those of the
        // client RECT lie one past it. In a client area 400 wide, a right edge of 399 passes and
        // 400 counts as cut off.
        const Rect r = control->rect;
        const std::string name = window_plain(control->text_get()) + "/" + window_plain(control->balloon_title);
        if (!control->is_visible() || r.is_empty())
          faults.push_back(name + " not shown");
        else if (r.left < 0 || r.top < 0 || r.right >= client.right || r.bottom >= client.bottom)
          faults.push_back(name + " cut off at " + std::to_string(r.left) + "," + std::to_string(r.top) + " " +
                           std::to_string(r.right) + "," + std::to_string(r.bottom) + " in " +
                           std::to_string(client.right) + "x" + std::to_string(client.bottom));
      }
      if (w.search_box->rect.height() < w.control_font_height()) faults.push_back("search field a sliver");
      if (w.case_box->rect.top <= w.search_box->rect.bottom) faults.push_back("check boxes over the search field");
      begin_before = window_enabled(w.begin_button);
      // The characters go to the window, not to the search field, so they arrive only if the
      // window passes them on to the focused control. The cast keeps a char from being
      // sign-extended into the message parameter.
      for (char ch : std::string("needle")) SendMessageW(w.hwnd, WM_CHAR, static_cast<unsigned char>(ch), 1);
      // Handles messages still waiting in the queue before Begin is looked at again.
      pump();
      begin_after = window_enabled(w.begin_button);
      // The wide case reads the field as UTF-16 units and narrows them; "needle" is ASCII, so
      // nothing is lost.
      typed = (c.flags & search_window_wide) ? window_narrow(w.search_box->text_w()) : window_plain(w.search_box->text());
      w.command_post(form_command_cancel);
    };
    // Over a window of the program's kind, as a cell editor's is.
    FormWindow owner;
    open(owner, 700, 500);
    SearchReplaceWindow window;
    // The field options have to be set before run(), which is why the window is made here and not
    // by the fixture's helper.
    window.multi_line_fields = c.multi_line;
    window.keep_crlf = c.multi_line;
    window.run(&owner, engine, c.flags, nullptr, String());
    close(owner);
    EXPECT_EQ(faults, std::vector<std::string>{});
    EXPECT_FALSE(begin_before);
    EXPECT_TRUE(begin_after);
    EXPECT_EQ(typed, "needle");
  }
}
