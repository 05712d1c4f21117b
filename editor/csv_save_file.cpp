// CSV_MainWindow::save_file: the current document written to a path in its
// own format, behind the busy spinner, with the backup of the old file and
// the messages of a failed save or of characters the code page lost.
#include "editor/csv_backup.h"
#include "editor/csv_main_window.h"
#include "editor/csv_save.h"
#include "qx/core/codepage.h"
#include "qx/forms/busy_spinner.h"
#include "qx/system/busy_state.h"
#include "qx/system/file.h"
#include "qx/system/ticks.h"
#include "qx/window/error_box.h"

namespace {

constexpr const wchar_t* save_title = L"Save File";
constexpr const wchar_t* lost_characters_text =
    L"The file was saved successfully.  However, some unicode characters were outside the file's character set and "
    L"could not be converted.  Recommend you switch to UTF-8 encoding.";
constexpr const wchar_t* lost_characters_buttons =
    L"Ignore~!~Ignore this warning.  Some characters will be lost.\n"
    L"Save as UTF-8~!~Save the file again, this time in UTF-8 encoding which will preserve all unicode characters.";
constexpr int lost_save_as_utf8 = 1;

int save_box(WindowBase* owner, int kind, const String& text, const wchar_t* buttons) {
  MessageBoxRequest request;
  request.kind = kind;
  request.owner = owner;
  request.caption.assign_w(save_title);
  request.text = text;
  if (buttons) request.buttons.assign_w(buttons);
  return message_box_request_run(request);
}

// The spinner and the wait cursor for the length of a save.
struct SaveBusy {
  BusySpinner spinner;
  BusyCursor cursor;
  explicit SaveBusy(WindowBase* window) {
    spinner.start(window);
    cursor.begin();
  }
  void end() {
    spinner.stop();
    cursor.end();
  }
  ~SaveBusy() { end(); }
  static void turn(void* self) { static_cast<SaveBusy*>(self)->spinner.periodic_step(tick_now()); }
};

}  // namespace

bool CSV_MainWindow::save_file(const String& path) {
  CSV_Instance* d = current_document();
  if (!d) return false;
  commit_pending_edit();

  // The document's text through a temporary file into the target.
  SaveBusy busy(this);
  CSV_SaveSource source;
  source.table = &d->table;
  source.options = &d->options;
  source.separator = d->separator[0] ? d->separator[0] : ',';
  d->separator[0] = source.separator;
  source.leading_comments = &d->leading_comments;
  source.trailing_comments = &d->trailing_comments;
  source.tick = SaveBusy::turn;
  source.tick_user = &busy;
  CSV_SaveTarget target;
  target.path = path;
  target.lock = &d->file;
  target.backups = backups_enabled;
  target.backups_folder_w = document_backups_folder_w();
  CSV_SaveOutcome outcome;
  csv_save_to_path(target, source, outcome);
  d->save_ms = static_cast<int32_t>(outcome.elapsed_ms);
  if (outcome.status != CSV_SAVE_DONE) {
    busy.end();
    save_box(this, box_kind_ok, outcome.message, nullptr);
    return false;
  }

  // The lock again, the remembered properties, and the characters the code
  // page could not hold.
  if (LockFile) d->file.open(path, FOPEN_EXISTING);
  save_file_properties(path);
  busy.end();
  if (outcome.lost &&
      save_box(this, box_kind_choice, String::from_concat_w(lost_characters_text, nullptr), lost_characters_buttons) ==
          lost_save_as_utf8) {
    code_page_set(CODEPAGE_UTF8);
    return save_file(path);
  }
  // The save point: undoing any record now leads away from the file's bytes.
  undo_history_mark_modified(d->undo);
  modified_set(false);
  return true;
}
