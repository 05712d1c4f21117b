// TableControl: "Trim column whitespace": trimming one cell in its own
// encoding, every shown cell of a column, and the "Trim Whitespace" dialog
// (through DialogHooks) with its choices kept in the global settings.
#include "qx/stdcontrols/dialog_hooks.h"
#include "qx/stdcontrols/message_box_window.h"
#include "qx/stdcontrols/table_control.h"
#include "qx/system/ini_settings_store.h"

namespace {

// The command and caption a derived table sees for the trim.
constexpr int trim_command = 11453;
constexpr const char* trim_caption = "Trim Column";
// The settings section and keys of the dialog's choices.
constexpr const char* trim_section = "Table";
constexpr const char* trim_key_leading = "TrimColumnLeading";
constexpr const char* trim_key_trailing = "TrimColumnTrailing";
constexpr const char* trim_key_reduce = "TrimColumnReduce";

// The trims of the flags on 8-bit or UTF-16 text, in their fixed order;
// the characters removed.
int trim_text(String& text, bool wide, uint32_t trim_flags) {
  // Lengths are taken in the text's own units, bytes or UTF-16 units, before and after. Trimming
  // both ends of " ab " goes from 4 to 2 and returns 2.
  const int before = wide ? text.length_w() : text.length;
  if (trim_flags & TABLE_TRIM_LEADING) wide ? text.trim_left_whitespace_w() : text.trim_left_whitespace();
  if (trim_flags & TABLE_TRIM_TRAILING) wide ? text.trim_right_whitespace_w() : text.trim_right_whitespace();
  if (trim_flags & TABLE_TRIM_LINE_STARTS) wide ? text.trim_line_starts_w() : text.trim_line_starts();
  if (trim_flags & TABLE_TRIM_LINE_ENDS) wide ? text.trim_line_ends_w() : text.trim_line_ends();
  if (trim_flags & TABLE_TRIM_REDUCE_SPACES) wide ? text.collapse_spaces_w() : text.collapse_spaces();
  return before - (wide ? text.length_w() : text.length);
}

// A count with thousands separators, four-digit numbers too.
String trim_grouped_w(int64_t value) {
  String out = String::from_int64_w(value);
  out.group_thousands_w(true);
  return out;
}

// One routine serves both directions, so loading and saving use the same keys. The int locals are
// there because exchange_int works through int pointers.
void trim_choices_exchange(TableTrimChoice& choice, bool writing) {
  INI_SettingsStore store;
  store.set_path(trim_section);
  store.writing = writing;
  int leading = choice.leading, trailing = choice.trailing;
  store.exchange_int(trim_key_leading, &leading);
  store.exchange_int(trim_key_trailing, &trailing);
  if (writing) store.write_bool(trim_key_reduce, choice.reduce);
  else store.read_bool(trim_key_reduce, choice.reduce);
  choice.leading = leading;
  choice.trailing = trailing;
}

// Just these four characters count as blank in the check made before a copy; a no-break space does
// not.
bool trim_blank(unsigned unit) { return unit == ' ' || unit == '\t' || unit == '\r' || unit == '\n'; }
bool trim_space_or_tab(unsigned unit) { return unit == ' ' || unit == '\t'; }
bool trim_break(unsigned unit) { return unit == '\r' || unit == '\n'; }

// Whether the flags would remove anything from the stored units, read in
// place: most cells of a column have nothing to trim and are not copied.
template <class C>
bool trim_needed(const C* units, int n, uint32_t trim_flags) {
  // An empty cell ends here, which also keeps units[n - 1] within the text.
  if (n <= 0) return false;
  // A negative 8-bit char becomes a very large unsigned value, so bytes above 127 match none of
  // the blanks.
  const unsigned first = static_cast<unsigned>(units[0]);
  const unsigned last = static_cast<unsigned>(units[n - 1]);
  // The start of the text is also the start of its first line, so both flags look at the first
  // unit.
  if ((trim_flags & (TABLE_TRIM_LEADING | TABLE_TRIM_LINE_STARTS)) && trim_blank(first)) return true;
  if ((trim_flags & (TABLE_TRIM_TRAILING | TABLE_TRIM_LINE_ENDS)) && trim_blank(last)) return true;
  const bool lines = (trim_flags & (TABLE_TRIM_LINE_STARTS | TABLE_TRIM_LINE_ENDS)) != 0;
  const bool reduce = (trim_flags & TABLE_TRIM_REDUCE_SPACES) != 0;
  // When only the two ends were asked for, they have decided the answer and the scan is spared.
  if (!lines && !reduce) return false;
  for (int i = 1; i < n; ++i) {
    const unsigned a = static_cast<unsigned>(units[i - 1]);
    const unsigned b = static_cast<unsigned>(units[i]);
    // Either line flag accepts both pair orders, so "a \nb" gives true even for line starts alone.
    // Such a yes may be too generous; trim_cell then finds nothing removed and stores nothing.
    if (lines && ((trim_break(a) && trim_space_or_tab(b)) || (trim_space_or_tab(a) && trim_break(b)))) return true;
    if (reduce && a == ' ' && b == ' ') return true;
  }
  return false;
}

// Values 1 and 2 exclude each other for each end, and other values set no flag. Leading 2,
// trailing 1 and reduce give LINE_STARTS, TRAILING and REDUCE_SPACES together.
uint32_t trim_flags_of(const TableTrimChoice& choice) {
  uint32_t out = 0;
  if (choice.leading == 1) out |= TABLE_TRIM_LEADING;
  if (choice.leading == 2) out |= TABLE_TRIM_LINE_STARTS;
  if (choice.trailing == 1) out |= TABLE_TRIM_TRAILING;
  if (choice.trailing == 2) out |= TABLE_TRIM_LINE_ENDS;
  if (choice.reduce) out |= TABLE_TRIM_REDUCE_SPACES;
  return out;
}

}  // namespace

// Returns -1 for an invalid cell, 0 when nothing changed or the cell holds a control or an
// integer, else the units removed.
int32_t TableControl::trim_cell(int row, int column, uint32_t trim_flags) {
  if (!is_valid_cell(row, column)) return -1;
  if (cell_control(row, column) || columns_[column]->type == table_column_integer) return 0;
  TableTextView view = store_.text(row, column);
  if (view.utf16 ? !trim_needed(view.units(), view.unit_count(), trim_flags)
                 : !trim_needed(view.bytes, view.size, trim_flags))
    return 0;
  ++table_column_tool_counters().texts_copied;
  String text;
  store_.text_raw(row, column, text);
  const int removed = trim_text(text, view.utf16, trim_flags);
  // An unchanged text is not written back, so its key stays valid.
  if (removed <= 0) return 0;
  key_invalidate(row, column);
  store_.text_set(row, column, text, view.utf16);
  // trim_column_run sets redraw_immediately to 0, so this repaint happens for single trims, not
  // within a column run.
  if (redraw_immediately) cell_repaint(row, column);
  return removed;
}

// Drops the refused answer: 0 can mean a refused trim as well as a column with nothing to trim.
int32_t TableControl::trim_column(int column, int* removed, uint32_t trim_flags) {
  bool refused = false;
  return trim_column_run(column, removed, trim_flags, refused);
}

int32_t TableControl::trim_column_run(int column, int* removed, uint32_t trim_flags, bool& refused) {
  if (removed) *removed = 0;
  // Counts as refused until the column proves valid and edit_focus_lost raises no objection, so
  // each early return reports it.
  refused = true;
  if (!is_valid_column(column)) return 0;
  end_edit(false);
  if (edit_focus_lost(trim_command, column, reinterpret_cast<ControlArg>(trim_caption))) return 0;
  refused = false;
  int changed = 0;
  // Summed in 64 bits and capped at INT32_MAX for the int result.
  int64_t characters = 0;
  const uint8_t redraw = redraw_immediately;
  redraw_immediately = 0;
  for (int position = 0; position < static_cast<int>(positions.size()); ++position) {
    const int row = positions[position];
    if (is_row_hidden(row)) continue;
    int n = trim_cell(row, column, trim_flags);
    // Skips both 0 and the -1 of an invalid cell, so neither enters the totals.
    if (n <= 0) continue;
    ++changed;
    characters += n;
  }
  redraw_immediately = redraw;
  invalidate();
  if (removed) *removed = characters > INT32_MAX ? INT32_MAX : static_cast<int>(characters);
  // Sent even when changed is 0, as the counterpart of the edit_focus_lost question.
  edit_begin_request(trim_command, column, changed);
  return changed;
}

void TableControl::trim_column_dialog(int column, const char* help_topic) {
  // Steps 1 and 2: the dialog with the saved choices.
  TableTrimChoice choice;
  choice.column = column;
  choice.help_topic = help_topic;
  trim_choices_exchange(choice, false);
  // Step 3.
  if (!dialog_hooks.trim_column_ask || !dialog_hooks.trim_column_ask(*this, choice)) return;
  // Saved before the trim, so the choices are remembered even if the table refuses the run.
  trim_choices_exchange(choice, true);
  // Step 4.
  int characters = 0;
  bool refused = false;
  // Uses the column in choice, not the parameter, since the dialog hook is handed choice and may
  // have picked another one.
  const int cells = trim_column_run(choice.column, &characters, trim_flags_of(choice), refused);
  // A refusal shows no message, unlike a run that found nothing to trim.
  if (refused) return;
  MessageBoxRequest request;
  request.kind = box_kind_ok;
  request.owner = reinterpret_cast<WindowBase*>(window);
  request.caption.assign_w(L"Trim Column Whitespace");
  if (cells > 0) {
    request.text = trim_grouped_w(characters);
    request.text.append_w(L" characters were trimmed from ");
    request.text.append(trim_grouped_w(cells));
    request.text.append_w(L" cells.");
  } else {
    request.text.assign_w(L"No cells were trimmed.");
  }
  message_box_request_run(request);
}
