// The help viewer's per-document settings file: where it lies (a table of
// document paths), a round trip through a closed and recreated window, a
// damaged file, the text size and favourites kept across documents; and
// the viewer's whole run (its start on a broken source, its keyword test
// with a missing file).
#include <gtest/gtest.h>

#include <windows.h>
#include <shlobj.h>

#include <string>
#include <vector>

#include "qx/controls/control_flags.h"
#include "qx/help/nqf_help_window.h"
#include "qx/system/ini_profile.h"
#include "qx/system/path_text.h"
#include "qx/system/shell_dialogs.h"
#include "qx/system/shell_folders.h"
#include "qx/system/vendor_info.h"
#include "tests/forms/form_fixture.h"
#include "tests/support/scratch_folder.h"

namespace {

std::wstring settings_app_data;

BOOL WINAPI settings_special_folder(HWND owner, LPWSTR out, int csidl, BOOL create) {
  if (csidl == CSIDL_APPDATA) {
    wcscpy(out, settings_app_data.c_str());
    return TRUE;
  }
  return shell_folder_source_system().special_folder_path(owner, out, csidl, create);
}

std::wstring wide_of(const String& w) { return std::wstring(w.c_str_w(), size_t(w.length_w())); }
std::string std_text_of(const String& s) { return std::string(s.data ? s.data : "", size_t(s.length)); }

String utf16(const std::wstring& text) {
  String s;
  s.assign_w(text.c_str());
  return s;
}

// The application data folder of the user lies in a scratch folder; the
// product is "Maker" with catalogue number 4711.
class HelpSettingsTest : public FormTest {
 protected:
  void SetUp() override {
    FormTest::SetUp();
    kept_vendor = vendor_info;
    vendor_info.maker_name_w = L"Maker";
    vendor_info.catalogue_number = 4711;
    vendor_info.portable = false;
    settings_app_data = app_data.path();
    folders = shell_folder_source_system();
    folders.special_folder_path = settings_special_folder;
    kept_folders = shell_folder_source_set(&folders);
  }
  void TearDown() override {
    shell_folder_source_set(kept_folders);
    vendor_info = kept_vendor;
    FormTest::TearDown();
  }
  std::wstring data_folder() const { return app_data.path() + L"\\Maker\\4711"; }
  // The settings file's text, after the system's profile cache is flushed.
  static std::string file_text(const String& path_w) {
    ini_flush_cache(path_w);
    return ScratchFolder::read(wide_of(path_w));
  }

  ScratchFolder app_data;
  ShellFolderSource folders;
  const ShellFolderSource* kept_folders = nullptr;
  VendorInfo kept_vendor{};
};

TEST_F(HelpSettingsTest, TheSettingsFileIsNamedAfterTheDocument) {
  struct Row {
    const wchar_t* document;
    bool portable;
    bool made;
    const wchar_t* file;  // in the folder; null: the path before is kept
  } rows[] = {
      {L"C:\\docs\\manual.nqfc", false, true, L"manual.nqfd"},
      {L"D:\\elsewhere\\manual.nqf", false, true, L"manual.nqfd"},
      {L"C:\\docs\\guide.v2.nqfc", false, true, L"guide.v2.nqfd"},
      {L"C:\\docs\\console.nqfc", false, true, L"console.nqfd"},
      {L"C:\\docs\\manual.nqfc", true, true, L"manual.nqfd"},
      {L"C:\\docs\\", false, false, nullptr},
      {L"C:\\docs\\manual .nqfc", false, false, nullptr},
      {L"C:\\docs\\con.nqfc", false, false, nullptr},
      {L"C:\\docs\\NUL.nqf", false, false, nullptr},
      {L"C:\\docs\\com1.nqfc", false, false, nullptr},
      {L"C:\\docs\\Lpt9.x.nqfc", false, false, nullptr},
      {L"C:\\docs\\aux .x.nqfc", false, false, nullptr},
  };
  NQFHelpView v;
  for (const Row& r : rows) {
    vendor_info.portable = r.portable;
    v.settings_path_w = utf16(L"before");
    EXPECT_EQ(v.settings_path_set(utf16(r.document)), r.made) << wide_of(utf16(r.document)).size();
    std::wstring folder = r.portable ? wide_of(program_folder_w()) : data_folder();
    std::wstring expected = r.file ? folder + L"\\" + r.file : L"before";
    EXPECT_EQ(wide_of(v.settings_path_w), expected);
  }
  EXPECT_EQ(GetFileAttributesW(data_folder().c_str()) & FILE_ATTRIBUTE_DIRECTORY, DWORD(FILE_ATTRIBUTE_DIRECTORY));
  // A data folder that cannot be made (a file stands in its way).
  vendor_info.portable = false;
  HANDLE blocker = CreateFileW(app_data.file(L"Blocked").c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
  CloseHandle(blocker);
  vendor_info.maker_name_w = L"Blocked";
  v.settings_path_w = utf16(L"before");
  EXPECT_FALSE(v.settings_path_set(utf16(L"C:\\docs\\manual.nqfc")));
  EXPECT_EQ(wide_of(v.settings_path_w), L"before");
}

TEST_F(HelpSettingsTest, WithoutAWindowOrAPathNothingIsExchanged) {
  NQFHelpView v;
  ASSERT_TRUE(v.settings_path_set(utf16(L"C:\\docs\\lonely.nqfc")));
  EXPECT_FALSE(v.settings_exchange(false));
  EXPECT_EQ(GetFileAttributesW(wide_of(v.settings_path_w).c_str()), INVALID_FILE_ATTRIBUTES);
  NQFHelpWindow w;
  ASSERT_TRUE(w.open());
  w.view.settings_path_w = utf16(L" \t\r\n");
  EXPECT_TRUE(w.settings_exchange(false));
  EXPECT_TRUE(w.view.settings_exchange(true));
  close(w);
}

TEST_F(HelpSettingsTest, SettingsComeBackInARecreatedWindow) {
  String path;
  {
    NQFHelpWindow w;
    ASSERT_TRUE(w.open());
    ASSERT_TRUE(w.view.settings_path_set(utf16(L"C:\\docs\\manual.nqfc")));
    path = w.view.settings_path_w;
    SetWindowPos(w.hwnd, nullptr, 40, 50, 700, 500, SWP_NOZORDER | SWP_NOACTIVATE);
    w.view.selection_mode = nqf_select_rectangle;
    w.view.font_step_set(2, true);
    w.view.highlight_box.value_set(Var(false));
    w.view.fav_topic.text_set("Editing cells");
    w.view.favorite_add();
    w.view.search.text_set("cells and rows");
    ASSERT_TRUE(w.settings_exchange(false));
    close(w);
    pump();
  }
  std::string text = file_text(path);
  for (const char* part : {"[Window]", "WindowPosition=", "[General]", "SelectionMode=2", "Doc_FS=2",
                           "SearchHilited=", "[Controls]", "SearchList=", "Favorites="})
    EXPECT_NE(text.find(part), std::string::npos) << part << "\n" << text;
  NQFHelpWindow w;
  ASSERT_TRUE(w.open());
  // A new document starts with highlighting on and the view's defaults.
  EXPECT_TRUE(w.view.highlight_box.is_checked());
  w.view.settings_path_w = path;
  ASSERT_TRUE(w.settings_exchange(true));
  RECT r{};
  GetWindowRect(w.hwnd, &r);
  EXPECT_EQ(r.left, 40);
  EXPECT_EQ(r.top, 50);
  EXPECT_EQ(r.right - r.left, 700);
  EXPECT_EQ(w.view.selection_mode, nqf_select_rectangle);
  EXPECT_EQ(w.view.font_step, 2);
  EXPECT_FALSE(w.view.highlight_box.is_checked());
  ASSERT_EQ(w.view.favorites.count(), 1);
  EXPECT_EQ(std_text_of(w.view.favorites.entry_text(0)), "Editing cells");
  ASSERT_EQ(w.view.search.list.count(), 1);
  EXPECT_EQ(std_text_of(w.view.search.list.entry_text(0)), "cells and rows");
  close(w);
}

TEST_F(HelpSettingsTest, ValuesOfADamagedFileAreKeptInBounds) {
  NQFHelpWindow w;
  ASSERT_TRUE(w.open());
  ASSERT_TRUE(w.view.settings_path_set(utf16(L"C:\\docs\\damaged.nqfc")));
  std::string damaged =
      "garbage line\r\n[General]\r\nSelectionMode=7\r\nDoc_FS=99\r\nSearchHilited=\r\n[Window]\r\n"
      "WindowPosition=not a position\r\n[Controls]\r\nSearchList=\\\r\n";
  ScratchFolder::write(wide_of(w.view.settings_path_w), damaged);
  ini_flush_cache(w.view.settings_path_w);
  w.view.selection_mode = nqf_select_block;
  ASSERT_TRUE(w.settings_exchange(true));
  EXPECT_EQ(w.view.selection_mode, nqf_select_block);
  EXPECT_EQ(w.view.font_step, 3);
  std::string below = "[General]\r\nSelectionMode=-1\r\nDoc_FS=-40\r\n";
  ScratchFolder::write(wide_of(w.view.settings_path_w), below);
  ini_flush_cache(w.view.settings_path_w);
  ASSERT_TRUE(w.view.settings_exchange(true));
  EXPECT_EQ(w.view.selection_mode, nqf_select_block);
  EXPECT_EQ(w.view.font_step, -2);
  close(w);
}

// The open dialog answers this file.
std::wstring settings_dialog_answer;
BOOL WINAPI settings_dialog(OPENFILENAMEW* d, bool) {
  lstrcpynW(d->lpstrFile, settings_dialog_answer.c_str(), int(d->nMaxFile));
  return TRUE;
}

// Another document opened in the window: the window's settings are saved
// for the one left, then only the view's are read for the new one.
TEST_F(HelpSettingsTest, AnotherDocumentSavesTheOldOnesAndReadsOnlyTheNewViewSettings) {
  ScratchFolder docs;
  const char* source = "\\topic \\toc\"One\" one\\topic \\toc\"Two\" two";
  ScratchFolder::write(docs.file(L"first.nqf"), source);
  ScratchFolder::write(docs.file(L"second.nqf"), source);
  const std::wstring second_settings = data_folder() + L"\\second.nqfd";
  NQFHelpWindow w;
  ASSERT_TRUE(w.open());
  // The second document's file, as a window at another place left it.
  ASSERT_TRUE(w.view.settings_path_set(utf16(docs.file(L"second.nqf"))));
  SetWindowPos(w.hwnd, nullptr, 300, 200, 600, 500, SWP_NOZORDER | SWP_NOACTIVATE);
  w.view.selection_mode = nqf_select_block;
  w.view.font_step_set(1, true);
  ASSERT_TRUE(w.settings_exchange(false));
  const std::string second_text = file_text(utf16(second_settings));
  ASSERT_NE(second_text.find("SelectionMode=1"), std::string::npos) << second_text;
  w.view.settings_path_w.clear();
  w.view.selection_mode = nqf_select_character;
  w.view.font_step_set(0, true);

  ASSERT_TRUE(w.view.document_open(utf16(docs.file(L"first.nqf"))));
  EXPECT_EQ(wide_of(w.view.settings_path_w), data_folder() + L"\\first.nqfd");
  SetWindowPos(w.hwnd, nullptr, 30, 35, 640, 480, SWP_NOZORDER | SWP_NOACTIVATE);
  w.view.selection_mode = nqf_select_rectangle;
  settings_dialog_answer = docs.file(L"second.nqf");
  FileDialogRunner kept = file_dialog_runner_set(settings_dialog);
  EXPECT_TRUE(w.on_command(nqhelp_command_open, 0));
  file_dialog_runner_set(kept);
  // The first document's file holds what the window had.
  std::string first = file_text(utf16(data_folder() + L"\\first.nqfd"));
  EXPECT_NE(first.find("SelectionMode=2"), std::string::npos) << first;
  EXPECT_NE(first.find("WindowPosition="), std::string::npos) << first;
  EXPECT_NE(first.find("OpenFilepath="), std::string::npos) << first;
  // The second's view settings are in force, its window section is not.
  EXPECT_EQ(wide_of(w.view.settings_path_w), second_settings);
  EXPECT_EQ(w.view.selection_mode, nqf_select_block);
  EXPECT_EQ(w.view.font_step, 1);
  RECT r{};
  GetWindowRect(w.hwnd, &r);
  EXPECT_EQ(r.left, 30);
  EXPECT_EQ(r.right - r.left, 640);
  EXPECT_EQ(file_text(utf16(second_settings)), second_text) << "nothing written for it yet";
  close(w);
  pump();
  std::string second = file_text(utf16(second_settings));
  EXPECT_NE(second.find("WindowPosition="), std::string::npos);
  EXPECT_NE(second, second_text) << "closing saved the window's place";
}

int settings_box_answer(const MessageBoxRequest&) { return box_button_first; }

// The viewer's start makes the document's settings path before the window
// shows and reads the file; closing writes it again.
TEST_F(HelpSettingsTest, TheStartReadsTheDocumentsSettingsAndClosingWritesThem) {
  ScratchFolder docs;
  ScratchFolder::write(docs.file(L"started.nqf"), "\\topic \\toc\"One\" one\\index\"alpha\"");
  ScratchFolder::write(docs.file(L"keys.txt"), "alpha\r\n");
  CreateDirectoryW((app_data.path() + L"\\Maker").c_str(), nullptr);
  CreateDirectoryW(data_folder().c_str(), nullptr);
  const std::wstring settings = data_folder() + L"\\started.nqfd";
  ScratchFolder::write(settings, "[General]\r\nSelectionMode=2\r\nDoc_FS=-1\r\n");
  MessageBoxRunner kept = message_box_hook_set(settings_box_answer);
  std::wstring line = L"/help \"" + docs.file(L"started.nqf") + L"\" /t\"" + docs.file(L"keys.txt") + L"\"";
  EXPECT_EQ(nqhelp_run(utf16(line)), 0);
  pump();
  message_box_hook_set(kept);
  std::string text = file_text(utf16(settings));
  EXPECT_NE(text.find("SelectionMode=2"), std::string::npos) << text;
  EXPECT_NE(text.find("Doc_FS=-1"), std::string::npos) << text;
  EXPECT_NE(text.find("WindowPosition="), std::string::npos) << text;
}

}  // namespace

namespace {

std::string ascii(const std::wstring& w) { return std::string(w.begin(), w.end()); }

// Options > Font size is the text size of the topics: the shown topic is
// laid out again at that size (fewer layout units across, so it grows
// taller), at the same share of its height, and the size comes back with
// the document.
TEST_F(HelpSettingsTest, TheTextSizeLaysTheTopicOutAgainAndComesBackWithTheDocument) {
  ScratchFolder docs;
  std::string words;
  for (int i = 0; i < 1500; ++i) words += "word" + std::to_string(i) + " ";
  ScratchFolder::write(docs.file(L"sized.nqf"), "\\topic \\toc\"One\" " + words + "\\topic \\toc\"Two\" two");
  const String path = utf16(docs.file(L"sized.nqf"));
  int32_t normal_height = 0;
  {
    NQFHelpWindow w;
    ASSERT_TRUE(w.open());
    ASSERT_TRUE(w.view.document_open(path));
    w.view.start_topic_show(String());
    pump();
    ASSERT_NE(w.view.topic_shown(), nullptr);
    const int32_t normal_width = w.view.document.available_width;
    normal_height = w.view.topic_shown()->rendition.content_height;
    ASSERT_GT(normal_height, w.view.visible_rows()) << "the topic must scroll";
    w.view.scroll_y_set(normal_height / 2);
    EXPECT_TRUE(w.on_command(command_font_normal + 2, 0));  // "Large"
    EXPECT_EQ(w.view.font_step, 2);
    EXPECT_DOUBLE_EQ(w.view.zoom, 1.4);
    EXPECT_NEAR(w.view.document.available_width, normal_width / 1.4, normal_width * 0.02);
    ASSERT_NE(w.view.topic_shown(), nullptr);
    const int32_t large_height = w.view.topic_shown()->rendition.content_height;
    EXPECT_GT(large_height, normal_height * 1.2);
    EXPECT_NEAR(w.view.scroll_y(), large_height / 2, large_height * 0.02) << "the place is kept";
    close(w);
    pump();
  }
  NQFHelpWindow w;
  ASSERT_TRUE(w.open());
  ASSERT_TRUE(w.view.document_open(path));
  EXPECT_EQ(w.view.font_step, 2);
  EXPECT_DOUBLE_EQ(w.view.zoom, 1.4);
  w.view.start_topic_show(String());
  ASSERT_NE(w.view.topic_shown(), nullptr);
  EXPECT_GT(w.view.topic_shown()->rendition.content_height, normal_height * 1.2);
  close(w);
}

// Favourites and settings stay with their documents: an Open of the
// document already open or of a damaged one changes nothing (no Back step,
// the topic and the favourites kept, nothing written over when the window
// closes), and every switch (Open, a "file:" link, Back) saves the
// document left before the next one's are read.
TEST_F(HelpSettingsTest, FavoritesStayWithTheirDocumentsAcrossEverySwitch) {
  ScratchFolder docs;
  const std::wstring second = docs.file(L"second.nqf");
  ScratchFolder::write(docs.file(L"first.nqf"), "\\topic \\toc\"One\" one\\topic \\toc\"Two\" two");
  ScratchFolder::write(second, "\\topic \\toc\"Three\" three\\topic \\toc\"Four\" four");
  ScratchFolder::write(docs.file(L"broken.nqf"), "\\topic \\toc\"One\" \\nosuch");
  const String first_settings = utf16(data_folder() + L"\\first.nqfd");
  const String second_settings = utf16(data_folder() + L"\\second.nqfd");
  MessageBoxRunner kept_box = message_box_hook_set(settings_box_answer);
  FileDialogRunner kept_dialog = file_dialog_runner_set(settings_dialog);
  NQFHelpWindow w;
  ASSERT_TRUE(w.open());
  ASSERT_TRUE(w.view.document_open(utf16(docs.file(L"first.nqf"))));
  w.view.start_topic_show(String());
  ASSERT_TRUE(w.view.topic_show(2));
  w.view.fav_topic.text_set("First favourite");
  w.view.favorite_add();
  const int32_t history_count = w.view.history.count;
  for (const wchar_t* name : {L"first.nqf", L"broken.nqf"}) {
    settings_dialog_answer = docs.file(name);
    w.on_command(nqhelp_command_open, 0);
    EXPECT_EQ(w.view.favorites.count(), 1) << ascii(name);
    EXPECT_EQ(w.view.history.count, history_count) << ascii(name);
    EXPECT_EQ(w.view.current_topic, 2) << ascii(name);
    EXPECT_EQ(wide_of(w.view.settings_path_w), wide_of(first_settings)) << ascii(name);
  }
  // A "file:" link: the first document's favourite is in its file, the
  // second starts without one.
  ASSERT_TRUE(w.view.hyperlink_follow(String(("file:" + ascii(second)).c_str()), 0));
  EXPECT_NE(file_text(first_settings).find("First favourite"), std::string::npos) << file_text(first_settings);
  EXPECT_EQ(w.view.favorites.count(), 0);
  w.view.fav_topic.text_set("Second favourite");
  w.view.favorite_add();
  // Back: the second's favourite is saved, the first's comes back.
  w.view.history_back();
  EXPECT_EQ(wide_of(w.view.document_path_w), docs.file(L"first.nqf"));
  EXPECT_NE(file_text(second_settings).find("Second favourite"), std::string::npos) << file_text(second_settings);
  ASSERT_EQ(w.view.favorites.count(), 1);
  EXPECT_EQ(std_text_of(w.view.favorites.entry_text(0)), "First favourite");
  close(w);
  pump();
  EXPECT_NE(file_text(first_settings).find("First favourite"), std::string::npos) << file_text(first_settings);
  file_dialog_runner_set(kept_dialog);
  message_box_hook_set(kept_box);
}

// ---- the viewer's whole run ----

// What a run of the viewer showed: its boxes, and whether its message loop
// took a message while its window was shown (the loop is then ended by
// closing the window).
struct ViewerRunSeen {
  std::vector<std::string> boxes;
  bool loop_reached = false;
  bool closing = false;
};
ViewerRunSeen viewer_run_seen;

int viewer_run_box(const MessageBoxRequest& r) {
  viewer_run_seen.boxes.push_back(std_text_of(path_from_wide(r.text)));
  return box_button_first;
}

LRESULT CALLBACK viewer_run_messages(int code, WPARAM removing, LPARAM message) {
  if (code == HC_ACTION && removing == PM_REMOVE && !viewer_run_seen.closing) {
    HWND viewer = FindWindowW(L"NQF Help Window", nullptr);
    if (viewer && IsWindowVisible(viewer)) {
      viewer_run_seen.loop_reached = true;
      viewer_run_seen.closing = true;
      PostMessageW(viewer, WM_CLOSE, 0, 0);
    }
  }
  return CallNextHookEx(nullptr, code, removing, message);
}

// Runs the viewer on the command line; a thread timer keeps messages
// coming while it runs.
int viewer_run(const std::wstring& line) {
  viewer_run_seen = ViewerRunSeen();
  MessageBoxRunner kept = message_box_hook_set(viewer_run_box);
  HHOOK hook = SetWindowsHookExW(WH_GETMESSAGE, viewer_run_messages, nullptr, GetCurrentThreadId());
  UINT_PTR timer = SetTimer(nullptr, 0, 20, nullptr);
  int code = nqhelp_run(utf16(line));
  KillTimer(nullptr, timer);
  UnhookWindowsHookEx(hook);
  message_box_hook_set(kept);
  MSG m;
  while (PeekMessageW(&m, nullptr, WM_TIMER, WM_TIMER, PM_REMOVE)) {
  }
  return code;
}

// A source document that does not compile: the start says why (line and
// message of the problem), and the viewer stays open.
TEST_F(HelpSettingsTest, ASourceThatDoesNotCompileShowsItsProblemAtTheStart) {
  ScratchFolder docs;
  ScratchFolder::write(docs.file(L"bad.nqf"), "\\topic \\toc\"One\" one\r\ntwo \\nosuch three");
  EXPECT_EQ(viewer_run(L"/help \"" + docs.file(L"bad.nqf") + L"\""), 0);
  ASSERT_EQ(viewer_run_seen.boxes.size(), 1u);
  const std::string& box = viewer_run_seen.boxes[0];
  EXPECT_EQ(box.rfind("Error:  the file \"" + ascii(docs.file(L"bad.nqf")) + "\" is corrupt.", 0), 0u) << box;
  EXPECT_NE(box.find("Line 2: Unknown command: nosuch"), std::string::npos) << box;
  EXPECT_TRUE(viewer_run_seen.loop_reached);
}

// Keyword test mode with a test file that cannot be opened: the failure is
// reported and the viewer goes on as an ordinary one.
TEST_F(HelpSettingsTest, AnUnreadableTestFileIsReportedAndTheViewerStays) {
  ScratchFolder docs;
  ScratchFolder::write(docs.file(L"doc.nqf"), "\\topic \\toc\"One\" one\\index\"alpha\"");
  const std::wstring missing = docs.file(L"no such keys.txt");
  EXPECT_EQ(viewer_run(L"/help \"" + docs.file(L"doc.nqf") + L"\" /t\"" + missing + L"\""), 0);
  ASSERT_EQ(viewer_run_seen.boxes.size(), 1u);
  EXPECT_EQ(viewer_run_seen.boxes[0].rfind("Failed to open \"" + ascii(missing) + "\"\r\n", 0), 0u)
      << viewer_run_seen.boxes[0];
  EXPECT_TRUE(viewer_run_seen.loop_reached) << "the viewer ended after the box";
}

}  // namespace
