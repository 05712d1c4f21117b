// EditboxControl: the paragraph tools: alphabetize, discard duplicates,
// discard paragraphs by length or by a text test (with the dialog's run),
// normalize spaces and trim trailing spaces. Each is a text function run by
// the transform engine, so each acts on the selected paragraphs or the whole
// text as one undo step (editbox.h, editbox_paragraph_tools.h).
#include <cstdio>

#include "qx/core/compare_ops.h"
#include "qx/core/text_search.h"
#include "qx/stdcontrols/editbox.h"
#include "qx/stdcontrols/editbox_tool_hooks.h"
#include "qx/stdcontrols/message_box_window.h"
#include "qx/system/busy_state.h"
#include "qx/system/message_pump.h"
#include "qx/system/sound.h"

namespace {

// Runs the paragraph tools by handing small text functions to apply_text_transform. Each function
// takes the text and one intptr_t, which carries a width flag, the sort bits or the address of a
// DiscardRule on the caller's stack. The public methods build that argument from text_mode, run
// the transform and report by message box, error sound or returned count.
// discard_paragraphs_dialog ties the discarding together: it repeats the dialog until the choice
// passes its checks, calls the method for the chosen mode and then offers Undo.
constexpr const char* discard_title = "Discard Paragraphs Containing";
constexpr const char* duplicates_title = "Discard Duplicate Paragraphs";
// The result box's buttons: OK, then Undo.
constexpr int discard_undo_button = 1;

// The "Working..." window over a long text while a tool runs.
class WorkingWindow {
 public:
  WorkingWindow(EditboxControl* box, const char* title) {
    // Texts of 500000 characters or fewer, or a hook that is not set, leave window_ null, and the
    // destructor then closes nothing.
    if (box->text_length() > editbox_working_window_length && editbox_tool_hooks.working_window_open)
      window_ = editbox_tool_hooks.working_window_open(box, title);
  }
  ~WorkingWindow() {
    if (window_ && editbox_tool_hooks.working_window_close) editbox_tool_hooks.working_window_close(window_);
  }
  // A copy would close the same window a second time.
  WorkingWindow(const WorkingWindow&) = delete;
  WorkingWindow& operator=(const WorkingWindow&) = delete;

 private:
  void* window_ = nullptr;
};

// The argument of the sort: bit 0 UTF-16, bit 1 descending.
constexpr intptr_t sort_wide = 0x1;
constexpr intptr_t sort_descending = 0x2;

int tools_sort(String& t, intptr_t how) {
  bool descending = (how & sort_descending) != 0;
  return (how & sort_wide) ? t.sort_lines_w(descending) : t.sort_lines(descending);
}
int tools_duplicates(String& t, intptr_t wide) { return wide ? t.remove_duplicate_lines_w() : t.remove_duplicate_lines(); }
int tools_spaces(String& t, intptr_t wide) {
  return wide ? t.double_space_after_periods_w() : t.double_space_after_periods();
}
int tools_trim(String& t, intptr_t wide) { return wide ? t.trim_line_ends_w() : t.trim_line_ends(); }

// ---- discarding paragraphs in one pass ----

// What a discarding pass tests each paragraph with.
struct DiscardRule {
  // Must match the text's real width, since tools_discard picks the character type from it.
  bool wide = false;
  // Chooses which fields count: op and limit when true, otherwise pattern, find_flags and how.
  bool by_length = false;
  int op = 0;
  int limit = 0;
  String pattern;  // in the text's width
  int find_flags = 0;
  int how = discard_test_contains;
};

template <class T>
int search_in(const T* text, int len, const T* pattern, int plen, int start, int flags);
template <>
int search_in<char>(const char* text, int len, const char* pattern, int plen, int start, int flags) {
  return find_in_text(text, len, pattern, plen, start, flags);
}
template <>
int search_in<wchar_t>(const wchar_t* text, int len, const wchar_t* pattern, int plen, int start, int flags) {
  return find_in_text_w(text, len, pattern, plen, start, flags);
}

// Compares characters exactly, so the find flags have no effect on this test. A set of xyz matches
// a paragraph holding any one of x, y or z.
template <class T>
bool holds_member(const T* text, int len, const T* set, int set_len) {
  for (int i = 0; i < len; ++i)
    for (int j = 0; j < set_len; ++j)
      if (text[i] == set[j]) return true;
  return false;
}

// Whether the paragraph text[0, len) (content: its first content_len
// characters, without the line break) is discarded.
template <class T>
bool paragraph_discarded(const DiscardRule& rule, const T* text, int len, int content_len) {
  if (rule.by_length) return compare_op_int(rule.op, content_len, rule.limit);
  const T* pattern = reinterpret_cast<const T*>(rule.pattern.data);
  // The length counts bytes, so four 2-byte characters have a length of 8 and plen is 4.
  int plen = rule.pattern.length / static_cast<int>(sizeof(T));
  switch (rule.how) {
    case discard_test_contains: return search_in(text, len, pattern, plen, 0, rule.find_flags) >= 0;
    case discard_test_lacks: return search_in(text, len, pattern, plen, 0, rule.find_flags) < 0;
    case discard_test_prefix: return search_in(text, len, pattern, plen, 0, rule.find_flags) == 0;
    case discard_test_suffix:
      // The length check comes first because a not-found result of -1 would equal 2 - 3 for a
      // pattern one character too long. For "the end" and the pattern "end" the match must sit at
      // 7 - 3 = 4.
      return content_len >= plen &&
             search_in(text, len, pattern, plen, content_len, rule.find_flags | FIND_BACKWARD) == content_len - plen;
    case discard_test_member: return holds_member(text, len, pattern, plen);
    default: return false;
  }
}

// Removes the discarded paragraphs (each with its line break) in place;
// answers how many.
template <class T>
int paragraphs_discard(String& t, const DiscardRule& rule) {
  T* text = reinterpret_cast<T*>(t.data);
  int n = t.length / static_cast<int>(sizeof(T));
  // kept is the write position and never passes start, so copying forwards within the same buffer
  // cannot overwrite unread text. When "a\nbb\nc" loses "bb", kept is 2 while start is 5, c moves
  // to index 2 and the final length is 3.
  int kept = 0, removed = 0;
  for (int start = 0; start < n;) {
    int next = start;
    while (next < n && text[next] != '\n' && text[next] != '\r') ++next;
    int content_len = next - start;
    // CR, LF and CR LF each end one paragraph, and an empty line is a paragraph of content length
    // 0.
    if (next < n && text[next] == '\r') ++next;
    if (next < n && text[next] == '\n') ++next;
    if (paragraph_discarded(rule, text + start, next - start, content_len)) {
      ++removed;
    } else {
      if (kept != start)
        for (int i = start; i < next; ++i) text[kept + i - start] = text[i];
      kept += next - start;
    }
    start = next;
  }
  // The length is set in bytes, not characters.
  t.length_in_block_set(kept * static_cast<int>(sizeof(T)));
  return removed;
}

// The rule is passed by address, so the caller's object must live until apply_text_transform
// returns.
int tools_discard(String& t, intptr_t rule_address) {
  const DiscardRule& rule = *reinterpret_cast<const DiscardRule*>(rule_address);
  return rule.wide ? paragraphs_discard<wchar_t>(t, rule) : paragraphs_discard<char>(t, rule);
}

String count_grouped(int n) {
  String s = String::from_int(n);
  s.group_thousands(true);
  return s;
}

// The discarding's report; with something discarded the box offers "Undo".
void discard_result_show(EditboxControl& box, int count, bool by_text) {
  char text[64];
  if (count <= 0) {
    message_box(discard_title, by_text ? "The search string was not found." : "No paragraphs were discarded.", 0,
                box.window, nullptr);
    return;
  }
  std::snprintf(text, sizeof text, "%d paragraph%s discarded.", count, count == 1 ? " was" : "s were");
  // The message box lets other events run, so the box may be destroyed meanwhile and another
  // control may take its address. The serial tells the two apart, and it is read again only after
  // control_is_alive has answered yes.
  int32_t own_serial = box.serial;
  int answer = message_box_choice(discard_title, text, {"OK", "Undo~!~Recover the discarded paragraphs."}, 0,
                                  box.window, nullptr);
  if (answer == discard_undo_button && control_is_alive(&box) && box.serial == own_serial) box.undo();
}

}  // namespace

bool EditboxControl::paragraphs_alphabetize(bool descending) {
  BusyState busy;
  busy.begin();
  WorkingWindow working(this, "Alphabetize Paragraphs");
  intptr_t how = (text_mode() == editbox_mode_utf16 ? sort_wide : 0) | (descending ? sort_descending : 0);
  bool done = apply_text_transform(tools_sort, transform_break_before | transform_keep_added_break, nullptr, how);
  if (!done) sound_play_error();
  return done;
}

bool EditboxControl::duplicate_paragraphs_discard() {
  int count = 0;
  {
    // The inner scope closes the working window before the result message opens.
    WorkingWindow working(this, duplicates_title);
    if (!apply_text_transform(tools_duplicates, transform_needs_multi_line, &count,
                              text_mode() == editbox_mode_utf16))
      count = 0;
  }
  String text;
  if (count <= 0) {
    text.assign("No duplicate paragraphs were found.");
  } else {
    text = count_grouped(count);
    text += count == 1 ? " duplicate paragraph was discarded." : " duplicate paragraphs were discarded.";
  }
  message_box(duplicates_title, text.c_str(), 0, window, nullptr);
  return true;
}

// Discards each paragraph whose content length, without its line break, satisfies op against
// limit. A failed transform returns 0, the same as nothing discarded.
int EditboxControl::paragraphs_discard_by_length(int op, int limit) {
  DiscardRule rule;
  rule.wide = text_mode() == editbox_mode_utf16;
  rule.by_length = true;
  rule.op = op;
  rule.limit = limit;
  int count = 0;
  if (!apply_text_transform(tools_discard, transform_no_added_break, &count, reinterpret_cast<intptr_t>(&rule)))
    count = 0;
  if (count == 0) discard_input_messages();
  return count;
}

// This method and its _w twin forward to each other only when the text mode does not fit, after
// converting the search text, so the calls cannot go back and forth. A failed conversion returns
// 0.
int EditboxControl::paragraphs_discard_matching(const String& text, uint32_t match_flags, int how) {
  if (text.is_empty()) return 0;
  if (text_mode() != editbox_mode_utf16) {
    DiscardRule rule;
    rule.pattern = text;
    // Other bits are masked off and these two go to the search unchanged, so their constants must
    // keep the values it expects.
    rule.find_flags = static_cast<int>(match_flags & (editbox_discard_ignore_case | editbox_discard_whole_word));
    rule.how = how;
    int count = 0;
    if (!apply_text_transform(tools_discard, transform_no_added_break, &count, reinterpret_cast<intptr_t>(&rule)))
      count = 0;
    if (count == 0) discard_input_messages();
    return count;
  }
  String text_w;
  if (!to_wide(text, text_w)) return 0;
  return paragraphs_discard_matching_w(text_w, match_flags, how);
}

int EditboxControl::paragraphs_discard_matching_w(const String& text_w, uint32_t match_flags, int how) {
  if (text_w.is_empty()) return 0;
  if (text_mode() != editbox_mode_utf16) {
    String narrow;
    if (!to_8bit(text_w, narrow)) return 0;
    return paragraphs_discard_matching(narrow, match_flags, how);
  }
  DiscardRule rule;
  rule.wide = true;
  rule.pattern = text_w;
  rule.find_flags = static_cast<int>(match_flags & (editbox_discard_ignore_case | editbox_discard_whole_word));
  rule.how = how;
  int count = 0;
  if (!apply_text_transform(tools_discard, transform_no_added_break, &count, reinterpret_cast<intptr_t>(&rule)))
    count = 0;
  if (count == 0) discard_input_messages();
  return count;
}

void EditboxControl::discard_paragraphs_dialog() {
  if (selection_state == editbox_selection_block || !editbox_tool_hooks.discard_paragraphs_dialog_run) return;
  DiscardParagraphsChoice choice;
  discard_choice_load(choice);
  choice.selection_only = has_normal_selection();
  // A failed check shows its message and returns to the dialog.
  for (;;) {
    // Taken again for each round, because the control can be destroyed or replaced while the
    // dialog is open.
    int32_t own_serial = serial;
    if (!editbox_tool_hooks.discard_paragraphs_dialog_run(this, choice)) return;
    if (!control_is_alive(this) || serial != own_serial) return;
    // The search text is kept before the checks, so it survives a choice that they reject.
    if (choice.by_text && !choice.search_w.is_empty()) discard_search_text_kept() = choice.search_w;
    const char* problem = discard_choice_problem(choice);
    if (!problem) break;
    message_box(discard_title, problem, 0, window, nullptr);
  }
  discard_choice_store(choice);
  int count;
  switch (discard_choice_mode(choice)) {
    // The comparison is strict: with a limit of 100, a paragraph of 100 characters stays and one
    // of 101 goes.
    case discard_mode_longer: count = paragraphs_discard_by_length(COMPARE_GREATER, choice.longer_than); break;
    case discard_mode_shorter: count = paragraphs_discard_by_length(COMPARE_LESS, choice.shorter_than); break;
    default: {
      // The dialog asks for case sensitivity while the search takes the opposite flag, hence the
      // inversion.
      uint32_t match_flags = (choice.case_sensitive ? 0 : editbox_discard_ignore_case) |
                             (choice.whole_word ? editbox_discard_whole_word : 0);
      count = paragraphs_discard_matching_w(choice.search_w, match_flags, choice.how);
    }
  }
  discard_result_show(*this, count, choice.by_text);
}

namespace {

// Runs a whole-text tool and reports how much it changed: "changed" with
// the count, or "No changes were made.", titled; false (with the error
// sound) when the tool could not run.
bool tool_run_and_report(EditboxControl& box, TextTransformFunction tool, uint32_t flags, const char* title,
                         const char* changed) {
  int count = 0;
  if (!box.apply_text_transform(tool, flags, &count, box.text_mode() == editbox_mode_utf16)) {
    sound_play_error();
    return false;
  }
  char text[64];
  // changed is used as the format string, so it must hold exactly one %d for the count.
  if (count > 0)
    std::snprintf(text, sizeof text, changed, count);
  else
    std::snprintf(text, sizeof text, "No changes were made.");
  message_box(title, text, 0, box.window, nullptr);
  return true;
}

}  // namespace

// Returns true when nothing needed changing as well; false means that the transform did not
// succeed.
bool EditboxControl::spaces_normalize() {
  return tool_run_and_report(*this, tools_spaces, transform_unchanged_ok, "Normalize Spaces",
                             "%d changes were made.");
}

bool EditboxControl::trailing_spaces_trim() {
  uint32_t flags = transform_break_before | transform_keep_added_break | transform_unchanged_ok;
  return tool_run_and_report(*this, tools_trim, flags, "Trim Trailing Spaces",
                             "%d whitespace characters were deleted.");
}
