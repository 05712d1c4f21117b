// DocumentWindow: the main window that edits documents, one tab of its
// document bar per open document.
//
// It keeps the open documents (DocumentInstance: path, last-write time,
// modified state) in bar order and in step with the folders of its document
// bar (a BarDrawerControl with the close icon), and runs
// the document commands: new, open (dialog, history, next/previous file in
// the folder), save, save as, close with its question, reload after a change
// made by another program, and the hand-over of open requests between
// running instances of the program (string messages 16026 to 16028). While
// no document is open it shows the start page (RecentFilesPanel). What a
// document holds is not known here: a derived window loads, saves and shows
// it through the virtual operations below.
//
// Invariants: documents[i] belongs to the bar's folder i (same count) while
// the bar exists; the start page shows exactly while no document is open.
// Main thread only.
#pragma once

#include <windows.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "qx/composite/bar_drawer.h"
#include "qx/controls/form_window.h"
#include "qx/core/string.h"

class RecentFilesPanel;
class SettingsStore;

// ---- commands ----
constexpr int command_save_as = 11158;
constexpr int command_settings_broadcast = 11171;
constexpr int command_reopen_last = 11178;
constexpr int command_next_in_folder = 11277;
constexpr int command_previous_in_folder = 11330;
constexpr int command_document_new = 11373;
constexpr int command_document_open = 11374;
constexpr int command_document_save = 11375;
constexpr int command_document_close = 11376;
constexpr int command_start_page_change = 11532;
constexpr int command_document_close_silent = 11559;
constexpr int command_start_page_refresh = 12945;
constexpr int command_start_page_resort = 12948;
constexpr int command_file_time_store = 16008;
constexpr int command_external_check = 16010;

// ---- string messages between instances (the message's wparam) ----
constexpr WPARAM instance_query_open = 16026;    // text: a path
constexpr WPARAM instance_request_open = 16027;  // text: path CR LF options
constexpr WPARAM instance_open_posted = 16028;   // the same text, posted back
constexpr int instance_windows_max = 512;
constexpr UINT instance_answer_timeout_ms = 2500;
constexpr const char* document_window_class = "Tabrelle Window Class";

// document_open flags.
constexpr int open_silent = 0x1;
constexpr int open_skip_already_open = 0x2;
// document_open_prompt answers.
constexpr int open_prompt_no_window = 1;
constexpr int open_prompt_cancelled = 17;
// open_start_page_selection answers.
constexpr int start_open_not_showing = 0;
constexpr int start_open_opened = 1;
constexpr int start_open_failed = 2;
// close_query flag: close every document.
constexpr int close_all_documents = 0x8;
// exchange_settings flag: the window position is not exchanged.
constexpr int exchange_skip_position = 0x2;
// auto_open_block values.
constexpr int auto_open_allowed = 0;
constexpr int auto_open_blocked = 1;
constexpr int auto_open_with_bar = 2;

// A difference of file times (100 ns units) that counts as a change: 2 s.
constexpr int64_t external_change_min_ticks = 20000000;
constexpr uint32_t external_change_pump_ms = 50;
// Folder names of the bar are cut to this many characters.
constexpr int document_bar_name_max = 20;

struct DocumentInstance {
  String path;  // path text; untitled when it has no folder part
  // The file's last-write time (UTC, 100 ns units) when it was loaded or
  // saved; 0 when unknown.
  int64_t file_time = 0;
  bool modified = false;
};

// The last-write time of a file (UTC, 100 ns units); 0 when it cannot be read.
int64_t document_file_time(const String& path);
// Paths equal as paths: ignoring case and trailing backslashes.
bool document_paths_equal(const String& a, const String& b);
// The file-name part of a path (UTF-16).
std::wstring document_file_name(const String& path);
// A path without a folder part (a new document's name).
bool document_path_is_untitled(const String& path);

class DocumentWindow : public FormWindow {
 public:
  DocumentWindow();
  ~DocumentWindow() override;

  // ---- operations a derived window gives ----
  virtual void caption_update();
  virtual bool document_modified_query() { return false; }
  virtual bool choose_file_to_open(String& out_path, const wchar_t* title);
  virtual void document_close();
  virtual void document_add(const String& path);
  virtual void document_new();
  virtual bool document_is_reusable(int index) { return false; }
  // 0 on success.
  virtual int document_open(const String& path, int flags) = 0;
  virtual int document_open_prompt();
  virtual void document_open_request(const String& text_w);
  // True when written.
  virtual bool document_save_to(const String& path) = 0;
  virtual bool document_save_as();
  virtual void caption_updated() {}
  virtual void document_deactivating() {}
  virtual void start_page_build() {}
  virtual void create_document_view(int index, DocumentInstance* instance, BarDrawerControl* bar) {}
  virtual void document_remove(int index);
  virtual bool document_new_veto() { return false; }
  virtual void new_document_created() {}
  virtual bool document_save();
  virtual int document_reopen(const String& path);
  virtual bool prepare_path_for_save(const String& path);
  virtual bool document_switch_veto() { return false; }
  virtual void table_event() {}
  virtual void history_changed() {}
  virtual void options_from_document() {}
  virtual void document_reloaded() {}

  // ---- window operations ----
  void on_activate(bool active) override;
  bool close_query(int flags) override;
  bool on_command(int id, LPARAM source) override;
  bool on_key(int key, int flags) override;
  void on_menu_open2(WindowBase* menu_window, Menu* menu) override;
  bool on_query_end_session() override;
  int arrange() override;
  // The start page's list renames its entry's file in place.
  bool entry_rename_end_query(Control* list, int index, const String& text, bool text_is_wide,
                              bool& cancel) override;
  LRESULT on_string_message_w(WPARAM wparam, const String& text) override;
  bool folder_change_hook(Control* drawer, ControlArg a, ControlArg b, ControlArg c) override;
  // A drawer of the window opened another folder (a: the drawer).
  void spare_window_hook_e(ControlArg a, ControlArg b, ControlArg c, ControlArg d) override;
  bool drag_enter(DropRecord& record) override;
  bool drag_over(DropRecord& record) override;
  bool drop_files_w(DropRecord& record, Vector<String>& names_w) override;
  // The bar changed its folder.
  void bar_folder_changed();

  // ---- documents ----
  int current_index() const;
  DocumentInstance* current_instance() const;
  void select(int index);
  int index_of_path(const String& path) const;
  // The index of a document by identity; -1 when it is no longer open.
  int index_of_instance(const DocumentInstance* instance) const;
  String current_path() const;
  void set_current_path(const String& path);
  bool modified_query() const;
  void modified_set(bool modified);
  void modified_set_quiet(bool modified);
  int document_count() const { return static_cast<int>(documents.size()); }

  // ---- files ----
  bool save_to_path(const String& path);
  void reload_current();
  bool close_all();
  void open_next_in_folder(int step);
  // True when the path may be opened here.
  bool check_already_open(const String& path);
  void check_external_changes();
  void reopen_last_document();
  int open_start_page_selection();
  bool ensure_document();
  // Caption drops (the names in UTF-16).
  bool caption_drop(const Vector<String>& names_w);
  // The open and save dialogs (shared by open and save as).
  bool file_dialog_run(bool save, String& path, const wchar_t* title);
  // The window's boxes: the noun's messages, all through the box path.
  int box_show(int kind, const std::wstring& title, const std::wstring& text, const char* picture);
  void message_show(const std::wstring& text, const std::wstring& title);
  std::wstring noun_title() const;

  // ---- settings, commands and the bar ----
  void exchange_settings(SettingsStore& store, int flags);
  void arrange_bar();
  void create_commands();
  void document_bar_create();
  // The bar's height: its one tab row.
  int document_bar_height();
  // The bar's close icon (null before the bar exists).
  BarDrawerIcon* document_bar_close_icon() const;
  // A folder's name for a path: the file name cut to the bar's length.
  static String document_bar_name(const String& path);
  void start_page_create(int background, const wchar_t* kind_lower, const wchar_t* kind_title,
                         const wchar_t* kind_file_lower, const wchar_t* kind_file_title);
  void start_page_refresh();
  bool start_page_showing() const;
  // Carries out the change command 11532 posted: the page shown or hidden.
  void start_page_apply();

  // ---- instances ----
  // The first window of the class (except `skip`) that answers true; null
  // when none.
  static HWND send_to_instances(HWND skip, const String& text_w, bool open);
  static HWND find_instance_with_document(HWND skip, const String& path);

  // ---- fields ----
  String last_directory;
  String last_document;
  // The product's name (vendor_info) when it is set at construction.
  std::wstring display_name = L"Tabrelle";
  std::wstring file_filter;  // pairs separated by NULs
  std::wstring default_extension;
  int32_t auto_open_block = auto_open_allowed;
  bool check_running = false;
  bool offer_detect_changes = false;
  bool offer_full_path = false;
  bool offer_lock_file = false;
  std::wstring document_noun = L"document";
  std::unique_ptr<RecentFilesPanel> start_page;
  std::vector<std::unique_ptr<DocumentInstance>> documents;
  std::unique_ptr<BarDrawerControl> document_bar;
  bool AutoOpen = false;
  bool RecordHistory = true;
  bool FullPath = true;
  bool DetectChanges = true;
  bool LockFile = false;

 private:
  // Opens the bar's folder without asking (the window's own switch); the
  // change is not reported through the bar.
  void bar_folder_open(int index);
  bool bar_switching = false;
  bool close_current_with_question();
  bool save_as_target_choose(String& path);
  bool start_open_failure(const String& path);
};
