// TableControl: the table as an HTML table element ("Export to HTML file",
// and the writer the CSV editor's exports and printing use), and the
// column output options behind it.
#include <windows.h>

#include "qx/controls/form_window.h"
#include "qx/core/html_entities.h"
#include "qx/core/html_text.h"
#include "qx/core/string_stream.h"
#include "qx/stdcontrols/dialog_hooks.h"
#include "qx/stdcontrols/table_control.h"
#include "qx/stdcontrols/table_export.h"
#include "qx/stdcontrols/table_export_settings.h"
#include "qx/system/busy_state.h"
#include "qx/system/file.h"
#include "qx/system/message_pump.h"
#include "qx/system/shell_dialogs.h"
#include "qx/system/ticks.h"

namespace {

// write_html and export_html_file flags.
enum : uint32_t {
  // This flag silences only the success report, while HTML_EXPORT_NO_ERROR_BOX silences both
  // failure boxes; the return value tells the outcome either way.
  HTML_EXPORT_NO_REPORT = 0x1,
  HTML_EXPORT_NO_ERROR_BOX = 0x2,
  HTML_EXPORT_NO_BUSY = 0x4,
};
constexpr int html_export_buffer_capacity = 32 * 1024;
constexpr uint32_t html_export_pump_ms = 25;
constexpr unsigned html_export_cell_flags =
    TEXT_HTML_UTF16 | TEXT_HTML_NO_MAIL_LINKS | TEXT_HTML_NO_URL_LINKS | TEXT_HTML_NO_HTML | TEXT_HTML_NO_BODY;

// The font family for the style attribute: trimmed; in apostrophes when it
// holds a space and none of , ' "; a quote mark, '<' and '&' as entities
// so that the family cannot end the attribute.
String html_export_family(const char* font_family) {
  // A null family counts as empty, and an empty result makes the table tag leave out font-family.
  String family(font_family ? font_family : "");
  family.trim_left_whitespace();
  family.trim_right_whitespace();
  if (family.is_empty()) return family;
  bool has_space = false, has_stop = false;
  for (int i = 0; i < family.length; ++i) {
    char c = family.data[i];
    if (c == ' ') has_space = true;
    // A comma means a list and a quote mark means the caller has quoted already, so quoting the
    // whole again would turn it into one wrong name. Courier New becomes 'Courier New', but Segoe
    // UI, Arial stays as it is.
    if (c == ',' || c == '\'' || c == '"') has_stop = true;
  }
  String out;
  if (has_space && !has_stop) out.append("'");
  for (int i = 0; i < family.length; ++i) {
    char c = family.data[i];
    if (c == '"') out.append("&quot;");
    else if (c == '<') out.append("&lt;");
    else if (c == '&') out.append("&amp;");
    else out.append(&c, 1);
  }
  if (has_space && !has_stop) out.append("'");
  return out;
}

// The table element's opening tag.
void html_export_table_tag(StringStream& out, double font_size, const char* font_family, int cell_padding) {
  out.write_format("<table width=\"100%%\" cellpadding=%d cellspacing=0 rules=all border=2 frame=box align=center",
                   cell_padding);
  String style;
  // A size of zero or less writes no font-size, which leaves the size to the reader of the page.
  if (font_size > 0) {
    style.append("font-size: ");
    style.append(String::from_double(font_size, -1));
    style.append("pt; ");
  }
  String family = html_export_family(font_family);
  if (!family.is_empty()) {
    style.append("font-family: ");
    style.append(family);
    style.append("; ");
  }
  if (!style.is_empty()) {
    // Each piece ends in a semicolon and a space, so the last two characters are a spare
    // separator: "font-family: Arial; " becomes "font-family: Arial".
    style.drop_right(2);
    out.write_concat(" style=\"", style.c_str(), "\"", nullptr);
  }
  out.write_concat(">\r\n", nullptr);
}

// The text goes out unescaped, so callers must pass finished HTML; write_html encodes names and
// cell texts before it calls this.
void html_export_cell(StringStream& out, String text) {
  out.write_concat("<td>", nullptr);
  out.write_string(text);
  out.write_concat("</td>\r\n", nullptr);
}

// The busy indication of one export: the overlay and the wait cursor,
// and the pumping at most every 25 ms.
struct HtmlExportBusy {
  FormWindow* window = nullptr;
  bool overlay = false;
  DialogSpinner* spinner = nullptr;
  BusyCursor cursor;
  uint32_t last_pump = 0;

  void begin(FormWindow* w, uint32_t flags) {
    // The clock starts before the early return because pump() runs even when no overlay is shown.
    last_pump = tick_now();
    // After this return overlay stays false, which makes pump() use the ordinary message pump and
    // end() do nothing.
    if ((flags & HTML_EXPORT_NO_BUSY) || !w || w->modal_child) return;
    window = w;
    overlay = true;
    spinner = dialog_busy_spinner_start(window);
    cursor.begin();
  }
  void pump() {
    // With last_pump at 1000, a call at 1020 returns at once and one at 1025 pumps, so short rows
    // do not each pay for a message loop.
    if (tick_distance(last_pump, tick_now()) < html_export_pump_ms) return;
    if (overlay) pump_messages_no_input();
    else pump_messages();
    // The clock is read again so that time spent handling messages does not count towards the next
    // interval.
    last_pump = tick_now();
  }
  void end() {
    // Clearing overlay below makes a second call harmless, which matters because write_html calls
    // end() and the destructor calls it again.
    if (!overlay) return;
    dialog_busy_spinner_stop(spinner);
    spinner = nullptr;
    pump_messages_no_input();
    cursor.end();
    overlay = false;
  }
  ~HtmlExportBusy() { end(); }
};

void html_export_error(FormWindow* window, const char* lead, const String& error_text) {
  String message(lead);
  message.append(error_text);
  message.to_wide(CP_ACP);
  WindowBase::error_show_w(window, message.c_str_w(), L"Error");
}

}  // namespace

TableColumn* TableControl::column_not_exported_set(int column, bool on) {
  TableColumn* col = this->column(column);
  // The bit marks a column to leave out, but write_html heeds it only when the caller's
  // exclude_mask contains it. An unknown column changes nothing and gives null.
  if (col)
    col->output_options = on ? (col->output_options | COLUMN_OUTPUT_NOT_HTML)
                             : (col->output_options & ~COLUMN_OUTPUT_NOT_HTML);
  return col;
}

bool TableControl::write_html(ByteSink& stream, uint32_t exclude_mask, double font_size, const char* font_family,
                              uint32_t flags, int cell_padding) {
  HtmlExportBusy busy;
  busy.begin(window, flags);
  // An open editor is committed first so that the cell texts read below include what the user has
  // just typed.
  commit_edit();
  StringStream out;
  out.text.realloc_buffer(html_export_buffer_capacity);
  bool ok = true;
  // One shared bit is enough to leave a column out, and a mask of 0 exports all columns. The col
  // elements, header and rows all use this test, which keeps their cells aligned.
  auto included = [&](int c) { return !(column(c)->output_options & exclude_mask); };
  // Step 1: the table tag, the column weights and the header row.
  html_export_table_tag(out, font_size, font_family, cell_padding);
  // The star makes the pixel width a relative weight: columns of 100 and 300 get a quarter and
  // three quarters of the table's width.
  for (int c = 0; c < column_count(); ++c)
    if (included(c)) out.write_format("<col width=\"%d*\">\r\n", column(c)->width);
  out.write_concat("<thead style=\"font-weight: bold; font-size: 1.1em\"><tr>\r\n", nullptr);
  for (int c = 0; c < column_count(); ++c) {
    if (!included(c)) continue;
    String name = column_name_w(c);
    String html;
    // Quote marks may stay as they are because the name lands in element text, not in an
    // attribute.
    html_encode_w(html, name.c_str_w(), name.length_w(), is_html_safe_keep_quotes);
    html_export_cell(out, html);
  }
  out.write_concat("</tr></thead>\r\n", nullptr);
  // Step 2: the shown rows in storage order.
  for (int row = 0; ok && row < row_count(); ++row) {
    if (is_row_hidden(row)) continue;
    out.write_concat("<tr>\r\n", nullptr);
    for (int c = 0; c < column_count(); ++c) {
      if (!included(c)) continue;
      String text = cell_text_w(row, c);
      // The text is converted in place, so the same variable holds HTML when it is written on the
      // next line.
      text_to_html(text, html_export_cell_flags, nullptr);
      html_export_cell(out, text);
    }
    out.write_concat("</tr>\r\n", nullptr);
    busy.pump();
    // The buffer is handed on once it has grown to the threshold, so a large table is not held in
    // memory whole. A failed write clears ok, which ends the row loop.
    ok = stream.flush_buffer(out, TABLE_HTML_FLUSH_BYTES);
  }
  out.write_concat("</table>\r\n", nullptr);
  // The threshold of 1 forces out whatever remains, however little; after an earlier failure
  // nothing more is written.
  ok = ok && stream.flush_buffer(out, 1);
  busy.end();
  return ok;
}

bool TableControl::export_html_file(const String& path_w, uint32_t exclude_mask, Picture* icon, double font_size,
                                    const char* font_family, uint32_t flags, int cell_padding) {
  File file;
  if (file.open(path_w, FOPEN_CREATE_ALWAYS | FOPEN_WRITE_ONLY | FOPEN_WIDE_NAME) != 0 || !file.is_open()) {
    // The export stops here before any table work, so an open editor is not committed when the
    // file cannot be created.
    if (!(flags & HTML_EXPORT_NO_ERROR_BOX)) html_export_error(window, "Failed to create file.\r\n\r\n", file.error_text);
    return false;
  }
  bool ok = write_html(file, exclude_mask, font_size, font_family, flags, cell_padding);
  // The text is copied before close() so that closing cannot replace the reason for the failed
  // write.
  String error_text = file.error_text;
  file.close();
  if (!ok) {
    if (!(flags & HTML_EXPORT_NO_ERROR_BOX)) html_export_error(window, "Failed to write file.\r\n\r\n", error_text);
    return false;
  }
  // The hook is optional; without one a successful export ends silently.
  if (!(flags & HTML_EXPORT_NO_REPORT) && dialog_hooks.export_result_report) {
    String caption;
    caption.assign_w(L"Export Table To HTML");
    dialog_hooks.export_result_report(window, path_w, caption, String());
  }
  return true;
}

bool TableControl::export_html_dialog(uint32_t exclude_mask, Picture* icon, double font_size, const char* font_family,
                                      uint32_t flags) {
  if (!window) return false;
  String path_w = table_export_path_get(true);
  // The stored path is in the ANSI code page while the dialog takes and returns UTF-16, hence the
  // conversion here and the reverse one before storing.
  path_w.to_wide(CP_ACP);
  if (!file_open_save_dialog(window->hwnd, FILE_DIALOG_SAVE, path_w, L"HTML Files (*.htm;*.html)\0*.htm;*.html\0",
                             L"htm", L"Export To HTML File"))
    return false;
  bool ok = export_html_file(path_w, exclude_mask, icon, font_size, font_family, flags, 2);
  String path = path_w;
  path.to_multibyte(CP_ACP);
  // The chosen path is remembered even when the export failed, so the next dialog starts from it.
  table_export_path_set(true, path);
  return ok;
}
