// The help view reading documents: opening (boxes and the open dialog),
// showing and stepping through topics, the Back/Forward history, the menu
// bar and the context menu with their states, the locate commands, closing
// and the debug lines. A hidden viewer window on the null driver.
#include <gtest/gtest.h>

#include <windows.h>

#include <cmath>
#include <string>
#include <vector>

#include "qx/controls/menu_window.h"
#include "qx/forms/qx_config.h"
#include "qx/help/nqf_help_window.h"
#include "qx/system/environment.h"
#include "qx/system/file_ops.h"
#include "qx/system/path_parts.h"
#include "qx/system/path_text.h"
#include "qx/system/shell_dialogs.h"
#include "qx/system/sound.h"
#include "qx/window/keyboard_input.h"
#include "tests/forms/form_fixture.h"

namespace help_topics_test {

// Six topics: the preamble, nested contents titles, index keywords, a
// centred topic (the properties of a topic end it) and a last topic without
// a contents title.
const char* six_topics =
    "pre"
    "\\topic \\toc\"Introduction\" \\index\"start\" Intro text"
    "\\topic \\toc\"Cells\" \\index\"cells\" Cells"
    "\\topic \\toc\"Cells\\Editing\" \\index\"editing cells\" Editing text"
    "\\topic \\toc\"Cells\\Moving\" \\index\"moving\" Short"
    "\\topic\"jy=1\" \\index\"saving\" Saving text";

const char* one_topic = "Only text";

std::string text_of(const String& s) { return std::string(s.data ? s.data : "", size_t(s.length)); }
std::string narrow(const String& w) { return text_of(path_from_wide(w)); }

String wide(const std::string& s) { return path_to_wide(String(s.c_str())); }

struct Box {
  std::string caption;
  std::string text;
};
std::vector<Box> boxes;
int box_record(const MessageBoxRequest& r) {
  boxes.push_back({narrow(r.caption), narrow(r.text)});
  return box_button_first;
}

int error_sounds = 0;
void sound_record(const char* alias) {
  if (std::string(alias) == "SystemHand") ++error_sounds;
}
bool sound_on() { return true; }

// Whether a control takes input.
bool on(const Control& c) { return !(c.flags & control_disabled); }

class HelpTopicsTest : public FormTest {
 protected:
  void SetUp() override {
    FormTest::SetUp();
    boxes.clear();
    error_sounds = 0;
    box_before_ = message_box_hook_set(box_record);
    sound_before_ = sound_event_recorder_set(sound_record);
    enabled_before_ = sound_enabled_function_set(sound_on);
    folder_ = path_join_w(temp_folder_w(), wide("qxt-help-topics"));
    CreateDirectoryW(folder_.c_str_w(), nullptr);
    ASSERT_TRUE(w.open());
  }
  void TearDown() override {
    w.close(0);
    pump();
    message_box_hook_set(box_before_);
    sound_event_recorder_set(sound_before_);
    sound_enabled_function_set(enabled_before_);
    FormTest::TearDown();
  }
  // A file of the test folder with the bytes; its UTF-16 path.
  String file(const char* name, const std::string& bytes) {
    String path = path_join_w(folder_, wide(name));
    String b;
    b.assign(bytes.data(), int(bytes.size()));
    EXPECT_EQ(file_save_w(path, b), 0);
    return path;
  }
  String compiled(const char* source) {
    NQFHelpView scratch;
    EXPECT_TRUE(scratch.source_set(String(source)));
    StringStream out;
    EXPECT_TRUE(scratch.document.compiled_write(out));
    return out.text;
  }
  void open_six() {
    ASSERT_TRUE(w.view.document_open(file("six.nqf", six_topics)));
    ASSERT_EQ(w.view.document.topics.count, 6);
  }

  NQFHelpWindow w;
  String folder_;
  MessageBoxRunner box_before_ = nullptr;
  SoundEventRecorder sound_before_ = nullptr;
  SoundEnabledFunction enabled_before_ = nullptr;
};

TEST_F(HelpTopicsTest, TopicShowRefusesWhatCannotBeShown) {
  EXPECT_FALSE(w.view.topic_show(1)) << "no document";
  open_six();
  struct Row {
    int32_t n;
    bool shown;
    int32_t current;  // shown topic afterwards
  } rows[] = {
      {-1, false, -1}, {0, false, -1}, {6, false, -1}, {99, false, -1},
      {1, true, 1},    {1, true, 1},   {4, true, 4},   {6, false, 4},
  };
  for (const Row& r : rows) {
    EXPECT_EQ(w.view.topic_show(r.n), r.shown) << r.n;
    EXPECT_EQ(w.view.current_topic, r.current) << r.n;
  }
  // Only real moves are recorded: 1 (to 4); refusals and the topic already
  // shown add nothing.
  ASSERT_EQ(w.view.history.count, 1);
  EXPECT_EQ(w.view.history.get(0)->topic, 1);
  // The shown topic's rendition is the view's, and the favourites box has
  // its title.
  EXPECT_EQ(w.view.rendition, &w.view.document.topic_get(4)->rendition);
  EXPECT_GT(w.view.rendition->count(), 0);
  EXPECT_EQ(text_of(w.view.fav_topic.text_get()), "Cells\\Moving");
  // The centred topic sits lower than a topic at the top.
  EXPECT_GT(w.view.topic_justify_y, 0);
  EXPECT_EQ(w.view.content_offset_y, w.view.topic_justify_y);
  ASSERT_TRUE(w.view.topic_show(2));
  EXPECT_EQ(w.view.topic_justify_y, 0);
  // A one-topic document shows its topic 0.
  ASSERT_TRUE(w.view.document_open(file("one.nqf", one_topic)));
  EXPECT_EQ(w.view.current_topic, -1);
  EXPECT_TRUE(w.view.topic_show(0));
  EXPECT_FALSE(w.view.can_previous());
  EXPECT_FALSE(w.view.can_next());
}

TEST_F(HelpTopicsTest, HistoryMovesKeepThePositionAndTheShownTopic) {
  open_six();
  w.view.start_topic_show(String());
  ASSERT_EQ(w.view.current_topic, 1);
  EXPECT_EQ(w.view.history.count, 0) << "the start is not recorded";
  enum Move { show, back, forward, next, previous };
  struct Row {
    Move move;
    int32_t topic;  // for show
    int32_t position;
    int32_t shown;
    int32_t entries;
  } rows[] = {
      {show, 2, 1, 2, 1},     {show, 3, 2, 3, 2},
      {back, 0, 1, 2, 3},     // the newest place goes in first
      {back, 0, 0, 1, 3},     {back, 0, 0, 1, 3},  // nothing before the first
      {forward, 0, 1, 2, 3},  {forward, 0, 2, 3, 3}, {forward, 0, 2, 3, 3},
      {back, 0, 1, 2, 3},     {show, 5, 2, 5, 2},  // a new move drops the entries ahead
      {back, 0, 1, 2, 3},     {next, 0, 2, 3, 2},  {previous, 0, 3, 2, 3},
  };
  int i = 0;
  for (const Row& r : rows) {
    switch (r.move) {
      case show: w.view.topic_show(r.topic); break;
      case back: w.view.on_command(nqhelp_command_back); break;
      case forward: w.view.on_command(nqhelp_command_forward); break;
      case next: w.view.on_command(nqhelp_command_next); break;
      case previous: w.view.on_command(nqhelp_command_previous); break;
    }
    EXPECT_EQ(w.view.history_position, r.position) << "row " << i;
    EXPECT_EQ(w.view.current_topic, r.shown) << "row " << i;
    EXPECT_EQ(w.view.history.count, r.entries) << "row " << i;
    EXPECT_EQ(on(w.view.back_button), w.view.history_position > 0) << "row " << i;
    EXPECT_EQ(on(w.view.forward_button), w.view.history_position < w.view.history.count - 1) << "row " << i;
    ++i;
  }
  w.view.history_clear();
  EXPECT_EQ(w.view.history.count, 0);
  EXPECT_EQ(w.view.history_position, 0);
}

TEST_F(HelpTopicsTest, SteppingStopsAtTheEndsAndTheTreeFollows) {
  open_six();
  w.view.start_topic_show(String());
  EXPECT_FALSE(w.view.can_previous()) << "topic 0 is not shown in a document of many";
  EXPECT_FALSE(on(w.view.previous_button));
  EXPECT_FALSE(w.view.topic_step(-1));
  EXPECT_EQ(w.view.current_topic, 1);
  EXPECT_TRUE(w.view.topic_step(1));
  EXPECT_TRUE(w.view.topic_step(1));
  ASSERT_EQ(w.view.current_topic, 3);
  ASSERT_NE(w.view.toc.current, nullptr);
  EXPECT_EQ(narrow(w.view.toc.current->name), "Editing");
  EXPECT_TRUE(w.view.topic_step(1));
  EXPECT_TRUE(w.view.topic_step(1));
  EXPECT_EQ(w.view.current_topic, 5);
  EXPECT_FALSE(w.view.can_next());
  EXPECT_FALSE(on(w.view.next_button));
  EXPECT_FALSE(w.view.topic_step(1));
  EXPECT_EQ(error_sounds, 0) << "stepping locates without sound";
  // Hidden history and stepping switch all four off.
  w.view.topic_show(3);
  w.view.features |= nqhelp_history_hidden;
  w.view.navigation_update();
  for (ButtonControl* b : {&w.view.back_button, &w.view.forward_button, &w.view.previous_button, &w.view.next_button})
    EXPECT_TRUE(b->flags & control_disabled);
}

TEST_F(HelpTopicsTest, OpeningKeepsTheShownDocumentWhenTheFileFails) {
  open_six();
  const String six = w.view.document_path_w;
  w.view.start_topic_show(String());
  // The same path in other letters: nothing happens.
  String upper = six;
  CharUpperBuffW(const_cast<wchar_t*>(upper.c_str_w()), DWORD(upper.length_w()));
  EXPECT_TRUE(w.view.document_open(upper));
  EXPECT_TRUE(boxes.empty());
  EXPECT_EQ(w.view.current_topic, 1);

  const String missing = path_join_w(folder_, wide("missing.nqf"));
  const String corrupt = file("corrupt.nqfc", "not a compiled document");
  struct Row {
    String path;
    const char* caption;
    std::string text_start;
    bool path_kept;
  } rows[] = {
      {missing, "Open Failed", "Error:  failed to open document \"" + narrow(missing) + "\".\r\n\r\n", true},
      // A damaged file changes nothing either: the shown document keeps its
      // path (its Back steps and its settings file stay its own).
      {corrupt, "File Error", "Error:  the file \"" + narrow(corrupt) + "\" is corrupt.", true},
  };
  for (const Row& r : rows) {
    boxes.clear();
    EXPECT_FALSE(w.view.document_open(r.path));
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].caption, r.caption);
    EXPECT_EQ(boxes[0].text.substr(0, r.text_start.size()), r.text_start);
    EXPECT_GT(boxes[0].text.size(), r.text_start.size() - 1);
    EXPECT_EQ(w.view.document_path_w.equals_w(six), r.path_kept);
    // The earlier document is still shown and usable.
    EXPECT_EQ(w.view.document.topics.count, 6);
    EXPECT_EQ(w.view.current_topic, 1);
    EXPECT_EQ(w.view.rendition, &w.view.document.topic_get(1)->rendition);
    EXPECT_TRUE(w.view.topic_show(2));
    w.view.topic_show(1);
  }
  // Without extension the source of that name opens, not the compiled file.
  file("plain.nqf", one_topic);
  file("plain.nqfc", text_of(compiled(six_topics)));
  boxes.clear();
  ASSERT_TRUE(w.view.document_open(path_join_w(folder_, wide("plain"))));
  EXPECT_EQ(narrow(path_name_part_w(w.view.document_path_w)), "plain.nqf");
  EXPECT_EQ(w.view.document.topics.count, 1);
  EXPECT_EQ(w.view.current_topic, -1);
  // A compiled document (any case of the extension).
  String upper_ext = path_join_w(folder_, wide("plain.NQFC"));
  ASSERT_TRUE(w.view.document_open(upper_ext));
  EXPECT_EQ(w.view.document.topics.count, 6);
  EXPECT_TRUE(w.view.topic_show(3));
  EXPECT_TRUE(boxes.empty());
  // A relative path lies in the program's folder; an 8-bit path opens too.
  wchar_t module[MAX_PATH] = {};
  GetModuleFileNameW(nullptr, module, MAX_PATH);
  String program_folder;
  program_folder.assign_w(module);
  program_folder = path_folder_part_w(program_folder);
  const String beside = path_join_w(program_folder, wide("qxt-relative.nqf"));
  String b(one_topic);
  ASSERT_EQ(file_save_w(beside, b), 0);
  ASSERT_TRUE(w.view.document_open(wide("qxt-relative")));
  EXPECT_TRUE(w.view.document_path_w.equals_w(beside));
  DeleteFileW(beside.c_str_w());
  ASSERT_TRUE(w.view.document_open_narrow(narrow(path_join_w(folder_, wide("six.nqf"))).c_str()));
  EXPECT_EQ(w.view.document.topics.count, 6);
  EXPECT_TRUE(boxes.empty());
}

// The open dialog: what it was given, and the file it answers.
std::wstring dialog_title, dialog_filter, dialog_extension, dialog_folder, dialog_answer;
BOOL WINAPI dialog_record(OPENFILENAMEW* d, bool) {
  dialog_title = d->lpstrTitle ? d->lpstrTitle : L"";
  dialog_filter.assign(d->lpstrFilter, 43);
  dialog_extension = d->lpstrDefExt ? d->lpstrDefExt : L"";
  dialog_folder = d->lpstrInitialDir ? d->lpstrInitialDir : L"";
  if (dialog_answer.empty()) return FALSE;
  lstrcpynW(d->lpstrFile, dialog_answer.c_str(), int(d->nMaxFile));
  return TRUE;
}

TEST_F(HelpTopicsTest, TheOpenCommandShowsTheChosenDocumentAtItsFirstTopic) {
  FileDialogRunner before = file_dialog_runner_set(dialog_record);
  open_six();
  w.view.start_topic_show(String());
  w.view.topic_show(3);
  w.view.favorites.entry_add(String("Cells"));
  w.view.search_results.entry_add(String("hit"));
  const String other = file("other.nqf", six_topics);
  dialog_answer.clear();
  EXPECT_FALSE(w.document_choose()) << "cancelled";
  EXPECT_EQ(w.view.current_topic, 3);
  EXPECT_EQ(w.view.favorites.count(), 1);
  dialog_answer = other.c_str_w();
  EXPECT_TRUE(w.on_command(nqhelp_command_open, 0));
  EXPECT_EQ(dialog_title, L"Open Document");
  EXPECT_EQ(dialog_filter, std::wstring(L"NQF Documents (*.nqf;*.nqfc)\0*.nqf;*.nqfc\0", 43));
  EXPECT_EQ(dialog_extension, L"nqfc");
  String folder = path_folder_part_w(other);
  String seen;
  seen.assign_w(dialog_folder.c_str());
  EXPECT_EQ(narrow(seen).rfind(narrow(folder), 0), 0u) << "starts in the open document's folder";
  EXPECT_TRUE(w.view.document_path_w.equals_w(other));
  EXPECT_EQ(w.view.current_topic, 1);
  EXPECT_EQ(w.view.favorites.count(), 0);
  EXPECT_EQ(w.view.search_results.count(), 0);
  // The place left is in the history: Back returns to it.
  ASSERT_EQ(w.view.history.count, 2);
  EXPECT_EQ(w.view.history.get(1)->topic, 3);
  w.view.history_back();
  EXPECT_TRUE(w.view.document_path_w.equals_w(path_join_w(folder_, wide("six.nqf"))));
  EXPECT_EQ(w.view.current_topic, 3);
  // A history entry whose document no longer opens ends the move.
  DeleteFileW(other.c_str_w());
  const int32_t position = w.view.history_position;
  boxes.clear();
  w.view.history_forward();
  EXPECT_EQ(w.view.history_position, position);
  EXPECT_EQ(w.view.current_topic, 3);
  EXPECT_EQ(boxes.size(), 1u);
  file_dialog_runner_set(before);
}

std::vector<std::string> option_texts(Menu& m) {
  std::vector<std::string> out;
  for (MenuOption& o : m.options) out.push_back(text_of(o.text));
  return out;
}

bool option_enabled(Deque<Menu>& menus, int command) {
  for (Menu& m : menus) {
    MenuOption* o = MenuOption::find_by_command(&m, command);
    if (o) return o->is_enabled();
  }
  ADD_FAILURE() << "no option " << command;
  return false;
}

TEST_F(HelpTopicsTest, TheMenuBarHoldsItsMenusInOrderWithTheirStates) {
  std::vector<std::string> titles;
  for (Menu& m : w.menus) titles.push_back(text_of(m.title));
  const std::vector<std::string> expected = {"&File",    "&Clipboard", "&History", "&Topic",
                                             "&Options", "&Interface", "&Window",  "&Help"};
  EXPECT_EQ(titles, expected);
  EXPECT_EQ(option_texts(*w.menus.get(0)), (std::vector<std::string>{"&Open\tCtrl+O", "&Print", "E&xit\tCtrl+F4"}));
  EXPECT_EQ(option_texts(*w.menus.get(1)),
            (std::vector<std::string>{"Copy\tCtrl+C", "Deselect", "Select all\tCtrl+A"}));
  EXPECT_EQ(option_texts(*w.menus.get(2)), (std::vector<std::string>{"&Back\tAlt+Left", "&Forward\tAlt+Right"}));
  EXPECT_EQ(option_texts(*w.menus.get(3)),
            (std::vector<std::string>{"Add to favorites", "&Locate in Table Of Contents\tCtrl+L",
                                      "Locate selection in &Index\tCtrl+I", "&Previous topic\tAlt+Up",
                                      "&Next topic\tAlt+Down", "&Speak\tAlt+Shift+S"}));
  std::vector<std::string> options = option_texts(*w.menus.get(4));
  ASSERT_EQ(options.size(), 2u);
  EXPECT_EQ(options[0], "Selection mode");
  EXPECT_NE(MenuOption::find_by_command(w.menus.get(7), 11378), nullptr);
  EXPECT_NE(MenuOption::find_by_command(w.menus.get(7), 11348), nullptr);
  // The font size submenu checks the view's size when the menu opens.
  Menu* options_menu = w.menus.get(4);
  w.view.font_step_set(1, false);
  w.menu_enable(options_menu);
  MenuOption* sizes = MenuOption::find_by_command(options_menu, command_font_size_menu);
  ASSERT_TRUE(sizes && sizes->submenu);
  MenuOption* checked = nullptr;
  for (MenuOption& o : sizes->submenu->options)
    if (o.is_checked()) checked = &o;
  ASSERT_NE(checked, nullptr);
  EXPECT_EQ(checked->command, command_font_normal + 1);
  w.view.font_step_set(0, false);
  // No document: nothing to print, copy or step.
  w.menu_enable(nullptr);
  for (int c : {11467, 11184, 11318, 11219, 11463, 11172, 11170, 11179, 11180}) EXPECT_FALSE(option_enabled(w.menus, c)) << c;
  open_six();
  w.view.start_topic_show(String());
  w.view.topic_show(2);
  w.menu_enable(nullptr);
  struct Row {
    int command;
    bool enabled;
  } rows[] = {{11467, true}, {11184, true}, {11318, false}, {11219, false}, {11463, false},
              {11172, true}, {11170, false}, {11179, true}, {11180, true}};
  for (const Row& r : rows) EXPECT_EQ(option_enabled(w.menus, r.command), r.enabled) << r.command;
  // A running print disables printing and select all.
  w.view.print_busy = true;
  w.menu_enable(nullptr);
  EXPECT_FALSE(option_enabled(w.menus, 11467));
  EXPECT_FALSE(option_enabled(w.menus, 11184));
  w.view.print_busy = false;
  // Opening disabled and history hidden leave their entries out.
  w.view.features |= nqhelp_opening_disabled | nqhelp_history_hidden;
  w.menu_bar_build();
  titles.clear();
  for (Menu& m : w.menus) titles.push_back(text_of(m.title));
  EXPECT_EQ(titles, (std::vector<std::string>{"&File", "&Clipboard", "&Options", "&Interface", "&Window", "&Help"}));
  EXPECT_EQ(w.menus.get(0)->command_index(11374), -1);
}

TEST_F(HelpTopicsTest, AMenuOfTheBarShowsTheStatesOfWhenItOpens) {
  // The bar was built before the document came: its menus take the
  // present states when they open.
  open_six();
  w.view.start_topic_show(String());
  w.view.topic_show(2);
  struct Row {
    int menu;
    int command;
    bool enabled;
  } rows[] = {{0, 11467, true}, {1, 11184, true}, {1, 11219, false}, {2, 11172, true}, {3, 11180, true}};
  for (const Row& r : rows) {
    MenuWindow mw;
    ASSERT_TRUE(mw.popup_at_point(&w, w.menus.get(r.menu), 0, 10, 10)) << r.command;
    MenuOption* o = MenuOption::find_by_command(w.menus.get(r.menu), r.command);
    ASSERT_NE(o, nullptr) << r.command;
    EXPECT_EQ(o->is_enabled(), r.enabled) << r.command;
    mw.close();
    pump();
  }
}

TEST_F(HelpTopicsTest, F1ShowsTheTopicOnUsingTheViewer) {
  // F1 on the window and F1 on the view (a control with the focus): the
  // document's "help viewer" topic, a place Back returns from; a document
  // without one sounds the error and stays where it is.
  const char* with_topic =
      "pre"
      "\\topic \\toc\"Introduction\" \\index\"start\" Intro text"
      "\\topic \\toc\"Cells\" \\index\"cells\" Cells"
      "\\topic \\toc\"Using the viewer\" \\index\"help viewer\" Viewer text";
  struct Row {
    const char* name;
    const char* source;
    bool on_view;
    int32_t shown;
    int sounds;
  } rows[] = {
      {"window, with the topic", with_topic, false, 3, 0},
      {"view, with the topic", with_topic, true, 3, 0},
      {"window, without", six_topics, false, 1, 1},
  };
  int n = 0;
  for (const Row& r : rows) {
    const std::string name = "f1_" + std::to_string(n++) + ".nqf";
    ASSERT_TRUE(w.view.document_open(file(name.c_str(), r.source))) << r.name;
    w.view.current_topic = -1;
    w.view.start_topic_show(String());
    ASSERT_EQ(w.view.current_topic, 1) << r.name;
    if (r.on_view) w.control_focus(&w.view);
    error_sounds = 0;
    EXPECT_TRUE(w.key_dispatch(key_f1, 0)) << r.name;
    pump();
    EXPECT_EQ(w.view.current_topic, r.shown) << r.name;
    EXPECT_EQ(error_sounds, r.sounds) << r.name;
    if (r.shown != 1) {
      EXPECT_TRUE(w.view.can_back()) << r.name;
    }
  }
}

TEST_F(HelpTopicsTest, TheContextMenuFollowsTheFeaturesAndTheSelection) {
  open_six();
  w.view.start_topic_show(String());
  w.view.topic_show(2);
  struct Row {
    uint32_t features;
    bool select;
    std::vector<std::string> texts;
  } rows[] = {
      {0, false,
       {"&Back\tCtrl+B", "&Forward\tCtrl+F", "&Previous topic\tCtrl+P", "&Next topic\tCtrl+N", "",
        "&Locate in Table Of Contents\tCtrl+L", "", "Print", "Speak\tAlt+Shift+S", ""}},
      {0, true,
       {"&Back\tCtrl+B", "&Forward\tCtrl+F", "&Previous topic\tCtrl+P", "&Next topic\tCtrl+N", "",
        "&Locate in Table Of Contents\tCtrl+L", "Locate selection in Index\tCtrl+I", "", "Print",
        "Speak\tAlt+Shift+S", ""}},
      {nqhelp_history_hidden | nqhelp_contents_hidden | nqhelp_printing_disabled, true,
       {"", "Speak\tAlt+Shift+S", ""}},
  };
  for (const Row& r : rows) {
    w.view.features = r.features;
    if (r.select) {
      w.view.select_all();
    } else {
      w.view.deselect();
    }
    Menu m;
    w.view.context_menu_build(m);
    EXPECT_EQ(option_texts(m), r.texts);
  }
  // Back and Previous follow the button states.
  w.view.features = 0;
  Menu m;
  w.view.context_menu_build(m);
  EXPECT_TRUE(m.options.get(0)->is_enabled());
  EXPECT_FALSE(m.options.get(1)->is_enabled());
  EXPECT_TRUE(m.options.get(2)->is_enabled());
  // The full menu ends with the viewer's own entries.
  Menu full;
  ASSERT_TRUE(w.view.Control::context_menu_build(full, 1, Point(0, 0)));
  EXPECT_NE(MenuOption::find_by_command(&full, nqhelp_command_speak), nullptr);
  EXPECT_NE(MenuOption::find_by_command(&full, 11184), nullptr);
}

TEST_F(HelpTopicsTest, LocateCommandsFindOrSound) {
  open_six();
  w.view.start_topic_show(String());
  struct Row {
    int32_t topic;
    int command;
    bool select;
    int sounds;
    int folder;          // drawer folder afterwards
    const char* picked;  // tree branch or index entry
  } rows[] = {
      {3, nqhelp_command_locate_contents, false, 0, 0, "Editing"},
      {5, nqhelp_command_locate_contents, false, 1, -1, nullptr},  // no contents title
      {2, nqhelp_command_locate_index, true, 0, 1, "cells"},
      {1, nqhelp_command_locate_index, true, 1, -1, nullptr},  // "Intro text" starts no entry
  };
  for (const Row& r : rows) {
    w.view.drawer.current_folder_set(2, 0);
    error_sounds = 0;
    w.view.topic_show(r.topic);
    if (r.select) w.view.select_all();
    w.view.on_command(r.command);
    EXPECT_EQ(error_sounds, r.sounds) << r.topic;
    if (r.folder >= 0) {
      EXPECT_EQ(w.view.drawer.current_folder(), r.folder) << r.topic;
    }
    if (!r.picked) continue;
    if (r.command == nqhelp_command_locate_contents) {
      ASSERT_NE(w.view.toc.current, nullptr);
      EXPECT_EQ(narrow(w.view.toc.current->name), r.picked);
    } else {
      ASSERT_TRUE(w.view.index_list.has_current());
      EXPECT_EQ(text_of(w.view.index_list.entry_text(w.view.index_list.selection_index_get())), r.picked);
    }
  }
  // Typing in the index box picks the first entry starting with the text.
  w.view.index_search.text_set("EDI");
  w.view.on_command(nqhelp_command_index_typed);
  EXPECT_EQ(text_of(w.view.index_list.entry_text(w.view.index_list.selection_index_get())), "editing cells");
}

TEST_F(HelpTopicsTest, CloseRelayoutAndDebugLines) {
  open_six();
  w.view.start_topic_show(String());
  w.view.topic_show(4);
  String info;
  w.view.debug_info_append(info);
  const std::string lines = text_of(info);
  EXPECT_NE(lines.find("Viewport width: " + std::to_string(w.view.document.available_width) + "\r\n"),
            std::string::npos);
  EXPECT_NE(lines.find("Topic justify_y: " + std::to_string(w.view.topic_justify_y) + "\r\n"), std::string::npos);
  EXPECT_NE(lines.find("Topic height(du/lu): "), std::string::npos);
  EXPECT_NE(lines.find("Topic origin: "), std::string::npos);
  // Relayout drops the other renditions and lays the shown topic out again.
  w.view.topic_show(2);
  EXPECT_GT(w.view.document.topic_get(4)->rendition.count(), 0) << "kept until a relayout";
  w.view.relayout();
  EXPECT_EQ(w.view.document.topic_get(4)->rendition.count(), 0);
  EXPECT_EQ(w.view.current_topic, 2);
  EXPECT_GT(w.view.document.topic_get(2)->rendition.count(), 0);
  // A narrower view lays the shown topic out again for its width.
  w.view.topic_show(3);
  const int32_t wide_width = w.view.document.available_width;
  Rect narrower = w.view.rect;
  narrower.right = narrower.left + (narrower.right - narrower.left) / 2;
  w.view.rect_set(narrower);
  EXPECT_LT(w.view.document.available_width, wide_width);
  EXPECT_EQ(w.view.current_topic, 3);
  EXPECT_EQ(w.view.document.topic_get(2)->rendition.count(), 0);
  EXPECT_GT(w.view.document.topic_get(3)->rendition.count(), 0);
  w.layout();
  // Window points and topic rectangles go both ways.
  Rect v = w.view.view_rect();
  Point p = w.view.topic_point(v.left + 30, v.top + 40);
  Rect back = w.view.topic_rect_to_window(Rect(p.x, p.y, p.x, p.y));
  EXPECT_NEAR(back.left, v.left + 30, 1);
  EXPECT_NEAR(back.top, v.top + 40, 1);
  EXPECT_DOUBLE_EQ(w.view.line_step(), control_font_size() * w.view.font_scale * w.view.zoom * 0.1);
  // An arrow key scrolls a tall topic by that step (one line of the control
  // font, 20 layout units a point).
  w.view.topic_shown()->rendition.content_height = 100000;
  w.view.scrollbar_update();
  w.view.scroll_y_set(0);
  ASSERT_TRUE(w.view.key_down(key_arrow_down, 0));
  EXPECT_EQ(w.view.scroll_y(), int(std::lround(w.view.line_step() * 200)));
  // Closing leaves no document.
  w.view.drawer.current_folder_set(1, 0);
  w.view.document_close();
  EXPECT_EQ(w.view.document.topics.count, 0);
  EXPECT_TRUE(w.view.document.empty);
  EXPECT_EQ(w.view.document_path_w.length, 0);
  EXPECT_EQ(w.view.index_list.count(), 0);
  EXPECT_EQ(w.view.current_topic, -1);
  EXPECT_EQ(w.view.rendition, nullptr);
  EXPECT_EQ(w.view.drawer.current_folder(), 0);
  EXPECT_FALSE(w.view.topic_show(1));
  String none;
  w.view.debug_info_append(none);
  EXPECT_EQ(text_of(none).find("Topic justify_y"), std::string::npos);
}

}  // namespace help_topics_test

namespace help_topics_test {

TEST_F(HelpTopicsTest, TheWindowPassesTheViewsCommandsOn) {
  open_six();
  // A keyword that is not followed leaves the start at the first topic.
  w.view.start_topic_show(String("no such keyword"));
  ASSERT_EQ(w.view.current_topic, 1);
  struct Row {
    int command;
    int32_t shown;
    int32_t position;
  } rows[] = {
      {nqhelp_command_next, 2, 1},     {nqhelp_command_next, 3, 2},    {nqhelp_command_previous, 2, 3},
      {nqhelp_command_back, 3, 2},     {nqhelp_command_back, 2, 1},    {nqhelp_command_forward, 3, 2},
      {nqhelp_command_locate_contents, 3, 2},
  };
  for (const Row& r : rows) {
    EXPECT_TRUE(w.on_command(r.command, 0)) << r.command;
    EXPECT_EQ(w.view.current_topic, r.shown) << r.command;
    EXPECT_EQ(w.view.history_position, r.position) << r.command;
  }
  EXPECT_EQ(error_sounds, 0);
  // Space pages a tall topic forward.
  w.view.topic_shown()->rendition.content_height = 100000;
  w.view.scrollbar_update();
  w.view.scroll_y_set(0);
  EXPECT_TRUE(w.on_command(nqhelp_command_page, 0));
  EXPECT_GT(w.view.scroll_y(), 0);
  // Select all and copy reach the rendition view.
  EXPECT_TRUE(w.on_command(nqf_command_select_all, 0));
  EXPECT_TRUE(w.view.has_selection);
  EXPECT_TRUE(w.on_command(nqf_command_deselect, 0));
  EXPECT_FALSE(w.view.has_selection);
}

}  // namespace help_topics_test
