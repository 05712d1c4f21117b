// Table printing through HTML (csv_table_print.h).
#include "editor/csv_table_print.h"

#include <cmath>
#include <memory>

#include "editor/csv_column_dialogs.h"
#include "qx/controls/checkbox.h"
#include "qx/core/codepage.h"
#include "qx/core/html_text.h"
#include "qx/forms/message_window.h"
#include "qx/forms/qx_config.h"
#include "qx/stdcontrols/editbox.h"
#include "qx/stdcontrols/table_control.h"
#include "qx/system/file_transfer.h"
#include "qx/system/message_pump.h"
#include "qx/system/program_entry.h"
#include "qx/window/error_box.h"
#include "qx/window/stock_pictures.h"

namespace {

// Asks for print options, exports the table to a temporary HTML file and passes that file to a
// printing route. TablePrintDialog loads and saves its values through settings_exchange and turns
// its controls into a TablePrintOptions, where 0 or an empty face leaves the choice to the table.
// print_table_as_html drives the sequence, with a PrintProgress object on its stack owning the
// message window. The two pointers here are process-wide hooks that the setters swap: one replaces
// the fallback viewer, the other observes the steps.
TablePrintViewer print_viewer = nullptr;
TablePrintStepWatch step_watch = nullptr;

// The two checkboxes and the "Padding:" label share one width, so that
// their boxes line up.
constexpr uint32_t table_print_label_group = 1u << form_group_shift;

Picture* print_picture() { return stock_picture_named("Print"); }

// A text that is wholly a finite number (surrounding blanks allowed).
bool number_of(const String& text, double& out) {
  String t = text;
  t.trim_left_whitespace();
  t.trim_right_whitespace();
  if (t.is_empty()) return false;
  char* end = nullptr;
  double v = std::strtod(t.c_str(), &end);
  // The parse must end at the terminator, so " 10 " passes after trimming while "12pt" does not;
  // the finite test turns away "inf" and "nan". out is written only on success.
  if (!end || *end != 0 || !std::isfinite(v)) return false;
  out = v;
  return true;
}

void print_box(WindowBase* owner, const wchar_t* title, const wchar_t* text) {
  MessageBoxRequest request;
  request.kind = box_kind_ok;
  request.owner = owner;
  request.caption.assign_w(title);
  request.text.assign_w(text);
  request.picture = print_picture();
  message_box_request_run(request);
}

// The message window of one print request: each step's text, the user's
// Abort, and its end.
class PrintProgress {
 public:
  PrintProgress(WindowBase* owner, const wchar_t* title) {
    window_.show(owner, title, L"Generating...", message_abort_button);
    watch(L"Generating...");
  }
  // Closing here lets print_table_as_html return from any point without leaving the message window
  // up.
  ~PrintProgress() { close(); }
  void step(const wchar_t* text) {
    // Once the window is gone a step is neither shown nor reported to the watch.
    if (!window_.hwnd) return;
    window_.text_set(text);
    watch(text);
  }
  bool aborted() const { return window_.aborted(); }
  void close() {
    if (window_.hwnd) window_.close_now(close_no_ask | close_no_animation);
  }

 private:
  void watch(const wchar_t* text) {
    if (step_watch) step_watch(window_, text);
  }
  MessageWindow window_;
};

}  // namespace

// ---- the stored values ----

double table_print_size_parse(const String& text) {
  double v = 0;
  // Both limits are allowed. A value outside them is not clamped: 120 gives 10, not 99.
  if (!number_of(text, v) || v < table_print_size_min || v > table_print_size_max) return table_print_size_default;
  return v;
}

int table_print_padding_parse(const String& text) {
  double v = 0;
  // Only whole numbers pass, so "7.0" gives 7 but "2.5" falls back to 2. The range test also keeps
  // the cast to int exact.
  if (!number_of(text, v) || v != std::floor(v) || v < table_print_padding_min || v > table_print_padding_max)
    return table_print_padding_default;
  return static_cast<int>(v);
}

// ---- the dialog ----

TablePrintDialog::TablePrintDialog() {
  caption_set(table_print_default_title);
  icon_set(print_picture());
  size_chars_set(table_print_width_chars, table_print_height_chars);
  form.add_heading("The table will be printed with the following options.");

  size_used = form.add_checkbox(form_new_row | table_print_label_group, "Font size:");
  // Control names reuse the ini key constants, so the names and the stored keys change together.
  size_used->name.assign(table_print_key_size_used);
  size_used->balloon_help_set("Font Size",
                              "If checked, you may specify the size of the font that the file is printed in.", nullptr,
                              nullptr);
  size_box = form.add_edit(0);
  size_box->name.assign(table_print_key_size);
  size_box->input_type_set(editbox_input_decimal);
  size_box->number_step = table_print_size_step;
  size_box->incdec_set(table_print_size_min, table_print_size_max);
  size_box->text_set(String::from_double(table_print_size_default, -1).c_str());
  size_box->balloon_help_set("Font Size", "The size of the font that the table is printed in, measured in points.",
                             nullptr, nullptr);
  form.add_text(0, "points");

  face_used = form.add_checkbox(form_new_row | table_print_label_group, "Font face:");
  face_used->name.assign(table_print_key_face_used);
  face_used->balloon_help_set("Font Face",
                              "If checked, you may specify the face of the font that the table is printed in.",
                              nullptr, nullptr);
  face_box = form.add_font_combo(0);
  face_box->name.assign(table_print_key_face);
  face_box->text_set(table_print_face_default);
  face_box->balloon_help_set("Font Face",
                             "The face of the font that the table is printed in.  This can be a comma-separated "
                             "list:  the first installed font will be chosen.",
                             nullptr, nullptr);

  form.add_text_right(form_new_row | table_print_label_group, "Padding:");
  padding_box = form.add_edit(0);
  padding_box->name.assign(table_print_key_padding);
  padding_box->input_type_set(editbox_input_digits);
  padding_box->integer_range_set(table_print_padding_min, table_print_padding_max);
  // Two digits are enough for the largest padding, 99; raising that limit means raising this one
  // too.
  padding_box->max_length_set(table_print_padding_digits);
  padding_box->text_set(String::from_int(table_print_padding_default).c_str());
  padding_box->balloon_help_set("Padding", "The amount of space around the text in each cell.", nullptr, nullptr);

  form.add_spacer(table_print_spacer);
  form.add_divider_large_buttons(form_new_row);
  ButtonControl* print = form.add_button_picture(form_button_row | form_new_row, "Print", print_picture());
  print->command_plain = form_command_ok;
  print->default_set(true);
  default_control = print;
  form.add_cancel_button_cmd(0);
  form.focus_control = size_used;
}

void TablePrintDialog::on_modal_start() {
  // The boxes are brought in line with their checkboxes before the start hook runs, so code
  // driving the dialog from there sees the right enabled state.
  control_dependencies_update();
  csv_column_dialog_started(*this);
}

// The constructor adds each box after its checkbox, so a box that is not null guarantees the
// checkbox it reads. The null tests cover a call made before the boxes exist.
void TablePrintDialog::control_dependencies_update() {
  Dialog::control_dependencies_update();
  // Each box follows its checkbox.
  if (size_box) size_box->enable(size_used->is_checked());
  if (face_box) face_box->enable(face_used->is_checked());
}

// Gives the face as 8-bit text, which TablePrintOptions and the ini writer take. An edit box in
// UTF-16 mode is converted to the ANSI code page, with "?" for characters it lacks and no
// look-alike substitutes; other cases return the control's text directly.
String TablePrintDialog::face_text() {
  if (auto* e = static_cast<EditboxControl*>(face_box->as_editbox())) {
    if (e->text_mode() != editbox_mode_utf16) return e->text();
    String t = e->text_w();
    if (t.length > 0) t.to_multibyte(CODEPAGE_ANSI, "?", CODEPAGE_NO_BEST_FIT);
    else t.assign("");
    return t;
  }
  return face_box->text_get();
}

bool TablePrintDialog::settings_exchange(int direction, int) {
  const char* s = table_print_section;
  // Any direction other than load saves.
  if (direction == dialog_state_load) {
    size_used->check_set(globals_ini_read_bool(s, table_print_key_size_used, false), check_set_silent);
    face_used->check_set(globals_ini_read_bool(s, table_print_key_face_used, false), check_set_silent);
    String text;
    // A missing key and an unusable value both end at the default, so the box is filled with a
    // number in range either way.
    double size = globals_ini_read_string(s, table_print_key_size, text) ? table_print_size_parse(text)
                                                                          : table_print_size_default;
    size_box->text_set(String::from_double(size, -1).c_str());
    int padding = globals_ini_read_string(s, table_print_key_padding, text) ? table_print_padding_parse(text)
                                                                             : table_print_padding_default;
    padding_box->text_set(String::from_int(padding).c_str());
    String face;
    // Without a stored face the box keeps the text it has, at first the default list set in the
    // constructor.
    if (globals_ini_read_string(s, table_print_key_face, face)) face_box->text_set(face.c_str());
    return true;
  }
  globals_ini_write_bool(s, table_print_key_size_used, size_used->is_checked());
  globals_ini_write_bool(s, table_print_key_face_used, face_used->is_checked());
  // The texts are stored as they stand in the boxes; the range check happens on reading, here at
  // the next load and in options(). A stored "200" would come back as 10.
  globals_ini_write_string(s, table_print_key_size, size_box->text().c_str());
  globals_ini_write_string(s, table_print_key_face, face_text().c_str());
  globals_ini_write_string(s, table_print_key_padding, padding_box->text().c_str());
  return true;
}

TablePrintOptions TablePrintDialog::options() {
  TablePrintOptions o;
  // The size text is parsed again because the box may hold anything its input type lets through.
  // Padding has no checkbox and is therefore taken in every case.
  o.font_size = size_used->is_checked() ? table_print_size_parse(size_box->text()) : 0;
  if (face_used->is_checked()) o.font_face = face_text();
  o.padding = table_print_padding_parse(padding_box->text());
  return o;
}

// ---- printing ----

TablePrintViewer table_print_viewer_set(TablePrintViewer viewer) {
  // Handing back the previous hook lets a caller restore it afterwards.
  TablePrintViewer old = print_viewer;
  print_viewer = viewer;
  return old;
}

TablePrintStepWatch table_print_step_watch_set(TablePrintStepWatch watch) {
  TablePrintStepWatch old = step_watch;
  step_watch = watch;
  return old;
}

void print_table_as_html(WindowBase* owner, TableControl& table, const wchar_t* title, uint32_t exclude_mask) {
  // 1. Nothing to print.
  if (table.row_count() <= 0) return;
  String caption_w;
  caption_w.assign_w(title ? title : L"Print Table");
  // The dialog takes an 8-bit caption while the message window and boxes take the wide one, so
  // both forms are kept.
  String caption = caption_w;
  caption.to_multibyte(CODEPAGE_ANSI, "?", CODEPAGE_NO_BEST_FIT);
  // 2. The options.
  TablePrintOptions options;
  {
    // The inner scope destroys the dialog before the message window opens; only the copied options
    // outlive it.
    TablePrintDialog dialog;
    if (dialog.run_modal(owner, caption.c_str()) != dialog_result_ok) return;
    options = dialog.options();
  }
  // 3. The file, under a message window with Abort.
  PrintProgress progress(owner, caption_w.c_str_w());
  String extension_w;
  extension_w.assign_w(table_print_extension);
  String path_w = temp_file_name_with_extension_w(extension_w);
  if (path_w.is_empty()) {
    // The message window goes first, so it is not left standing while the error box waits for an
    // answer.
    progress.close();
    print_box(owner, caption_w.c_str_w(), table_print_no_temp_file);
    return;
  }
  // Registered before the export writes anything, so a file left half written by a failed export
  // is also removed at exit.
  exit_delete_register_w(path_w);
  // Borrows the text inside options, which must stay alive and unchanged until the export returns.
  // Null stands for the table's own face.
  const char* face = options.font_face.is_empty() ? nullptr : options.font_face.c_str();
  // A false result ends the request without a box from here; the destructor of progress closes the
  // window.
  if (!table.export_html_file(path_w, exclude_mask, print_picture(), options.font_size, face,
                              table_print_html_no_report, options.padding))
    return;
  // 4. The system's HTML printing.
  progress.step(L"Printing...");
  // Success here ends the job, and the fallback below is not tried.
  if (print_html_file(path_w.c_str_w())) return;
  // 5. Where it cannot start: an HTML view prints the file.
  progress.step(L"Loading...");
  // Waiting messages are handled first, so that a click on Abort already in the queue counts in
  // the test that follows.
  pump_messages();
  if (progress.aborted()) return;
  TablePrintViewer viewer = print_viewer ? print_viewer : html_view_print_file;
  HWND host = owner ? owner->hwnd : nullptr;
  // The query holds progress by reference, so a viewer may call it only until it returns.
  HtmlPrintResult result = viewer(host, path_w.c_str_w(), [&progress] { return progress.aborted(); });
  progress.close();
  // Only these two results bring up a box; any other ends quietly.
  if (result == HtmlPrintResult::failed) print_box(owner, caption_w.c_str_w(), table_print_no_browser);
  if (result == HtmlPrintResult::no_engine) print_box(owner, caption_w.c_str_w(), table_print_no_html_engine);
}
