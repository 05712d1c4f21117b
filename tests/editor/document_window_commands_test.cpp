// The document window's commands, keys, menus, settings and bar.
#include <map>

#include "tests/editor/document_window_fixture.h"

#include "qx/core/var.h"
#include "qx/system/settings_store.h"
#include "qx/window/menu.h"
#include "qx/window/recent_files.h"

namespace {

// A settings store of named values.
class MapStore : public SettingsStore {
 public:
  // One call serves both directions: with writing set it stores the value, otherwise it fills it
  // in. Reading an unknown name returns false and leaves value untouched, so the caller keeps what
  // it had.
  bool exchange(const char* name, Var& value) override {
    if (writing) {
      values[name] = value;
      return true;
    }
    auto it = values.find(name);
    if (it == values.end()) return false;
    value = it->second;
    return true;
  }
  bool has(const char* name) const { return values.count(name) != 0; }
  std::map<std::string, Var> values;
};

// Puts the history notice into the same list as the other recorded calls, so its place among them
// can be checked.
class HistoryWindow : public RecordingDocumentWindow {
 public:
  void history_changed() override { calls.push_back(L"history changed"); }
};

// The commands posted to the window and still waiting.
std::vector<int> posted_commands(HWND hwnd) {
  // PM_REMOVE takes the commands out of the queue without running them. A second call therefore
  // returns only commands posted since the first, which also makes this a way to empty the queue.
  std::vector<int> out;
  MSG msg;
  while (PeekMessageW(&msg, hwnd, WM_COMMAND, WM_COMMAND, PM_REMOVE)) out.push_back(LOWORD(msg.wParam));
  return out;
}

bool contains(const std::vector<int>& list, int value) {
  return std::find(list.begin(), list.end(), value) != list.end();
}

}  // namespace

TEST_F(DocumentWindowTest, SettingsWrittenWithABarLeaveAutoOpenAndPositionOut) {
  ASSERT_EQ(open(L"a.csv"), 0);
  MapStore store;
  store.writing = true;
  window.exchange_settings(store, exchange_skip_position);
  for (const char* name : {"LastDocument", "LastDirectory", "RecordHistory", "DetectChanges", "FullPath",
                           "LockFile", "FileHistoryCount", "FileHistory0"})
    EXPECT_TRUE(store.has(name)) << name;
  // The fixture's window has a document bar and its auto_open_block is untouched here, so AutoOpen
  // is left out. WindowPos is left out by the flag passed.
  EXPECT_FALSE(store.has("AutoOpen"));
  EXPECT_FALSE(store.has("WindowPos"));
  // The same store is used again. AutoOpen was shown to be absent, so finding it now proves that
  // the second exchange wrote it.
  window.auto_open_block = auto_open_allowed;
  window.exchange_settings(store, 0);
  EXPECT_TRUE(store.has("AutoOpen"));
}

TEST_F(DocumentWindowTest, SettingsReadBack) {
  MapStore store;
  store.writing = true;
  window.last_document = path_text(L"C:\\d\\a.csv");
  window.FullPath = false;
  window.AutoOpen = true;
  window.auto_open_block = auto_open_allowed;
  window.exchange_settings(store, exchange_skip_position);
  // This window object is never created and has no document bar. It shares nothing with the first
  // window but the store, so matching values must have come through it.
  HistoryWindow other;
  other.offer_full_path = true;
  // From here the same store hands its values out instead of taking them in.
  store.writing = false;
  other.exchange_settings(store, exchange_skip_position);
  EXPECT_EQ(path_wide(other.last_document), L"C:\\d\\a.csv");
  EXPECT_FALSE(other.FullPath);
  EXPECT_TRUE(other.AutoOpen);
  // An empty history read: the window is told.
  ASSERT_FALSE(other.calls.empty());
  EXPECT_EQ(other.calls.back(), L"history changed");
}

TEST_F(DocumentWindowTest, CreateCommandsBindsKeysAndPostsAutoOpen) {
  window.AutoOpen = true;
  window.create_commands();
  EXPECT_EQ(window.accelerator_find('O', input_ctrl), command_document_open);
  EXPECT_EQ(window.accelerator_find('S', input_ctrl), command_document_save);
  EXPECT_EQ(window.accelerator_find(key_code_base + 0x15, input_ctrl | input_alt), command_previous_in_folder);
  EXPECT_EQ(window.accelerator_find(key_code_base + 0x16, input_ctrl | input_alt), command_next_in_folder);
  // create_commands only posts the reopening, so the command is still waiting in the queue. It is
  // posted although auto_open_block still has its value from SetUp; the block counts when the
  // command runs, as the next test shows.
  EXPECT_TRUE(contains(posted_commands(window.hwnd), command_reopen_last));
  EXPECT_EQ(caption(), L"Tabrelle");
}

TEST_F(DocumentWindowTest, AutoOpenReopensOnlyWithoutABar) {
  make(L"a.csv");
  window.last_document = path_text(file(L"a.csv"));
  window.AutoOpen = true;
  // The command is run directly, without the queue. The first run must stop before document_open,
  // which would have left an "open" line in calls.
  window.on_command(command_reopen_last, 0);
  EXPECT_TRUE(window.calls.empty());
  window.auto_open_block = auto_open_allowed;
  window.on_command(command_reopen_last, 0);
  ASSERT_FALSE(window.calls.empty());
  // The number at the end is the flags argument: reopening passes 1, while a history command
  // passes 0.
  EXPECT_EQ(window.calls[0], L"open " + file(L"a.csv") + L" 1");
}

TEST_F(DocumentWindowTest, HistoryCommandsOpenTheirPath) {
  make(L"a.csv");
  make(L"b.csv");
  window.recent_files.add(path_text(file(L"a.csv")));
  window.recent_files.add(path_text(file(L"b.csv")));
  // The offset from recent_file_command_first selects the entry. Of the two paths added, offset 1
  // gives b.csv, the one added second.
  window.on_command(recent_file_command_first + 1, 0);
  ASSERT_FALSE(window.calls.empty());
  EXPECT_EQ(window.calls[0], L"open " + file(L"b.csv") + L" 0");
}

TEST_F(DocumentWindowTest, MenuOffersSaveAndCloseOnlyWithDocuments) {
  Menu menu;
  for (int command : {command_document_save, command_save_as, command_document_close, command_document_new})
    menu.item_add("x", command);
  // Opening the menu sets the state of its items from the documents at that moment. The same menu
  // is passed again below, so an item disabled here must also be enabled again.
  window.on_menu_open2(nullptr, &menu);
  EXPECT_FALSE(MenuOption::find_by_command(&menu, command_document_save)->is_enabled());
  EXPECT_FALSE(MenuOption::find_by_command(&menu, command_save_as)->is_enabled());
  EXPECT_FALSE(MenuOption::find_by_command(&menu, command_document_close)->is_enabled());
  EXPECT_TRUE(MenuOption::find_by_command(&menu, command_document_new)->is_enabled());
  ASSERT_EQ(open(L"a.csv"), 0);
  window.on_menu_open2(nullptr, &menu);
  EXPECT_TRUE(MenuOption::find_by_command(&menu, command_document_save)->is_enabled());
}

TEST_F(DocumentWindowTest, CloseCommandsClearLastDocument) {
  // The document is unmodified and no answer is queued, so a question from either command would
  // fail the test. Each round opens the file afresh, which sets last_document again.
  for (int command : {command_document_close, command_document_close_silent}) {
    ASSERT_EQ(open(L"a.csv"), 0);
    EXPECT_FALSE(window.last_document.is_empty());
    window.on_command(command, 0);
    EXPECT_EQ(window.document_count(), 0);
    EXPECT_TRUE(window.last_document.is_empty());
  }
}

TEST_F(DocumentWindowTest, StoringTheTimeAgainTakesTheFilesTime) {
  ASSERT_EQ(open(L"a.csv"), 0);
  // Any value unlike the file's real time will do: equality afterwards then shows that the command
  // read the time from the file.
  window.current_instance()->file_time = 5;
  window.on_command(command_file_time_store, 0);
  EXPECT_EQ(window.current_instance()->file_time, document_file_time(path_text(file(L"a.csv"))));
}

TEST_F(DocumentWindowTest, BarRefusesAFolderChangeWhileACommandRuns) {
  ASSERT_EQ(open(L"a.csv"), 0);
  ASSERT_EQ(open(L"b.csv"), 0);
  // The tabs get their rectangles from the layout, so the bar is arranged before a tab's middle is
  // computed and clicked.
  window.arrange_bar();
  ASSERT_TRUE(window.document_bar->layout_valid);
  Rect tab = window.document_bar->folder_at(0)->tab_rect;
  Point middle((tab.left + tab.right) / 2, (tab.top + tab.bottom) / 2);
  ASSERT_EQ(window.document_bar->tab_hit(middle), 0);
  // A running command makes the bar refuse the click. The window's index and the bar's folder are
  // both checked, since a refusal must leave the two in step at b.csv, index 1.
  window.running_command = command_document_save;
  window.document_bar->mouse_left_click(middle.x, middle.y, 0);
  EXPECT_EQ(window.current_index(), 1);
  EXPECT_EQ(window.document_bar->current_folder(), 1);
  window.running_command = command_not_running;
  // Opening the files has already recorded calls. Clearing them ties the "table event" checked
  // below to this click.
  window.calls.clear();
  window.document_bar->mouse_left_click(middle.x, middle.y, 0);
  EXPECT_EQ(window.current_index(), 0);
  EXPECT_EQ(caption(), L"Tabrelle - " + file(L"a.csv"));
  ASSERT_FALSE(window.calls.empty());
  EXPECT_EQ(window.calls.back(), L"table event");
  // The keys of the bar switch the same way: End opens the last folder.
  window.document_bar->key_down(key_end, 0);
  EXPECT_EQ(window.current_index(), 1);
  EXPECT_EQ(caption(), L"Tabrelle - " + file(L"b.csv"));
}

TEST_F(DocumentWindowTest, SelectingADocumentIsNeverRefused) {
  ASSERT_EQ(open(L"a.csv"), 0);
  ASSERT_EQ(open(L"b.csv"), 0);
  window.running_command = command_document_save;
  // select goes straight to the window, not through a click on the bar, so the running command
  // that blocks the bar does not hold it back.
  window.select(0);
  window.running_command = command_not_running;
  EXPECT_EQ(window.current_index(), 0);
  EXPECT_EQ(caption(), L"Tabrelle - " + file(L"a.csv"));
}

TEST_F(DocumentWindowTest, BarCloseIconRunsClose) {
  ASSERT_EQ(open(L"a.csv"), 0);
  window.arrange_bar();
  BarDrawerIcon* icon = window.document_bar_close_icon();
  ASSERT_NE(icon, nullptr);
  EXPECT_EQ(icon->command_plain, command_document_close);
  // A wide balloon text: the framework's mark, then the text and its U+FEFF.
  EXPECT_EQ(wide_string(icon->balloon_text), std::wstring(1, wchar_t(0xFEFF)) + L"Close the current file." + wchar_t(0xFEFF));
  // Empties the queue, so that a close command found after the click can only come from the click.
  posted_commands(window.hwnd);
  Rect r = icon->rect;
  ASSERT_FALSE(r.is_empty());
  EXPECT_LT(window.document_bar->folder_at(0)->tab_rect.right, r.left) << "the tabs end left of the icon";
  EXPECT_FALSE(icon->is_hidden());
  // The click posts the command and does not close the document itself, which is why the queue is
  // checked and not the document count.
  icon->mouse_left_click((r.left + r.right) / 2, (r.top + r.bottom) / 2, 0);
  EXPECT_TRUE(contains(posted_commands(window.hwnd), command_document_close));
}

TEST_F(DocumentWindowTest, CancelledCloseVetoesTheEndOfSession) {
  ASSERT_EQ(open(L"a.csv"), 0);
  window.modified_set(true);
  // The third button cancels the close: true is returned as the veto and the document stays. With
  // the second button the close goes through, so the session may end.
  box_answers = {box_button_third};
  EXPECT_TRUE(window.on_query_end_session()) << "vetoed";
  EXPECT_EQ(window.document_count(), 1);
  box_answers = {box_button_second};
  EXPECT_FALSE(window.on_query_end_session());
  EXPECT_EQ(window.document_count(), 0);
}

TEST_F(DocumentWindowTest, NoChangeQuestionWhileTheWindowIsDisabledByAModalWindow) {
  ASSERT_EQ(open(L"a.csv"), 0);
  // 50000000 ticks of 100 ns are 5 s, a clear difference from the time stored when the file was
  // opened.
  shift_time(L"a.csv", 50000000);
  EnableWindow(window.hwnd, FALSE);
  // No answer is queued yet, so a question here would fail the test. The skipped check must also
  // leave the change unnoticed, because the check after enabling still has to find it and ask
  // once.
  window.check_external_changes();
  EnableWindow(window.hwnd, TRUE);
  EXPECT_TRUE(boxes.empty());
  box_answers = {box_button_second};
  window.check_external_changes();
  EXPECT_EQ(boxes.size(), 1u);
}
