// Fixture of the document window tests: the window system's classes and
// message tables, a recording document window that keeps its documents as
// plain files, and recorded answers for the boxes and the file dialogs.
#pragma once

#include <gtest/gtest.h>
#include <windows.h>

#include <deque>
#include <string>
#include <vector>

#include "editor/document_window.h"
#include "editor/recent_files_panel.h"
#include "qx/system/main_thread.h"
#include "qx/system/path_text.h"
#include "qx/system/shell_dialogs.h"
#include "qx/window/canvas.h"
#include "qx/window/error_box.h"
#include "qx/window/key_tables.h"
#include "qx/window/keyboard_input.h"
#include "qx/window/message_handlers.h"
#include "qx/window/string_messages.h"
#include "qx/window/window_class.h"
#include "qx/window/window_globals.h"
#include "qx/window/window_settings.h"
#include "tests/editor/editor_test_settings.h"
#include "tests/support/messages_drain.h"
#include "tests/support/scratch_folder.h"

// Copies by length and not up to a terminator, so the whole text is compared, including any marks
// at its end.
inline std::wstring wide_string(const String& text_w) { return std::wstring(text_w.c_str_w(), text_w.length_w()); }
// Tests write paths as wide strings and the window takes them as String. This function and
// path_wide convert in the two directions.
inline String path_text(const std::wstring& path) { return path_from_wide(path.c_str()); }
inline std::wstring path_wide(const String& path) { return wide_string(path_to_wide(path)); }
// The caption of a folder of the window's document bar.
inline std::wstring bar_folder_name(const DocumentWindow& w, int i) {
  DrawerFolder* folder = w.document_bar->folder_at(i);
  // An index without a folder gives an empty name, so a test can compare names without checking
  // the folder first.
  return folder ? wide_string(folder->name_w) : std::wstring();
}

// A box as the window asked for it.
struct SeenBox {
  int kind = 0;
  std::wstring title;
  std::wstring text;
  std::wstring buttons;
};

// A document window whose documents are files: opening adds the document
// (unless refused), saving writes "saved".
class RecordingDocumentWindow : public DocumentWindow {
 public:
  RecordingDocumentWindow() {
    document_noun = L"file";
    default_extension = L"csv";
    offer_detect_changes = offer_full_path = offer_lock_file = true;
  }
  // Returns 0 when the document is open and 1 when it was refused. The call is recorded before any
  // check, so calls lists attempts and not only successes, for example "open C:\d\a.csv 0".
  int document_open(const String& path, int flags) override {
    calls.push_back(L"open " + path_wide(path) + L" " + std::to_wstring(flags));
    if (!(flags & open_skip_already_open) && !check_already_open(path)) return 1;
    // fail_open forces the failure; a file that does not exist fails by itself.
    if (fail_open || GetFileAttributesW(path_wide(path).c_str()) == INVALID_FILE_ATTRIBUTES) return 1;
    // The order matters: the document must be added before its path and time can be set on the
    // current instance. The stored time is what a later check for outside changes compares with.
    document_add(path);
    set_current_path(path);
    current_instance()->file_time = document_file_time(path);
    start_page_refresh();
    return 0;
  }
  bool document_save_to(const String& path) override {
    // The suffix shows how DetectChanges stood at the moment of saving, as in "save C:\d\a.csv
    // detecting". A save that fail_save refuses is recorded too, but leaves the file as it was.
    calls.push_back(L"save " + path_wide(path) + (DetectChanges ? L" detecting" : L""));
    if (fail_save) return false;
    return ScratchFolder::write(path_wide(path), "saved");
  }
  bool document_modified_query() override { return modified_query(); }
  void new_document_created() override { calls.push_back(L"new created"); }
  void options_from_document() override { calls.push_back(L"options"); }
  void document_reloaded() override { calls.push_back(L"reloaded"); }
  void table_event() override { calls.push_back(L"table event"); }
  // Without a skin nothing paints the background: black first, so that a
  // hidden control leaves no picture behind in the shared paint buffer.
  void paint_content(Canvas& canvas) override {
    canvas.rect_fill(client_rect_logical(), 0x000000);
    DocumentWindow::paint_content(canvas);
  }

  // All overridden events write to this one list, so tests can check their order as well as their
  // presence.
  std::vector<std::wstring> calls;
  bool fail_save = false;
  bool fail_open = false;
};

// Gives each test a real window with a document bar and an empty scratch setting. Boxes and file
// dialogs never reach the screen: hooks record each request and take the answer from a queue the
// test fills beforehand.
class DocumentWindowTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    window_class_register_w(window_class_framework, nullptr, -1);
    window_class_register(window_class_menu, nullptr, 0x20023);
    message_handlers_install(RegisteredMessages{});
    // Controls paint on the main thread only.
    main_thread_id_record();
  }


  void SetUp() override {
    old_settings_ = EditorTestSettings::install();
    // These lists are static and outlive a test, so whatever the previous test left must go before
    // the hooks are used again.
    boxes.clear();
    box_answers.clear();
    dialogs.clear();
    dialog_answers.clear();
    // The hooks are set before the window is created, so a box raised during creation is already
    // caught.
    old_box_ = message_box_hook_set(box_hook);
    old_dialog_ = file_dialog_runner_set(dialog_hook);
    ASSERT_TRUE(window.create_with_style(0x3F | creation_unicode));
    window.document_bar_create();
  }

  void TearDown() override {
    // The documents go first, so destroying the window finds none left to ask about. The hooks
    // stay until the queue is drained, because a late message could still raise a box.
    window.documents.clear();
    if (window.hwnd) DestroyWindow(window.hwnd);
    pump();
    message_box_hook_set(old_box_);
    file_dialog_runner_set(old_dialog_);
    // A null int_get in the saved settings means there were none before, and nullptr is set again.
    window_settings_access_set(old_settings_.int_get ? &old_settings_ : nullptr);
  }

  static void pump() { messages_drain(); }

  static int box_hook(const MessageBoxRequest& r) {
    boxes.push_back({r.kind, wide_string(r.caption), wide_string(r.text), wide_string(r.buttons)});
    // A box without a queued answer fails the test but still returns, as cancelled, so the code
    // under test can run to its end.
    if (box_answers.empty()) {
      ADD_FAILURE() << "unexpected box";
      return box_cancelled;
    }
    int answer = box_answers.front();
    box_answers.pop_front();
    return answer;
  }

  // Answers each dialog with the next name (empty: cancel).
  static BOOL dialog_hook(OPENFILENAMEW* dialog, bool save) {
    // A null title or folder counts as empty. The proposed file name follows the folder with
    // nothing between them: folder C:\d and name a.csv end in "at C:\da.csv".
    dialogs.push_back(std::wstring(save ? L"save " : L"open ") + (dialog->lpstrTitle ? dialog->lpstrTitle : L"") +
                      L" at " + (dialog->lpstrInitialDir ? dialog->lpstrInitialDir : L"") + dialog->lpstrFile);
    // Unlike a box, a dialog without a queued answer does not fail the test; it counts as
    // cancelled.
    if (dialog_answers.empty()) return FALSE;
    std::wstring answer = dialog_answers.front();
    dialog_answers.pop_front();
    if (answer.empty()) return FALSE;
    wcscpy(dialog->lpstrFile, answer.c_str());
    return TRUE;
  }

  std::wstring caption() const { return wide_string(window.caption_w); }
  // Drops every document and its folder without closing them.
  void documents_drop() {
    // Both lists are emptied, since the bar keeps its own folder for each document. Deleting index
    // 0 until none is left works because the remaining folders move down.
    window.documents.clear();
    while (window.document_bar->folder_count() > 0) window.document_bar->folder_delete(0);
  }
  std::wstring file(const std::wstring& name) { return folder.file(name); }
  void make(const std::wstring& name, const std::string& bytes = "x") { ScratchFolder::write(file(name), bytes); }
  int open(const std::wstring& name) {
    // The file is written anew on each call, so a refusal never comes from a missing file. Its
    // content and write time are replaced as well.
    make(name);
    return window.document_open(path_text(file(name)), 0);
  }
  // Moves a file's last-write time by 100 ns ticks.
  void shift_time(const std::wstring& name, int64_t ticks) {
    // Setting a time needs only the right to write attributes. Sharing for reading and writing
    // lets this work while another handle holds the file open.
    HANDLE h = CreateFileW(file(name).c_str(), FILE_WRITE_ATTRIBUTES, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                           OPEN_EXISTING, 0, nullptr);
    FILETIME t{};
    GetFileTime(h, nullptr, nullptr, &t);
    ULARGE_INTEGER v;
    v.LowPart = t.dwLowDateTime;
    v.HighPart = t.dwHighDateTime;
    // The two halves are joined so that a carry reaches the high part: low 0xFFFFFFFF plus 1 tick
    // gives low 0 and high one more. A negative count moves the time back.
    v.QuadPart += ticks;
    t.dwLowDateTime = v.LowPart;
    t.dwHighDateTime = v.HighPart;
    SetFileTime(h, nullptr, nullptr, &t);
    CloseHandle(h);
  }

  // Static because the hooks are plain functions that receive no test object.
  static inline std::vector<SeenBox> boxes;
  static inline std::deque<int> box_answers;
  static inline std::vector<std::wstring> dialogs;
  static inline std::deque<std::wstring> dialog_answers;
  // Declared before the window and so destroyed after it: the files' folder outlasts the window
  // that uses them.
  ScratchFolder folder;
  RecordingDocumentWindow window;

 private:
  MessageBoxRunner old_box_ = nullptr;
  FileDialogRunner old_dialog_ = nullptr;
  WindowSettingsAccess old_settings_{};
};
