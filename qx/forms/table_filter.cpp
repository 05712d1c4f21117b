// The row filter: preparing the text by mode, deciding each row, and the
// boxes of its errors (table_filter.h). The condition parser is in
// table_filter_condition.cpp, the dialog in table_filter_dialog.cpp.
#include "qx/forms/table_filter.h"

#include <windows.h>

#include "qx/core/codepage.h"
#include "qx/core/compare_ops.h"
#include "qx/core/locale.h"
#include "qx/core/regex.h"
#include "qx/core/text_search.h"
#include "qx/forms/search_replace.h"
#include "qx/stdcontrols/message_box_window.h"
#include "qx/stdcontrols/table_control.h"
#include "qx/system/shell_verbs.h"
#include "qx/window/error_box.h"

namespace {

bool is_blank_unit(wchar_t c) { return c == L' ' || c == L'\t' || c == L'\r' || c == L'\n'; }

// The text's units from `at` past any space, tab, CR and LF.
int skip_blanks(const wchar_t* p, int n, int at) {
  while (at < n && is_blank_unit(p[at])) ++at;
  return at;
}

SearchPhrase phrase_make(const wchar_t* p, int n, int code_page) {
  SearchPhrase phrase;
  phrase.text_w.assign_w(p, n);
  bool lost = false;
  wide_to_multibyte(p, n, phrase.text8, code_page, "?", CODEPAGE_NO_BEST_FIT, &lost);
  phrase.text8_whole = !lost;
  return phrase;
}

// The lead bytes of a double-byte code page (none for any other), so that
// an 8-bit search only takes matches that start on a character.
struct LeadBytes {
  bool lead[256] = {};
  bool any = false;

  explicit LeadBytes(int code_page) {
    CPINFO info{};
    if (!GetCPInfo(static_cast<UINT>(code_page), &info) || info.MaxCharSize != 2) return;
    for (int k = 0; k + 1 < MAX_LEADBYTES && (info.LeadByte[k] || info.LeadByte[k + 1]); k += 2)
      for (int b = info.LeadByte[k]; b <= info.LeadByte[k + 1]; ++b) lead[b] = any = true;
  }
};

// The phrase in an 8-bit cell, found only where a character starts.
bool found_in_bytes(const TableTextView& v, const SearchPhrase& phrase, const LeadBytes& leads, int flags) {
  if (!phrase.text8_whole) return false;
  int from = 0, boundary = 0;
  for (;;) {
    const int at = find_in_text(v.bytes, v.size, phrase.text8.c_str(), phrase.text8.length, from, flags);
    if (at < 0 || !leads.any) return at >= 0;
    while (boundary < at) boundary += leads.lead[static_cast<unsigned char>(v.bytes[boundary])] ? 2 : 1;
    if (boundary == at) return true;
    from = at + 1;
  }
}

// The Advanced mode's phrases: "|" alternative, "-" excluded, a quoted
// phrase, else up to a blank or "|"; empty phrases dropped.
std::vector<SearchPhrase> advanced_phrases(const String& text, int code_page) {
  std::vector<SearchPhrase> out;
  const wchar_t* p = text.c_str_w();
  const int n = text.length_w();
  int at = skip_blanks(p, n, 0);
  while (at < n) {
    bool alternative = false, exclude = false;
    if (p[at] == L'|') {
      alternative = true;
      at = skip_blanks(p, n, at + 1);
    }
    if (at < n && p[at] == L'-') {
      exclude = true;
      ++at;
    }
    int start = at, end = at;
    if (at < n && p[at] == L'"') {
      start = ++at;
      while (at < n && p[at] != L'"') ++at;
      end = at;
      if (at < n) ++at;  // the closing quote
    } else {
      while (at < n && !is_blank_unit(p[at]) && p[at] != L'|') ++at;
      end = at;
    }
    if (end > start) {
      SearchPhrase phrase = phrase_make(p + start, end - start, code_page);
      phrase.alternative = alternative;
      phrase.exclude = exclude;
      out.push_back(std::move(phrase));
    }
    at = skip_blanks(p, n, at);
  }
  return out;
}

// Whether the phrase occurs in a searched cell of the row.
bool phrase_in_row(TableControl& table, int row, int first_column, const SearchPhrase& phrase,
                   const LeadBytes& leads, int flags) {
  for (int c = first_column; c < table.column_count(); ++c) {
    if (table.is_column_hidden(c)) continue;
    const TableTextView v = table.cell_text_ptr(row, c);
    if (v.is_empty()) continue;
    const bool found = v.utf16 ? find_in_text_w(v.units(), v.unit_count(), phrase.text_w.c_str_w(),
                                                phrase.text_w.length_w(), 0, flags) >= 0
                               : found_in_bytes(v, phrase, leads, flags);
    if (found) return true;
  }
  return false;
}

bool alternative_follows(const std::vector<SearchPhrase>& phrases, size_t i) {
  for (size_t k = i; k < phrases.size(); ++k)
    if (phrases[k].alternative) return true;
  return false;
}

// The Simple and Advanced decision: the phrases in order with a running
// result (true at the start); an alternative after a true result ends it
// true, so a leading alternative shows the row.
bool phrases_visible(TableControl& table, int row, int first_column, const std::vector<SearchPhrase>& phrases,
                     const LeadBytes& leads, int flags) {
  bool result = true;
  for (size_t i = 0; i < phrases.size(); ++i) {
    if (result && phrases[i].alternative) return true;
    result = phrase_in_row(table, row, first_column, phrases[i], leads, flags) != phrases[i].exclude;
    if (!result && !alternative_follows(phrases, i + 1)) return false;
  }
  return result;
}

bool regex_visible(TableControl& table, int row, int first_column, Regex& regex) {
  for (int c = first_column; c < table.column_count(); ++c) {
    if (table.is_column_hidden(c)) continue;
    const String cell = table.cell_text_w(row, c);
    int position = 0, length = 0;
    if (regex.find_w(cell.c_str_w(), cell.length_w(), &position, &length, 0)) return true;
  }
  return false;
}

// The cell's date and time of day as the table reads date-times; a cell
// holding a date alone has that date and a null time (which compares as
// midnight).
DateTime cell_date_time(TableControl& table, int row, int column) {
  const DateTime read = table.cell_datetime(row, column);
  if (!read.is_null()) return read;
  const String text = table.cell_text(row, column);
  DateTime value;
  if (text.length == 0 || !value.date.parse(text.c_str(), locale_day_first())) return DateTime();
  return value;
}

bool condition_visible(TableControl& table, int row, const FilterCondition& cond) {
  switch (cond.kind) {
    case FilterCondition::number: {
      const double value = table.cell_number(row, cond.column);
      return compare_op(cond.op, &value, &cond.number_value);
    }
    case FilterCondition::text: {
      const String value = table.cell_text_w(row, cond.column);
      return compare_op_string(cond.op, &value, &cond.text_w);
    }
    case FilterCondition::date: {
      const Date value = cell_date_time(table, row, cond.column).date;
      return compare_op_date(cond.op, &value, &cond.datetime_value.date);
    }
    case FilterCondition::datetime: {
      const DateTime value = cell_date_time(table, row, cond.column);
      return compare_op_datetime(cond.op, &value, &cond.datetime_value);
    }
  }
  return true;
}

void regex_error_box(TableControl& table, const Regex& regex) {
  String text_w;
  text_w.assign_w(L"Error in regular expression.\r\n\r\n");
  text_w.append(regex.error_text());
  String caption_w;
  caption_w.assign_w(L"Error");
  MessageBoxWindow box;
  box.prepare(table.window, box_icon_error);
  box.button_ok_add();
  box.button_add("Help");
  box.texts_set_w(caption_w, text_w);
  if (box.run() == 1) shell_open_w(filter_regex_help_url, nullptr, SW_SHOWNORMAL);
}

void condition_error_box(TableControl& table, const String& message_w) {
  MessageBoxRequest request;
  request.kind = box_kind_ok;
  request.owner = table.window;
  request.caption.assign_w(L"Conditional Filter");
  request.text = message_w;
  request.style = box_icon_error;
  message_box_request_run(request);
}

// Shows every row from `first`; true when any changed.
bool show_rows(TableControl& table, int first) {
  bool changed = false;
  for (int r = first < 0 ? 0 : first; r < table.row_count(); ++r) changed |= table.row_hidden_set(r, false, 1);
  return changed;
}

}  // namespace

bool TableFilter::is_effective() const {
  if (!active) return false;
  const wchar_t* p = text.c_str_w();
  const int n = text.length_w();
  return skip_blanks(p, n, 0) < n;
}

std::vector<SearchPhrase> TableFilter::phrases(int code_page) const {
  if (mode == filter_mode_advanced) return advanced_phrases(text, code_page);
  std::vector<SearchPhrase> out;
  out.push_back(phrase_make(text.c_str_w(), text.length_w(), code_page));
  return out;
}

bool TableFilter::table_filter_apply(TableControl& table) {
  table.focus_cell_clear(0);
  bool changed = false;
  if (!is_effective()) {
    changed = show_rows(table, first_row);
  } else {
    Regex regex;
    FilterCondition condition;
    std::vector<SearchPhrase> list;
    if (mode == filter_mode_regex) {
      if (!regex.compile_w(text.c_str_w(), search_regex_options((options & filter_ignore_case) == 0))) {
        regex_error_box(table, regex);
        return false;
      }
    } else if (mode == filter_mode_conditional) {
      String message_w;
      if (!condition_parse(table, condition, message_w)) {
        condition_error_box(table, message_w);
        return false;
      }
    } else {
      list = phrases(table.code_page_get());
    }
    const int flags = options & (FIND_NOCASE | FIND_WHOLE_WORD);
    const LeadBytes leads(table.code_page_get());
    const int from_column = first_column < 0 ? 0 : first_column;
    for (int r = first_row < 0 ? 0 : first_row; r < table.row_count(); ++r) {
      bool visible = true;
      if (mode == filter_mode_regex) visible = regex_visible(table, r, from_column, regex);
      else if (mode == filter_mode_conditional) visible = condition_visible(table, r, condition);
      else visible = phrases_visible(table, r, from_column, list, leads, flags);
      changed |= table.row_hidden_set(r, !visible, 1);
    }
  }
  if (changed) table.sort(0);
  return changed;
}
