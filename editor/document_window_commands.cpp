// The document window's commands, its keys and menus, its settings, the
// document bar and the start page's visibility.
#include "editor/document_window.h"

#include <algorithm>

#include "editor/recent_files_panel.h"
#include "qx/system/message_pump.h"
#include "qx/system/path_text.h"
#include "qx/system/settings_store.h"
#include "qx/window/keyboard_input.h"
#include "qx/window/key_tables.h"
#include "qx/window/menu.h"
#include "qx/window/error_box.h"
#include "qx/window/stock_pictures.h"
#include "qx/window/recent_files.h"

namespace {

constexpr int32_t key_f11 = key_code_base + 0x15;
constexpr int32_t key_f12 = key_code_base + 0x16;
// WindowBase::settings_exchange direction: load (0 saves).
constexpr int settings_load = 1;

}  // namespace

bool DocumentWindow::on_command(int id, LPARAM source) {
  if (id >= recent_file_command_first && id <= recent_file_command_last) {
    int index = id - recent_file_command_first;
    // An id past the end of the list is still taken as handled, but opens nothing.
    if (index < recent_files.count) {
      // A copy, because opening a file may change the list while the path is still in use.
      String path = *recent_files.at(index);
      document_open(path, 0);
    }
    return true;
  }
  switch (id) {
    case command_save_as: document_save_as(); return true;
    case command_settings_broadcast: options_changed(); return true;
    case command_reopen_last:
      // Tested when the posted command arrives, not when it was posted: a window that has created
      // its bar in between has auto_open_with_bar and opens nothing here.
      if (AutoOpen && auto_open_block == auto_open_allowed) reopen_last_document();
      return true;
    case command_next_in_folder: open_next_in_folder(1); return true;
    case command_previous_in_folder: open_next_in_folder(-1); return true;
    case command_document_new:
      document_new();
      // With no last document, the next open dialog starts in last_directory, and an empty
      // LastDocument is what gets saved.
      last_document.clear();
      return true;
    case command_document_open: document_open_prompt(); return true;
    case command_document_save: document_save(); return true;
    case command_document_close:
      close_query(0);
      last_document.clear();
      return true;
    case command_document_close_silent:
      // Unlike the close command above, this one goes straight to document_close, so a modified
      // document is dropped without a question.
      document_close();
      last_document.clear();
      return true;
    case command_start_page_change: start_page_apply(); return true;
    case command_start_page_refresh: start_page_refresh(); return true;
    case command_start_page_resort:
      if (documents.empty() && start_page) {
        // One refresh runs with sorting off and a second with the user's setting put back, so the
        // setting itself comes out unchanged.
        bool sorted = start_page->sort;
        start_page->sort = false;
        start_page->refresh(true);
        start_page->sort = sorted;
        start_page->refresh(true);
      }
      return true;
    case command_file_time_store:
      if (DetectChanges) {
        // Takes the file's present write time as the one that later changes are measured against.
        // It becomes 0 when the file cannot be read.
        if (DocumentInstance* instance = current_instance()) instance->file_time = document_file_time(instance->path);
      }
      options_changed();
      return true;
    case command_external_check: check_external_changes(); return true;
    default: break;
  }
  // The page is offered only the ids that the switch did not take, and the base window gets what
  // is left.
  if (start_page && start_page->on_command(id)) return true;
  return FormWindow::on_command(id, source);
}

bool DocumentWindow::on_key(int key, int flags) {
  // The page gets each key first whenever it exists; whether it is showing is not tested here.
  if (start_page && start_page->on_key(key, flags)) return true;
  return FormWindow::on_key(key, flags);
}

void DocumentWindow::on_menu_open2(WindowBase* menu_window, Menu* menu) {
  FormWindow::on_menu_open2(menu_window, menu);
  bool any = !documents.empty();
  for (int command : {command_document_save, command_save_as, command_document_close})
    MenuOption::enable_set(menu, command, any);
}

// True vetoes the end of the session.
bool DocumentWindow::on_query_end_session() {
  // Documents are closed one after another, so a cancel at the third leaves the first two closed
  // and the session running.
  if (!close_query(close_all_documents)) return true;
  return FormWindow::on_query_end_session();
}

void DocumentWindow::create_commands() {
  // Loaded before the rest, because FullPath shapes the caption and AutoOpen decides about the
  // command posted at the end.
  settings_exchange(settings_load, 0);
  caption_update();
  accelerator_add('O', input_ctrl, command_document_open);
  accelerator_add('S', input_ctrl, command_document_save);
  accelerator_add(key_f11, input_ctrl | input_alt, command_previous_in_folder);
  accelerator_add(key_f12, input_ctrl | input_alt, command_next_in_folder);
  // Posted rather than called, so the document opens from the message loop, after the code that is
  // now setting up the window has returned.
  if (AutoOpen && hwnd) post_command(hwnd, command_reopen_last, 0);
}

// One routine for both directions, so the same names are read and written; store.writing tells
// which way the values go.
void DocumentWindow::exchange_settings(SettingsStore& store, int flags) {
  bool reading = !store.writing;
  options_exchange(store);
  store.exchange_string("LastDocument", last_document);
  store.exchange_string("LastDirectory", last_directory);
  store.exchange_bool("RecordHistory", &RecordHistory);
  // An option that the derived window does not offer is neither read nor written and keeps the
  // value it has in memory.
  if (offer_detect_changes) store.exchange_bool("DetectChanges", &DetectChanges);
  if (offer_full_path) store.exchange_bool("FullPath", &FullPath);
  if (offer_lock_file) store.exchange_bool("LockFile", &LockFile);
  // AutoOpen is always read, but a window with a bar does not write it, so the stored choice stays
  // as it was.
  if (reading || auto_open_block != auto_open_with_bar) store.exchange_bool("AutoOpen", &AutoOpen);
  if (!(flags & exchange_skip_position)) exchange_position(store, "WindowPos");
  // RecordHistory was exchanged above, so on reading it is the loaded value that decides whether
  // the list is read at all.
  if (RecordHistory) {
    recent_files_exchange(store);
    if (reading && recent_files.count == 0) history_changed();
  }
  if (reading) start_page_refresh();
}

// ---- the document bar ----

void DocumentWindow::document_bar_create() {
  // Built once. A later call only attaches the bar to the window again, sets its visibility and
  // lays it out.
  if (!document_bar) {
    document_bar = std::make_unique<BarDrawerControl>();
    // The documents' controls are laid out by the window under the tab row;
    // the folders carry nothing that could slide.
    document_bar->slide_mode = bar_slide_never;
    // This has to stay the first icon added, because document_bar_close_icon returns icon 0.
    BarDrawerIcon* close = document_bar->icon_add(stock_picture_named("Close"), command_document_close);
    std::wstring balloon = L"Close the current " + document_noun + L".";
    balloon += static_cast<wchar_t>(0xFEFF);
    close->balloon_help_w_set(nullptr, balloon.c_str(), nullptr, nullptr);
  }
  document_bar->window_set(this);
  document_bar->shown_set(!start_page_showing());
  // From here on command_reopen_last does nothing, and exchange_settings no longer writes
  // AutoOpen.
  auto_open_block = auto_open_with_bar;
  arrange_bar();
}

BarDrawerIcon* DocumentWindow::document_bar_close_icon() const {
  return document_bar && document_bar->icons.count > 0 ? *document_bar->icons.at(0) : nullptr;
}

int DocumentWindow::document_bar_height() {
  if (!document_bar) return 0;
  document_bar->metrics();
  return std::max(0, static_cast<int>(document_bar->tab_row_height));
}

void DocumentWindow::arrange_bar() {
  if (!document_bar || !hwnd) return;
  RECT client{};
  GetClientRect(hwnd, &client);
  int height = document_bar_height();
  // Below the bars that took the top of the client area (a toolbar).
  int top = std::max(0, static_cast<int>(content_rect_get().top));
  // With a toolbar that ends at 28 and a tab row 22 high, the bar runs from 28 to 50 over the full
  // client width.
  document_bar->rect_set(Rect(0, top, client.right, top + height));
  document_bar->layout_invalidate();
  if (document_bar->is_shown()) document_bar->client_rect_calc();
  document_bar->invalidate();
}

// ---- the start page ----

void DocumentWindow::start_page_create(int background, const wchar_t* kind_lower, const wchar_t* kind_title,
                                       const wchar_t* kind_file_lower, const wchar_t* kind_file_title) {
  // The page is created once; a later call only changes its texts and background and builds it
  // again.
  if (!start_page) start_page = std::make_unique<RecentFilesPanel>(this);
  start_page->background = background;
  start_page->kind_lower = kind_lower;
  start_page->kind_title = kind_title;
  start_page->kind_file_lower = kind_file_lower;
  start_page->kind_file_title = kind_file_title;
  start_page->build();
}

bool DocumentWindow::start_page_showing() const { return start_page && start_page->shown; }

void DocumentWindow::start_page_refresh() {
  if (!start_page) return;
  bool wanted = documents.empty();
  if (wanted != start_page->shown) {
    // The switch is posted, not made here, since this can run in the middle of opening or closing.
    // start_page_apply looks at the documents again when the command arrives, so a repeated or
    // outdated post still ends in the right state. Before the window exists nothing is posted.
    if (hwnd) post_command(hwnd, command_start_page_change, 0);
  } else if (wanted) {
    start_page->refresh(true);
  }
}

int DocumentWindow::arrange() {
  // The base goes first, because arrange_bar takes its top edge from the content rectangle.
  int result = FormWindow::arrange();
  if (start_page_showing()) start_page->arrange();
  arrange_bar();
  return result;
}

bool DocumentWindow::entry_rename_end_query(Control* list, int index, const String& text, bool text_is_wide,
                                            bool& cancel) {
  if (!start_page || list != &start_page->list)
    return FormWindow::entry_rename_end_query(list, index, text, text_is_wide, cancel);
  // When cancel is already set the edit was given up, and no file is renamed.
  if (!cancel) {
    String text_w = text_is_wide ? text : path_to_wide(text);
    start_page->rename_current_to(std::wstring(text_w.c_str_w(), text_w.length_w()));
    // The page set the entry's text itself.
    cancel = true;
  }
  return false;
}

void DocumentWindow::start_page_apply() {
  if (!start_page) return;
  bool wanted = documents.empty();
  // The page and the bar take turns: one is shown exactly when the other is hidden. Both are set
  // before arrange, which places the page only while it is showing.
  start_page->show(wanted);
  if (document_bar) document_bar->shown_set(!wanted);
  arrange();
}

// ---- opening from the start page ----

int DocumentWindow::open_start_page_selection() {
  if (!start_page_showing()) return start_open_not_showing;
  String path = start_page->selected_path();
  int result;
  // With no entry selected the open dialog runs instead. Cancelling it gives a result other than
  // 0, so it is answered as start_open_failed, but without the error box.
  if (path.is_empty()) {
    result = document_open_prompt();
  } else {
    result = document_open(path, open_silent);
    if (result != 0) start_open_failure(path);
  }
  pump_messages_no_input();
  return result == 0 ? start_open_opened : start_open_failed;
}

// The "Error" box of a start-page file that did not open; "Remove" takes it
// off the list. True when it was removed.
bool DocumentWindow::start_open_failure(const String& path) {
  const std::wstring& kind = start_page->kind_lower;
  String path_w = path_to_wide(path);
  std::wstring text;
  // The attributes only tell whether the path exists, which chooses between the two texts.
  if (GetFileAttributesW(path_w.c_str_w()) != INVALID_FILE_ATTRIBUTES)
    text = L"Failed to open the " + kind + L".  It is either locked, corrupt, or not a valid " + kind + L".";
  else
    text = L"The " + kind + L" \"" + std::wstring(path_w.c_str_w(), path_w.length_w()) + L"\" does not exist.";
  MessageBoxRequest request;
  request.kind = box_kind_choice;
  request.owner = this;
  request.caption.assign_w(L"Error");
  request.text.assign_w(text.c_str());
  request.picture = stock_picture_named("Open");
  request.buttons.assign_w((L"OK\nRemove~!~Remove the " + kind + L" from the list.").c_str());
  // 1 stands for Remove; any other answer leaves the entry in the list.
  if (message_box_request_run(request) != 1) return false;
  start_page->path_remove(path);
  return true;
}
