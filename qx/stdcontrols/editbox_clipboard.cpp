// EditboxControl: copying, cutting and pasting through the clipboard, and
// loading, appending, saving and copying whole texts (editbox.h).
#include <cstdio>

#include "qx/controls/form_window.h"
#include "qx/core/codepage.h"
#include "qx/core/locale.h"
#include "qx/stdcontrols/editbox.h"
#include "qx/system/clipboard.h"

namespace {

constexpr wchar_t byte_order_mark = 0xFEFF;
const unsigned char utf8_mark[] = {0xEF, 0xBB, 0xBF};
const unsigned char utf16_le_mark[] = {0xFF, 0xFE};

// Control codes a paste drops: all below 32 except tab, LF and CR.
bool paste_drops(int c) { return c < 32 && c != '\t' && c != '\n' && c != '\r'; }
bool is_space_unit(int c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }

// Drops the pasted control codes and, when asked, the blanks at both ends
// of the units of s (C is char or wchar_t).
template <class C>
void paste_clean(String& s, bool trim) {
  // The length field counts bytes, so dividing by the unit size gives characters: 6 bytes are 6
  // units for char and 3 for wchar_t. The new length at the end is multiplied back the same way.
  int n = static_cast<int>(s.length / sizeof(C));
  if (n <= 0) return;
  C* p = reinterpret_cast<C*>(s.data);
  // Units are widened without a sign. A char of 0x80 or above could otherwise read as negative,
  // count as below 32 and be dropped as a control code.
  auto unit = [&](int i) { return sizeof(C) == 1 ? static_cast<unsigned char>(p[i]) : static_cast<uint16_t>(p[i]); };
  int first = 0, last = n;
  if (trim) {
    while (first < last && is_space_unit(unit(first))) ++first;
    while (last > first && is_space_unit(unit(last - 1))) --last;
  }
  // Compacts in place: kept never runs ahead of i, so no unit is overwritten before it is read.
  // Trimming " a\x01b " as char gives first 1 and last 4; a and b move to the front and the length
  // becomes 2.
  int kept = 0;
  for (int i = first; i < last; ++i)
    if (!paste_drops(unit(i))) p[kept++] = p[i];
  s.length_in_block_set(kept * static_cast<int>(sizeof(C)));
}

// The locale of a GDI character set (0 when it has none).
LCID charset_locale(int charset) {
  // A negative character set counts as DEFAULT_CHARSET.
  int language = charset_to_langid(charset < 0 ? DEFAULT_CHARSET : charset);
  if (language == 0) return 0;
  return MAKELCID(MAKELANGID(language, SUBLANG_DEFAULT), SORT_DEFAULT);
}

// The first bytes of a file; empty when it cannot be read.
String file_head(const String& path_w, int count) {
  String head;
  // Sharing for both reading and writing lets the open succeed while another program has the file
  // open for writing.
  HANDLE file = CreateFileW(path_w.c_str_w(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING,
                            FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE) return head;
  // The buffer bounds count: a caller must not ask for more than 8 bytes. A shorter file gives a
  // shorter result, so callers test the length first.
  char buffer[8] = {};
  DWORD read = 0;
  if (ReadFile(file, buffer, static_cast<DWORD>(count), &read, nullptr)) head.assign(buffer, static_cast<int>(read));
  CloseHandle(file);
  return head;
}

}  // namespace

// ---- copying ----

bool EditboxControl::clipboard_copy(uint32_t copy_flags) {
  // A password box refuses before any text is collected, which blocks cutting as well, since cut()
  // comes through here.
  if (layout.password) return false;
  String out;
  bool line_taken = false;
  if (!(copy_flags & editbox_copy_whole)) {
    if ((copy_flags & editbox_copy_needs_selection) && !has_selection()) return false;
    // Without a selection, the line branch runs only when the caller passes editbox_copy_line;
    // otherwise an empty result is left to the whole-text fallback below.
    if (has_selection() || !(copy_flags & editbox_copy_line)) {
      out = selection_text();
    } else {
      int start = 0, next = 0;
      if (line_range(caret_line_get(), start, next)) {
        // The line's own break is stripped and a single LF added, so every line leaves in one
        // form. For "ab\r\n" at start 0, next is 4, end falls to 2 and out becomes "ab\n". An
        // empty line still gives "\n", which keeps it from falling into the whole-text fallback.
        int end = next;
        while (end > start && (char_at(end - 1) == '\n' || char_at(end - 1) == '\r')) --end;
        if (text_mode() == editbox_mode_utf16) {
          out.assign_w(layout.text.c_str_w() + start, end - start);
          out.append_wchar(L'\n');
        } else {
          out.assign(layout.text.c_str() + start, end - start);
          out.append("\n", 1);
        }
        line_taken = true;
      }
    }
  }
  if (out.is_empty() && ((copy_flags & editbox_copy_whole) || !(copy_flags & editbox_copy_no_whole_fallback)))
    out = copy_text.is_empty() ? layout.text : copy_text;
  if (out.is_empty() && !(copy_flags & editbox_copy_empty_ok)) return false;
  bool placed;
  if (text_mode() == editbox_mode_utf16) {
    out.to_crlf_w();
    placed = clipboard_set_text_w(out, 0);
  } else {
    out.to_crlf();
    placed = clipboard_set_text(out, 0, charset_locale(font.charset));
  }
  // The text leaves the box only once the clipboard holds it.
  if (placed && (copy_flags & editbox_copy_cut)) {
    // The line case needs its own flag because no selection exists then to tell delete_selection
    // what to remove.
    if (line_taken)
      delete_line(editbox_caret_line_arg, 0);
    else if (has_selection())
      delete_selection();
  }
  return placed;
}

bool EditboxControl::cut() {
  // Only a multi-line box may cut the caret line when nothing is selected.
  return clipboard_copy(is_multi_line() ? editbox_copy_cut | editbox_copy_line : editbox_copy_cut);
}

// ---- pasting ----

bool EditboxControl::paste_possible() { return clipboard_has_text(); }

bool EditboxControl::paste() {
  // The order decides who gets the paste: the override first, then a file list, and text last.
  if (paste_override()) return true;
  if (clipboard_has_files()) {
    files_paste();
    return true;
  }
  String wide;
  if (!clipboard_get_text_w(wide)) return false;
  // Only an empty 8-bit box may change over here, so no existing text has to be converted. The
  // scan stops at the first unit of 0x100 or above, and a true answer from the window's hook keeps
  // the box 8-bit.
  if (text_mode() == editbox_mode_8bit && text_length() == 0 && (options2 & editbox2_may_turn_unicode)) {
    bool latin1 = true;
    for (int i = 0; i < wide.length_w() && latin1; ++i) latin1 = static_cast<uint16_t>(wide.c_str_w()[i]) < 0x100;
    bool refused = !latin1 && editbox_window_hooks.editbox_mode_query && window &&
                   editbox_window_hooks.editbox_mode_query(window, this);
    if (!latin1 && !refused) unicode_switch();
  }
  if (wide.length_w() > 0 && wide.c_str_w()[0] == byte_order_mark) wide.keep_range_w(1, INT_MAX);
  // The mode is read again because unicode_switch may just have changed it.
  if (text_mode() == editbox_mode_utf16) return paste_text_w(wide);
  String narrow;
  to_8bit(wide, narrow);
  return paste_text(narrow);
}

bool EditboxControl::paste_text(String given) {
  // The blanks go before normalizing, the control codes once more after it, so the text inserted
  // has passed the filter in its final form. Text that ends up empty inserts nothing and answers
  // false.
  if (options2 & editbox2_paste_trims) paste_clean<char>(given, true);
  inserted_text_normalize(given);
  paste_clean<char>(given, false);
  if (given.is_empty() || paste_text_override(given)) return false;
  if (has_mask()) return mask_paste_text(given);
  return insert_text(given, 0, editbox_select_by_setting);
}

bool EditboxControl::paste_text_w(String given) {
  if (options2 & editbox2_paste_trims) paste_clean<wchar_t>(given, true);
  inserted_text_normalize_w(given);
  paste_clean<wchar_t>(given, false);
  if (given.is_empty() || paste_text_override(given)) return false;
  return insert_text(given, editbox_insert_wide, editbox_select_by_setting);
}

void EditboxControl::files_paste() {
  Deque<String> files;
  clipboard_get_file_list(files, DROP_WIDE_NAMES);
  char message[96];
  std::snprintf(message, sizeof message, "You have pasted %d file%s into an editbox.", files.count,
                files.count == 1 ? "" : "s");
  // The list is passed by address and lives only in this function, so the handler must not keep
  // the pointer after it returns.
  files_drop_handle(reinterpret_cast<ControlArg>(&files), "Paste Files", message, nullptr);
}

// ---- whole texts ----

void EditboxControl::text_load(const String& given, int how) {
  if (given.is_empty()) return;
  // The one snapshot of the load is the one change_begin records.
  change_begin(true);
  if (how == editbox_load_insert) {
    insert_text(given, editbox_insert_no_notify | editbox_insert_wide_in_utf16, editbox_select_none);
  } else if (how == editbox_load_append) {
    // The text comes in the box's own form, as for the insertion.
    if (text_mode() == editbox_mode_utf16) {
      // The text is already UTF-16 here, while text_append would convert it from 8-bit. That
      // function is therefore bypassed, and its caret line reset and scrollbar refresh are
      // repeated.
      layout.text_append_w(given.c_str_w());
      caret_line = -1;
      scrollbars_refresh();
    } else {
      text_append(given, true);
    }
    caret_set(text_length(), true);
  } else if (how == editbox_load_replace) {
    text_set(given);
    caret_set(text_length(), true);
  }
  // Pairs with change_begin on every path after the empty test, even when how matches no case.
  change_end();
}

void EditboxControl::text_append(const String& given, bool line_break_first) {
  if (given.is_empty()) return;
  if (text_mode() == editbox_mode_utf16) {
    String wide;
    // A failed conversion leaves the box unchanged.
    if (!to_wide(given, wide)) return;
    layout.text_append_w(wide.c_str_w());
  } else {
    String s = given;
    int n = text_length();
    // Appending "cd" to "ab" in a multi-line box inserts "\ncd"; after "ab\n", or into an empty
    // box, no break is added.
    bool ends_with_break = n > 0 && (char_at(n - 1) == '\n' || char_at(n - 1) == '\r');
    if (is_multi_line() && line_break_first && n > 0 && !ends_with_break) s.insert_fill('\n', 1, 0);
    inserted_text_normalize(s);
    layout.text_append(s.c_str());
  }
  caret_line = -1;
  scrollbars_refresh();
}

bool EditboxControl::save_text_get(const String& path_w, uint32_t save_flags, String& out) {
  out = (save_flags & editbox_save_selection) ? selection_text() : layout.text;
  if (text_mode() != editbox_mode_utf16) {
    out.to_crlf();
    return true;
  }
  // The existing file decides the encoding of UTF-16 text: one starting with the UTF-8 mark stays
  // UTF-8, while a missing, unreadable or shorter file gets UTF-16.
  String head = file_head(path_w, 3);
  if (head.length == 3 && std::memcmp(head.data, utf8_mark, 3) == 0) {
    String utf8;
    if (!out.is_empty()) wide_to_multibyte_str(out, utf8, CP_UTF8, "?");
    utf8.to_crlf();
    // The mark goes in after the line breaks are converted, so that conversion sees text alone. An
    // empty text gives a result of just the mark.
    utf8.replace(0, 0, reinterpret_cast<const char*>(utf8_mark), 3);
    out.take(utf8);
    return true;
  }
  out.to_crlf_w();
  out.replace(0, 0, reinterpret_cast<const char*>(utf16_le_mark), 2);
  return true;
}

void EditboxControl::assign_from(EditboxControl& other) {
  if (other.text_mode() == editbox_mode_utf16)
    text_set_w(other.layout.text.c_str_w());
  else
    text_set(other.layout.text.c_str());
  // Selection and caret are positions in the text, so they are taken over after the text is in
  // place.
  selection_record_set(other.selection_record());
  caret_set(other.caret, true);
}
