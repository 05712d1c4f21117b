// The edit box's statistics report: the counts of the whole text, the
// caret's place and the selection, shown in the statistics table dialog
// (Ctrl+S).
#include <windows.h>

#include "qx/stdcontrols/editbox.h"
#include "qx/stdcontrols/editbox_tool_hooks.h"
#include "qx/stdcontrols/editbox_tool_requests.h"
#include "qx/stdcontrols/text_statistics.h"
#include "qx/system/busy_state.h"
#include "qx/system/clipboard.h"

namespace {

constexpr const wchar_t* statistics_default_title = L"Editbox Statistics";

bool is_high_surrogate_unit(int c) { return c >= 0xD800 && c <= 0xDBFF; }
bool is_low_surrogate_unit(int c) { return c >= 0xDC00 && c <= 0xDFFF; }

// Counts a stretch as the report wants it: present characters always, the
// extended count only for 8-bit text.
TextStatistics statistics_of(const String& text, bool wide, int first, int last) {
  TextStatistics s;
  s.no_present = false;
  s.no_extended = wide;
  s.count(text, wide, first, last);
  return s;
}

// Splits the report into the dialog's rows: each line with a tab gives the
// name before it (its final ':' removed) and the rest as the value.
void statistics_rows_make(const String& report_w, EditboxToolHooks::StatisticsDialog& dialog) {
  const wchar_t* w = report_w.c_str_w();
  int n = report_w.length_w();
  int start = 0;
  while (start < n) {
    int end = start;
    while (end < n && w[end] != L'\r' && w[end] != L'\n') ++end;
    int tab = start;
    while (tab < end && w[tab] != L'\t') ++tab;
    if (tab < end) {
      int name_end = tab;
      if (name_end > start && w[name_end - 1] == L':') --name_end;
      String name, value;
      name.assign_w(w + start, name_end - start);
      value.assign_w(w + tab + 1, end - tab - 1);
      dialog.rows.emplace_back(std::move(name), std::move(value));
    }
    start = end;
    while (start < n && (w[start] == L'\r' || w[start] == L'\n')) ++start;
  }
}

}  // namespace

// The lines of a normal selection, the last counted only when the selection
// ends inside it.
static int selection_lines(EditboxControl& box) {
  int first = box.selection_start(), last = box.selection_end();
  int first_line = box.line_of(first), last_line = box.line_of(last);
  int start = 0, next = 0;
  bool ends_at_line_start = box.line_range(last_line, start, next) && start == last;
  return last_line - first_line + (ends_at_line_start ? 0 : 1);
}

// "Cursor/..." lines: the caret's column, line and index and the character
// after it.
static void caret_lines_append(EditboxControl& box, String& out) {
  out.append(String::from_format_w(L"Cursor/Column (starts at 0):\t%d\r\n", box.caret_column()));
  if (box.is_multi_line()) {
    out.append_w(L"Cursor/Line (starts at 1):\t");
    out.append(String::from_int64_grouped_w(box.caret_line_get() + 1));
    out.append_w(L"\r\nCursor/Index (starts at 0):\t");
    out.append(String::from_int64_grouped_w(box.caret));
    out.append_w(L"\r\n");
  }
  if (box.caret >= box.text_length()) return;
  bool wide = box.text_mode() == editbox_mode_utf16;
  int c = box.char_at(box.caret);
  int second = -1;
  String shown;
  if (wide) {
    shown.append_wchar(static_cast<wchar_t>(c));
    if (is_high_surrogate_unit(c) && box.caret + 1 < box.text_length() &&
        is_low_surrogate_unit(box.char_at(box.caret + 1))) {
      second = box.char_at(box.caret + 1);
      shown.append_wchar(static_cast<wchar_t>(second));
    }
  } else {
    char ch = static_cast<char>(c);
    shown.append(&ch, 1);
    box.to_wide(String(shown), shown);
  }
  out.append_w(L"Cursor/Character after:\t'");
  out.append(shown);
  out.append(String::from_format_w(L"' (%d, 0x%02X)", c, c));
  if (second >= 0) out.append(String::from_format_w(L" (%d, 0x%02X)", second, second));
  out.append_w(L"\r\n");
}

// "Selection/..." lines: the selected text counted as the whole text is,
// and for 8-bit text how often it occurs.
static void selection_lines_append(EditboxControl& box, String& out) {
  bool wide = box.text_mode() == editbox_mode_utf16;
  String selected = box.selection_text();
  if (selected.is_empty()) return;
  int length = wide ? selected.length_w() : selected.length;
  TextStatistics s = statistics_of(selected, wide, 0, length);
  if (box.selection_state != editbox_selection_block) s.lines = selection_lines(box);
  s.report_append(out, L"Selection/");
  if (wide) return;
  int occurrences = box.layout.text.count_occurrences(selected.c_str());
  if (occurrences > 1) out.append(String::from_format_w(L"Selection/Occurrences:\t%d\r\n", occurrences));
}

void EditboxControl::statistics_report(String& out) {
  if (!is_visible() || text_length() == 0) return;
  BusyCursor busy;
  busy.begin();
  bool wide = text_mode() == editbox_mode_utf16;
  TextStatistics all = statistics_of(layout.text, wide, 0, text_length());
  if (layout.canvas && layout.canvas->hdc) all.lines = layout.line_count_nonempty();
  all.report_append(out, L"All/");
  bool caret_shown = !(options & editbox_display_only) && !is_read_only() && !(flags & control_disabled);
  if (caret_shown) caret_lines_append(*this, out);
  if (has_selection()) selection_lines_append(*this, out);
}

void EditboxControl::statistics_run() {
  String report;
  statistics_report(report);
  statistics_show(report, nullptr);
}

void EditboxControl::statistics_show(const String& report, const wchar_t* title) {
  if (report.is_empty() || !editbox_tool_hooks.statistics_dialog_run) return;
  EditboxToolHooks::StatisticsDialog dialog;
  dialog.caption_w.assign_w(title ? title : statistics_default_title);
  statistics_rows_make(report, dialog);
  if (!editbox_tool_hooks.statistics_dialog_run(this, dialog)) return;
  clipboard_set_text_w(report, 0);
}
