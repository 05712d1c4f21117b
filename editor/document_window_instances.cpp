// The document window and the outside world: changes made to its files by
// other programs, other running instances of the program (the open-state
// query, the hand-over of open requests), and files dropped on the caption.
#include <cstdlib>

#include "editor/document_window.h"
#include "qx/system/file_ops.h"
#include "qx/system/message_pump.h"
#include "qx/system/path_text.h"
#include "qx/system/window_wrappers.h"
#include "qx/window/error_box.h"
#include "qx/window/popup_menu.h"
#include "qx/window/string_messages.h"

namespace {

// The text before the first CR or LF. Without a line break find_first_of gives npos and substr
// returns the whole text, so "a.csv\r\nb.csv" and "a.csv" both give "a.csv".
std::wstring first_line(const String& text_w) {
  std::wstring text(text_w.c_str_w(), text_w.length_w());
  return text.substr(0, text.find_first_of(L"\r\n"));
}

}  // namespace

// ---- changes made by other programs ----

// While a modal window is open over this one, or a popup menu, no question
// is asked.
static bool document_window_busy(DocumentWindow& window) {
  // modal_child can still be set after its window has gone, so a non-null pointer counts only
  // while is_alive confirms it.
  if (window.modal_child && WindowBase::is_alive(window.modal_child)) return true;
  if (popup_menu_active()) return true;
  // A disabled window has a dialog in front of it that modal_child does not record. Without a
  // native window this test gives false.
  return window.hwnd && !IsWindowEnabled(window.hwnd);
}

// Asks, document by document, whether to reload files whose time on disk differs from the stored
// one. check_running blocks a second pass, since the question box and the pump at the end of each
// round can deliver another check command while this one is still on the stack.
void DocumentWindow::check_external_changes() {
  if (check_running || documents.empty() || !DetectChanges) return;
  check_running = true;
  // Questions pump messages: documents are followed by identity, never by
  // an index taken before a question.
  std::vector<DocumentInstance*> walk;
  // These pointers own nothing, and a document may be closed during an earlier question. Look each
  // one up with index_of_instance before dereferencing it.
  for (auto& d : documents) walk.push_back(d.get());
  for (DocumentInstance* instance : walk) {
    int index = index_of_instance(instance);
    // The index test has to come first, because it keeps file_time from being read through a
    // pointer to a closed document. A document skipped because the window is busy keeps its old
    // file_time, so a later check finds the change again.
    if (index < 0 || instance->file_time == 0 || document_window_busy(*this)) continue;
    int64_t now = document_file_time(instance->path);
    // The absolute difference also catches a file replaced by an older copy. A time of 0 gives
    // nothing to compare and is passed over.
    if (now == 0 || std::llabs(now - instance->file_time) < external_change_min_ticks) continue;
    select(index);
    std::wstring text = L"Another program has modified the " + document_noun + L" \"" +
                        document_file_name(instance->path) + L"\".  Do you want to reload it?";
    int answer = box_show(box_kind_yes_no, noun_title() + L" Changed", text, nullptr);
    index = index_of_instance(instance);
    if (index >= 0) {
      if (answer == box_button_first) {
        select(index);
        reload_current();
      } else {
        // Declining records the time read before the question, so this change is not asked about
        // again, while a write made during the question can still be noticed by the next check.
        instance->file_time = now;
      }
    }
    pump_messages_for(external_change_pump_ms);
  }
  check_running = false;
}

void DocumentWindow::on_activate(bool active) {
  FormWindow::on_activate(active);
  // Posted rather than called, so that no question box opens while the activation message is still
  // being handled.
  if (active && hwnd) post_command(hwnd, command_external_check, 0);
}

// ---- other instances ----

HWND DocumentWindow::send_to_instances(HWND skip, const String& text_w, bool open) {
  // Offers the text to one window of the class after another and returns the first that answers
  // with a non-zero value, or null when none does.
  if (text_w.length_w() == 0) return nullptr;
  String class_w = path_to_wide(String(document_window_class));
  HWND candidate = nullptr;
  for (int asked = 0; asked < instance_windows_max;) {
    candidate = FindWindowExW(nullptr, candidate, class_w.c_str_w(), nullptr);
    if (!candidate) break;
    // The skipped window does not use up one of the instance_windows_max requests.
    if (candidate == skip) continue;
    ++asked;
    WPARAM message = open ? instance_request_open : instance_query_open;
    if (hwnd_message_send_string_w(candidate, message, text_w, instance_answer_timeout_ms)) return candidate;
  }
  return nullptr;
}

HWND DocumentWindow::find_instance_with_document(HWND skip, const String& path) {
  return send_to_instances(skip, path_to_wide(path), false);
}

// The receiving side of send_to_instances: 1 means that this instance has the document or takes it
// over, 0 lets the sender try the next window.
LRESULT DocumentWindow::on_string_message_w(WPARAM wparam, const String& text) {
  switch (wparam) {
    case instance_query_open:
      return index_of_path(path_from_wide(text)) >= 0 ? 1 : 0;
    case instance_request_open: {
      int index = index_of_path(path_from_wide(first_line(text).c_str()));
      // A document already open is just selected. Otherwise the whole text is posted back to this
      // window, so the sender gets its answer at once instead of waiting, under its timeout, for
      // the file to load.
      if (index >= 0)
        select(index);
      else
        hwnd_message_post_string_w(hwnd, instance_open_posted, text);
      return 1;
    }
    case instance_open_posted:
      document_open_request(text);
      return 1;
    default:
      return FormWindow::on_string_message_w(wparam, text);
  }
}

// True tells the caller to go on and open the path. False means that the document was selected
// here, that the user switched to the other instance, or that the user cancelled.
bool DocumentWindow::check_already_open(const String& path) {
  int index = index_of_path(path);
  if (index >= 0) {
    select(index);
    return false;
  }
  HWND other = find_instance_with_document(hwnd, path);
  if (!other) return true;
  MessageBoxRequest request;
  request.kind = box_kind_choice;
  request.owner = this;
  request.caption.assign_w(L"Warning");
  request.text.assign_w((L"The " + document_noun + L" is already open in another instance.").c_str());
  // The order of these lines fixes the answers tested below: 0 switches, 1 reopens, and anything
  // else counts as cancelling.
  request.buttons.assign_w(
      L"Switch to document~!~Instead of reopening the document in this instance, switch to the other instance "
      L"that already has the document open.\n"
      L"Reopen document~!~Open a second copy of the document in this instance.\n"
      L"Cancel");
  int answer = message_box_request_run(request);
  if (answer == 0) {
    bring_window_to_front(other, 0);
    return false;
  }
  return answer == 1;
}

void DocumentWindow::reopen_last_document() {
  if (last_document.is_empty()) return;
  if (DocumentInstance* instance = current_instance())
    if (document_paths_equal(instance->path, last_document)) return;
  // A document held by another instance is left there without a question, unlike in
  // check_already_open.
  if (find_instance_with_document(hwnd, last_document)) return;
  document_open(last_document, open_silent);
}

// ---- files dropped on the caption ----

bool DocumentWindow::caption_drop(const Vector<String>& names_w) {
  // Only an empty list returns false. A refused drop returns true, because the user has already
  // been told why.
  if (names_w.count == 0) return false;
  if (names_w.count > 1) {
    message_show(L"Only one file can be dropped on the window caption.", L"Drag And Drop");
    return true;
  }
  const String& name = *const_cast<Vector<String>&>(names_w).at(0);
  DWORD attributes = GetFileAttributesW(name.c_str_w());
  // INVALID_FILE_ATTRIBUTES has all bits set, so without the first test an unreadable path would
  // be reported as a folder. Such a path goes on to document_open.
  if (attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY)) {
    message_show(L"Only a file can be dropped on the window caption, not a folder.", L"Drag And Drop");
    return true;
  }
  document_open(path_from_wide(name), 0);
  return true;
}

namespace {

// The drop target hands screen points.
bool drop_on_caption(DocumentWindow& window, const DropRecord& record) {
  if (!window.hwnd) return false;
  // Screen coordinates are negative on monitors left of or above the primary one. The 16-bit casts
  // keep the sign: -100 travels as 0xFF9C.
  LPARAM point = MAKELPARAM(static_cast<int16_t>(record.x), static_cast<int16_t>(record.y));
  return SendMessageW(window.hwnd, WM_NCHITTEST, 0, point) == HTCAPTION;
}

}  // namespace

bool DocumentWindow::drag_enter(DropRecord& record) {
  if (drop_on_caption(*this, record)) return true;
  return FormWindow::drag_enter(record);
}

bool DocumentWindow::drag_over(DropRecord& record) {
  if (drop_on_caption(*this, record)) return true;
  return FormWindow::drag_over(record);
}

bool DocumentWindow::drop_files_w(DropRecord& record, Vector<String>& names_w) {
  // Uses the same hit test as drag_enter and drag_over, so a drop goes where the drag feedback
  // promised. The test is repeated because the mouse may have moved since.
  if (drop_on_caption(*this, record)) return caption_drop(names_w);
  return FormWindow::drop_files_w(record, names_w);
}
