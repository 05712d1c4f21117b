// The edit box's spell check with the test speller modules: the words it
// shows with their suggestions, Change as one undo step, Ignore, Ignore All,
// Add (and the word already in the dictionary), Stop; the start inside a
// word and the wrap-around; the report; the boxes it refuses; a UTF-16 text
// through the 8-bit interface of an older module; the box's own hook before
// each search; the window placed beside the word; the report's picture.
#include <string>
#include <vector>

#include "editbox_tools_fixture.h"
#include "qx/stdcontrols/editbox_spell_check.h"
#include "qx/stdcontrols/spell_check_window.h"
#include "qx/system/speller.h"
#include "qx/system/vendor_info.h"
#include "qx/system/path_text.h"
#include "qx/window/error_box.h"
#include "qx/window/stock_pictures.h"

namespace {

std::wstring wide_of(const String& s) { return s.c_str_w() ? std::wstring(s.c_str_w()) : std::wstring(); }

// Installs a test module variant as the speller for the test's life.
class SpellerInstalled {
 public:
  explicit SpellerInstalled(const wchar_t* variant) {
    speller().unload();
    std::wstring folder = wide_of(speller_folder());
    CreateDirectoryW(folder.substr(0, folder.rfind(L'\\')).c_str(), nullptr);
    CreateDirectoryW(folder.c_str(), nullptr);
    std::wstring source = wide_of(program_folder_w()) + L"\\..\\system\\fake_speller_" + variant + L".dll";
    copied_ = CopyFileW(source.c_str(), wide_of(speller_dll_path()).c_str(), FALSE) != 0;
  }
  ~SpellerInstalled() {
    speller().unload();
    DeleteFileW(wide_of(speller_dll_path()).c_str());
  }
  bool copied() const { return copied_; }

 private:
  bool copied_ = false;
};

// One answer of the window: the word typed into its word box (null: left
// as shown), then the button.
struct WindowAnswer {
  const wchar_t* word;
  int32_t result;
};

struct WindowLog {
  static inline std::vector<WindowAnswer> answers;
  static inline size_t next = 0;
  static inline std::vector<std::wstring> shown;  // "word: suggestion suggestion"
  static inline std::vector<std::pair<int, int>> selections;

  static int32_t run(SpellCheckWindow& w, EditboxControl& box) {
    std::wstring line = wide_of(w.misspelled_word) + L":";
    for (int i = 0; i < w.suggestions.count(); ++i) {
      String t = w.suggestions.entry_get(i)->text;
      line += L" " + std::wstring(t.c_str(), t.c_str() + t.length);
    }
    shown.push_back(line);
    selections.emplace_back(box.selection_start(), box.selection_end());
    if (next >= answers.size()) return spell_result_stop;
    const WindowAnswer& a = answers[next++];
    if (a.word) w.word_box.text_set_w(a.word);
    return a.result;
  }
};

class EditboxSpellCheckTest : public EditboxToolsTest {
 protected:
  void SetUp() override {
    EditboxToolsTest::SetUp();
    WindowLog::answers.clear();
    WindowLog::next = 0;
    WindowLog::shown.clear();
    WindowLog::selections.clear();
    old_runner_ = spell_window_runner_set(WindowLog::run);
    vendor_info.speller_page_address = "http://speller.invalid/";
    box.options |= editbox_multi_line;
  }
  void TearDown() override {
    vendor_info.speller_page_address = nullptr;
    spell_window_runner_set(old_runner_);
    EditboxToolsTest::TearDown();
  }
  EditboxControl box;

 private:
  SpellWindowRunner old_runner_ = nullptr;
};

std::string box_text(EditboxControl& box) {
  String t = box.text();
  return std::string(t.c_str(), t.length);
}

}  // namespace

TEST_F(EditboxSpellCheckTest, ChangeIgnoreAndTheReport) {
  SpellerInstalled module(L"full");
  ASSERT_TRUE(module.copied());
  box.text_set("hello wrld the caat");
  box.undo_clear();
  box.caret_set(0, false);
  WindowLog::answers = {{L"world", spell_result_change}, {nullptr, spell_result_ignore}};
  EXPECT_EQ(box.spell_check(0), spell_check_finished);
  EXPECT_EQ(WindowLog::shown, (std::vector<std::wstring>{L"wrld: world", L"caat: cherry cat"}))
      << "the speller's order of suggestions";
  EXPECT_EQ((WindowLog::selections[0]), (std::pair<int, int>(6, 10)));
  EXPECT_EQ(box_text(box), "hello world the caat");
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(boxes[0].caption, "Spell Check");
  EXPECT_EQ(boxes[0].text, "Spell check completed on 4 words.\r\n1 misspelled words were fixed.");
  EXPECT_FALSE(box.options & editbox_selection_always_shown) << "restored";
  EXPECT_TRUE(box.undo());
  EXPECT_EQ(box_text(box), "hello wrld the caat") << "one undo step";

  // Ignore All keeps the word out of the rest of the check and the next one.
  WindowLog::shown.clear();
  WindowLog::answers = {{nullptr, spell_result_ignore_all}};
  WindowLog::next = 0;
  boxes.clear();
  box.text_set("caat caat");
  box.caret_set(0, false);
  EXPECT_EQ(box.spell_check(0), spell_check_finished);
  EXPECT_EQ(WindowLog::shown, (std::vector<std::wstring>{L"caat: cherry cat"}));
  ASSERT_EQ(boxes.size(), 1u);
  // A misspelling met, none fixed: the count line alone.
  EXPECT_EQ(boxes[0].text.rfind("Spell check completed on ", 0), 0u);
  EXPECT_EQ(boxes[0].text.find("\r\n"), std::string::npos);
}

TEST_F(EditboxSpellCheckTest, StartsAtTheCaretsWordAndWrapsAround) {
  SpellerInstalled module(L"full");
  ASSERT_TRUE(module.copied());
  struct WrapCase {
    uint32_t flags;
    std::vector<std::wstring> shown;
  };
  const WrapCase cases[] = {
      {0, {L"yy:", L"xx:"}},
      {spell_check_no_wrap, {L"yy:"}},
  };
  for (const WrapCase& c : cases) {
    WindowLog::shown.clear();
    WindowLog::answers = {{nullptr, spell_result_ignore}, {nullptr, spell_result_ignore}};
    WindowLog::next = 0;
    boxes.clear();
    box.text_set("xx hello yy");
    box.caret_set(5, false);  // inside "hello"
    EXPECT_EQ(box.spell_check_run(c.flags), spell_check_finished);
    EXPECT_EQ(WindowLog::shown, c.shown) << c.flags;
  }
  // With the counters kept and no report the next run adds to them.
  int32_t examined = spell_check_words_examined();
  WindowLog::answers = {{nullptr, spell_result_ignore}};
  WindowLog::next = 0;
  boxes.clear();
  box.caret_set(0, false);
  box.spell_check_run(spell_check_keep_counters | spell_check_no_report | spell_check_no_wrap);
  EXPECT_GT(spell_check_words_examined(), examined);
  EXPECT_TRUE(boxes.empty());
}

TEST_F(EditboxSpellCheckTest, AddStopAndRefusals) {
  SpellerInstalled module(L"full");
  ASSERT_TRUE(module.copied());
  // Adding a correct word shows the error and offers the word again.
  box.text_set("helo zzz");
  box.caret_set(0, false);
  WindowLog::answers = {{L"hello", spell_result_add}, {nullptr, spell_result_add}, {nullptr, spell_result_stop}};
  EXPECT_EQ(box.spell_check(0), spell_result_stop);
  EXPECT_EQ(WindowLog::shown, (std::vector<std::wstring>{L"helo: hello", L"helo: hello", L"zzz:"}));
  ASSERT_EQ(boxes.size(), 2u);
  EXPECT_EQ(boxes[0].caption, "Error");
  EXPECT_EQ(boxes[0].text, "The word \"hello\" is already in the dictionary.");
  EXPECT_EQ(boxes[1].caption, "Spell Check") << "Stop still reports";
  EXPECT_EQ(box.selection_start(), 5) << "Stop leaves the word selected";
  EXPECT_EQ(box.selection_end(), 8);
  EXPECT_FALSE(speller().is_misspelled("helo", 4)) << "added";

  // Boxes the check refuses: nothing shown.
  boxes.clear();
  WindowLog::shown.clear();
  box.options |= editbox_read_only;
  EXPECT_EQ(box.spell_check(0), spell_check_unavailable);
  box.options &= ~static_cast<uint32_t>(editbox_read_only);
  vendor_info.speller_page_address = nullptr;
  EXPECT_EQ(box.spell_check(0), spell_check_unavailable) << "no speller support";
  EXPECT_TRUE(boxes.empty());
  EXPECT_TRUE(WindowLog::shown.empty());
}

TEST_F(EditboxSpellCheckTest, UnicodeTextThroughTheOlderInterfaceMapsPositions) {
  SpellerInstalled module(L"version_1");
  ASSERT_TRUE(module.copied());
  box.text_mode_set(editbox_mode_utf16);
  // A pair that becomes one "?" in the copy, then the word to change.
  box.text_set_w(L"\U0001F600 wrld the");
  box.caret_set(0, false);
  WindowLog::answers = {{L"world", spell_result_change}};
  EXPECT_EQ(box.spell_check(0), spell_check_finished);
  ASSERT_EQ(WindowLog::selections.size(), 1u);
  EXPECT_EQ(WindowLog::selections[0], (std::pair<int, int>(3, 7))) << "the text's positions, not the copy's";
  EXPECT_EQ(wide_of(box.text_w()), L"\U0001F600 world the");
}

namespace {

// A box whose hook, asked before each search, ends the run at the second
// question.
class HookedBox : public EditboxControl {
 public:
  bool spell_check_search_hook(int position, int end) override {
    asked.emplace_back(position, end);
    return asked.size() >= 2;
  }
  std::vector<std::pair<int, int>> asked;
};

}  // namespace

TEST_F(EditboxSpellCheckTest, TheBoxsHookBeforeEachSearchMayEndTheRun) {
  SpellerInstalled module(L"full");
  ASSERT_TRUE(module.copied());
  HookedBox hooked;
  hooked.options |= editbox_multi_line;
  hooked.text_set("wrld caat");
  hooked.caret_set(0, false);
  WindowLog::answers = {{nullptr, spell_result_ignore}, {nullptr, spell_result_ignore}};
  EXPECT_EQ(hooked.spell_check(0), spell_check_finished);
  EXPECT_EQ(WindowLog::shown, (std::vector<std::wstring>{L"wrld: world"})) << "ended before the second word";
  EXPECT_EQ(hooked.asked, (std::vector<std::pair<int, int>>{{0, 9}, {4, 9}}));
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(boxes[0].caption, "Spell Check") << "an ended run still reports";
}

namespace {

// The window of each misspelled word opened for real beside the word, with
// auto-position on: where it stood and where the word was (screen).
struct PlacementLog {
  static inline String settings;
  static inline std::vector<RECT> windows;
  static inline std::vector<RECT> words;

  static int32_t run(SpellCheckWindow& w, EditboxControl& box) {
    w.settings_file = settings;
    w.open(box.window);
    RECT window_rect{}, word{};
    if (w.hwnd) GetWindowRect(w.hwnd, &window_rect);
    Rect r;
    if (box.selection_rect(r)) {
      word = RECT{r.left, r.top, r.right + 1, r.bottom + 1};
      MapWindowPoints(box.window->hwnd, nullptr, reinterpret_cast<POINT*>(&word), 2);
    }
    windows.push_back(window_rect);
    words.push_back(word);
    w.close(close_no_ask);
    return spell_result_ignore;
  }
};

}  // namespace

TEST_F(EditboxSpellCheckTest, TheWindowOpensBesideTheWordAndAtTheScreenEdgeOnItsOtherSide) {
  SpellerInstalled module(L"full");
  ASSERT_TRUE(module.copied());
  String settings_w;
  settings_w.assign_w((wide_of(speller_folder()) + L"\\placement_test.ini").c_str());
  PlacementLog::settings = settings_w;
  String settings = path_from_wide(settings_w);
  ini_write_bool("Window", "AutoPos", true, settings);
  // A remembered size too small to be used: the window's own size.
  ini_write_int("Window", "Width", 50, settings);
  ini_write_int("Window", "Height", 200, settings);
  spell_window_runner_set(PlacementLog::run);
  FormWindow frame;
  open(frame);
  host(frame, box, Rect(10, 10, 300, 100));
  RECT work_rect{};
  SystemParametersInfoW(SPI_GETWORKAREA, 0, &work_rect, 0);

  struct Where {
    const char* name;
    int host_x;  // -1: at the work area's right edge
    bool left_side;
  };
  const Where places[] = {{"room on the right", 0, false}, {"at the right edge", -1, true}};
  for (const Where& at : places) {
    PlacementLog::windows.clear();
    PlacementLog::words.clear();
    boxes.clear();
    int x = at.host_x >= 0 ? at.host_x : work_rect.right - 400;
    SetWindowPos(frame.hwnd, nullptr, x, 40, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
    box.text_set("wrld");
    box.caret_set(0, false);
    EXPECT_EQ(box.spell_check(0), spell_check_finished) << at.name;
    ASSERT_EQ(PlacementLog::windows.size(), 1u) << at.name;
    const RECT& win = PlacementLog::windows[0];
    const RECT& word = PlacementLog::words[0];
    ASSERT_GT(word.right, word.left) << at.name;
    ASSERT_GT(win.right - win.left, 50) << at.name << ": the window's own size, not the 50 pixels remembered";
    // Level with the word, clear of it, a margin away.
    EXPECT_LE(win.top, word.top) << at.name;
    EXPECT_GE(win.bottom, word.bottom) << at.name;
    if (at.left_side) {
      EXPECT_LE(win.right, word.left) << at.name;
      EXPECT_LE(word.left - win.right, 20) << at.name;
    } else {
      EXPECT_GE(win.left, word.right) << at.name;
      EXPECT_LE(win.left - word.right, 20) << at.name;
    }
    EXPECT_LE(win.right, work_rect.right) << at.name;
  }
  box.window_set(nullptr);
  frame.close(close_no_ask);
  DeleteFileW(settings_w.c_str_w());
}

namespace {

struct ReportPicture {
  static inline Picture* shown = nullptr;
  static int record(const MessageBoxRequest& r) {
    shown = r.picture;
    return box_button_first;
  }
};

}  // namespace

TEST_F(EditboxSpellCheckTest, TheReportShowsTheSpellCheckPicture) {
  SpellerInstalled module(L"full");
  ASSERT_TRUE(module.copied());
  ReportPicture::shown = nullptr;
  MessageBoxRunner before = message_box_hook_set(ReportPicture::record);
  box.text_set("hello");
  box.caret_set(0, false);
  EXPECT_EQ(box.spell_check(0), spell_check_finished);
  message_box_hook_set(before);
  EXPECT_EQ(ReportPicture::shown, stock_picture_named("Spell Check"));
}
