// EditboxControl: the spell check. The speller reads the text from the
// current position to the end, and after wrapping from the start up to
// where the check began; each misspelled word is selected and shown in the
// "Spell Check" window, whose answer changes, skips, ignores or adds it.
// A UTF-16 text that goes to the speller's 8-bit interface is searched in
// a code-page copy whose positions are mapped back to the text.
#include <windows.h>

#include <vector>

#include "qx/core/string.h"
#include "qx/stdcontrols/editbox.h"
#include "qx/stdcontrols/editbox_spell_check.h"
#include "qx/stdcontrols/message_box_window.h"
#include "qx/stdcontrols/spell_check_window.h"
#include "qx/stdcontrols/spell_checker_open.h"
#include "qx/system/busy_state.h"
#include "qx/system/message_pump.h"
#include "qx/system/speller.h"
#include "qx/system/vendor_info.h"
#include "qx/window/stock_pictures.h"

namespace {

constexpr const char* spell_title = "Spell Check";

int32_t window_own_run(SpellCheckWindow& window, EditboxControl& box) { return window.run_for(box.window); }

SpellWindowRunner window_runner = nullptr;

String widened(const char* text) {
  String out;
  out.assign_widened(text);
  return out;
}

// What the speller reads: the box's own text (8-bit, or UTF-16 for the
// wide search), or a code-page copy of a UTF-16 text with both position
// maps (a character may take two bytes; a surrogate pair becomes one "?").
struct SpellSearchText {
  bool wide = false;
  bool mapped = false;
  String text;
  std::vector<int> copy_of_text;  // text index -> copy index (one past the end too)
  std::vector<int> text_of_copy;  // copy index -> text index (one past the end too)

  int to_copy(int i) const { return mapped ? copy_of_text[i] : i; }
  int to_text(int i) const { return mapped ? text_of_copy[i] : i; }
};

bool is_surrogate_pair(const wchar_t* s, int i, int n) {
  return i + 1 < n && s[i] >= 0xD800 && s[i] <= 0xDBFF && s[i + 1] >= 0xDC00 && s[i + 1] <= 0xDFFF;
}

void copy_build(const String& text_w, int code_page, SpellSearchText& out) {
  const wchar_t* s = text_w.c_str_w();
  int n = text_w.length_w();
  out.mapped = true;
  out.copy_of_text.assign(n + 1, 0);
  out.text_of_copy.clear();
  std::string bytes;
  bool utf = code_page == CP_UTF8 || code_page == CP_UTF7;
  for (int i = 0; i < n;) {
    int units = is_surrogate_pair(s, i, n) ? 2 : 1;
    char buf[8];
    int made = 0;
    if (units == 1)
      made = WideCharToMultiByte(code_page, utf ? 0 : WC_NO_BEST_FIT_CHARS, s + i, 1, buf, sizeof buf,
                                 utf ? nullptr : "?", nullptr);
    if (made <= 0) {
      buf[0] = '?';
      made = 1;
    }
    for (int u = 0; u < units; ++u) out.copy_of_text[i + u] = static_cast<int>(bytes.size());
    for (int b = 0; b < made; ++b) out.text_of_copy.push_back(i);
    bytes.append(buf, made);
    i += units;
  }
  out.copy_of_text[n] = static_cast<int>(bytes.size());
  out.text_of_copy.push_back(n);
  out.text.assign(bytes.data(), static_cast<int>(bytes.size()));
}

// The word's first position for a check starting at the caret: back to
// the word's start when the caret stands inside one.
int word_start_before(const String& text, bool wide, int caret) {
  auto word_char = [&](int i) {
    int code = wide ? text.c_str_w()[i] : static_cast<unsigned char>(text.c_str()[i]);
    return speller_is_word_char(code);
  };
  int length = wide ? text.length_w() : text.length;
  if (caret <= 0 || caret >= length || !word_char(caret) || !word_char(caret - 1)) return caret;
  int start = caret - 1;
  while (start > 0 && word_char(start - 1)) --start;
  return start;
}

// "Spell check completed on N words." and how the misspellings ended.
void report_show(EditboxControl& box) {
  String text("Spell check completed on ");
  text.append(String::from_int64_grouped(spell_check_words_examined()));
  text.append(" words.");
  if (spell_check_misspellings_found() == 0) {
    text.append("\r\nNo misspelled words found.");
  } else if (spell_check_misspellings_fixed() > 0) {
    text.append("\r\n");
    text.append(String::from_int(spell_check_misspellings_fixed()));
    text.append(" misspelled words were fixed.");
  }
  message_box(spell_title, text.c_str(), box_icon_information, box.window, stock_picture_named(spell_picture_name));
}

}  // namespace

SpellWindowRunner spell_window_runner_set(SpellWindowRunner runner) {
  SpellWindowRunner old = window_runner;
  window_runner = runner;
  return old;
}

int32_t EditboxControl::spell_check(uint32_t check_flags) {
  const char* page = vendor_info.speller_page_address;
  if (!page || !*page || layout.password || is_read_only()) return spell_check_unavailable;
  uint32_t shown_before = options & editbox_selection_always_shown;
  options |= editbox_selection_always_shown;
  int32_t own_serial = serial;
  int32_t result = spell_check_run(check_flags);
  if (control_is_alive(this) && serial == own_serial)
    options = (options & ~static_cast<uint32_t>(editbox_selection_always_shown)) | shown_before;
  return result;
}

namespace {

// The text as the speller reads it, by the text mode and the speller's
// interface.
void search_text_prepare(EditboxControl& box, bool wide_search, SpellSearchText& out) {
  out = SpellSearchText();
  if (box.text_mode() != editbox_mode_utf16) {
    out.text = box.text();
  } else if (wide_search) {
    out.wide = true;
    out.text = box.text_w();
  } else {
    copy_build(box.text_w(), box.code_page_get(), out);
  }
}

// One step on from where the speller found nothing and did not move: past
// the character and the rest of its word, so that no search starts inside
// a word (the part of a word would be taken for a misspelled word).
int step_past_word(const SpellSearchText& t, int position, int end) {
  auto word_char = [&](int i) {
    int code = t.wide ? t.text.c_str_w()[i] : static_cast<unsigned char>(t.text.c_str()[i]);
    return speller_is_word_char(code);
  };
  int limit = t.to_copy(end);
  int c = t.to_copy(position) + 1;
  while (c < limit && word_char(c - 1) && word_char(c)) ++c;
  if (c > limit) c = limit;
  return t.to_text(c);
}

// The next misspelled word from position up to end (text positions): its
// start and length, false when none. position is set where the speller
// left it.
bool misspelling_find(const SpellSearchText& t, int& position, int end, int& word_start, int& word_length) {
  Speller& s = speller();
  int p = t.to_copy(position);
  int count = t.to_copy(end);
  int length = t.wide ? s.find_misspelling_w(t.text.c_str_w(), count, &p) : s.find_misspelling(t.text.c_str(), count, &p);
  if (p > count) p = count;
  if (length <= 0) {
    if (p > t.to_copy(position)) position = t.to_text(p);
    return false;
  }
  word_start = t.to_text(p);
  word_length = t.to_text(p + length) - word_start;
  return true;
}

// Part of an 8-bit text.
String bytes_of(const String& text, int start, int length) {
  String out;
  out.assign(text.c_str() + start, length);
  return out;
}

// The word of the text as UTF-16 (for the window), and as the speller's
// 8-bit word when the box is 8-bit.
String word_w_of(EditboxControl& box, int start, int length) {
  if (box.text_mode() == editbox_mode_utf16) {
    String all = box.text_w();
    String w;
    w.assign_w(all.c_str_w() + start, length);
    return w;
  }
  String w;
  box.to_wide(bytes_of(box.text(), start, length), w);
  return w;
}

// The window beside the selected word (its rectangle on the screen).
void window_place(SpellCheckWindow& w, EditboxControl& box) {
  Rect r;
  if (!box.window || !box.window->hwnd || !box.selection_rect(r)) return;
  POINT corners[2] = {{r.left, r.top}, {r.right, r.bottom}};
  MapWindowPoints(box.window->hwnd, nullptr, corners, 2);
  w.beside_word_set(Rect(corners[0].x, corners[0].y, corners[1].x, corners[1].y));
}

// Shows one misspelled word: selected and blinking, the window with the
// word and the speller's suggestions; the window's answer.
int32_t word_ask(EditboxControl& box, SpellCheckWindow& w, int start, int length) {
  {
    BusyState busy;
    busy.begin();
    if (!box.layout.wrap) box.caret_set(start, true);
    box.selection_set(start, start + length);
    box.selection_blink_set(true);
    window_place(w, box);
    String word_w = word_w_of(box, start, length);
    w.word_set(word_w.c_str_w(), word_w.length_w());
    const char* block;
    if (box.text_mode() == editbox_mode_utf16) {
      block = speller().find_similar_w(word_w.c_str_w(), word_w.length_w());
    } else {
      String word = bytes_of(box.text(), start, length);
      block = speller().find_similar(word.c_str(), word.length);
    }
    w.suggestions_set(block);
    speller().free_result(block);
    pump_messages_no_input();
  }
  int32_t own_serial = box.serial;
  int32_t answer = window_runner ? window_runner(w, box) : window_own_run(w, box);
  if (control_is_alive(&box) && box.serial == own_serial) box.selection_blink_set(false);
  return answer;
}

// Ignore All: the word goes to the speller's ignore list.
void word_ignore_all(EditboxControl& box, int start, int length) {
  if (box.text_mode() == editbox_mode_utf16) {
    String w = word_w_of(box, start, length);
    speller().add_ignore_w(w.c_str_w(), w.length_w());
  } else {
    String word = bytes_of(box.text(), start, length);
    speller().add_ignore(word.c_str(), word.length);
  }
}

// Add: the window's word to the dictionary; false (with the message) when
// it is already correct.
bool word_add(EditboxControl& box, SpellCheckWindow& w) {
  String word_w = w.word_box.text_w();
  if (speller().is_misspelled_w(word_w.c_str_w(), word_w.length_w())) {
    speller().add_word_w(word_w.c_str_w(), word_w.length_w());
    return true;
  }
  String text = widened("The word \"");
  text.append_w(word_w.c_str_w());
  String tail = widened("\" is already in the dictionary.");
  text.append_w(tail.c_str_w());
  message_box_w(widened("Error"), text, box_icon_error, box.window, nullptr);
  return false;
}

// Change: the word replaced by the window's word as one undo step, the
// replacement selected; its length.
int word_change(EditboxControl& box, SpellCheckWindow& w, int start, int length) {
  String replacement = w.word_box.text_w();
  box.selection_set(start, start + length);
  int before = box.text_length();
  box.insert_text(replacement, editbox_insert_wide, editbox_select_new);
  int new_length = box.text_length() - before + length;
  box.selection_set(start, start + new_length);
  spell_check_fixed_add();
  return new_length;
}

// Acts on the window's answer for the word; the position to go on from.
// A Change after wrapping moves the end (given) by the length difference.
int word_answer_apply(EditboxControl& box, SpellCheckWindow& w, int32_t answer, int start, int length, int* end) {
  switch (answer) {
    case spell_result_change: {
      int new_length = word_change(box, w, start, length);
      if (end) *end += new_length - length;
      return start + new_length;
    }
    case spell_result_ignore_all:
      word_ignore_all(box, start, length);
      return start + length;
    case spell_result_add:
      return word_add(box, w) ? start + length : start;
    default:  // Ignore
      return start + length;
  }
}

}  // namespace

int32_t EditboxControl::spell_check_run(uint32_t check_flags) {
  if (!spell_checker_open(window, -1)) return spell_check_unavailable;
  Speller& s = speller();
  bool wide_mode = text_mode() == editbox_mode_utf16;
  int start = word_start_before(wide_mode ? text_w() : text(), wide_mode, caret);
  bool wide_search = wide_mode && s.has_wide_search();
  if (!(check_flags & spell_check_keep_counters)) spell_check_counters_reset();

  SpellSearchText search;
  search_text_prepare(*this, wide_search, search);
  int32_t own_serial = serial;
  int position = start, end = text_length();
  bool wrapped = start == 0;
  int32_t result = spell_check_finished;
  for (;;) {
    if (!wrapped) end = text_length();
    if (spell_check_search_hook(position, end)) break;
    int word_start = 0, word_length = 0;
    int from = position;
    if (!misspelling_find(search, position, end, word_start, word_length)) {
      if (position < end) {
        if (position == from) position = step_past_word(search, position, end);
        continue;
      }
      if (wrapped || (check_flags & spell_check_no_wrap)) break;
      wrapped = true;
      position = 0;
      end = start;
      continue;
    }
    SpellCheckWindow w;
    int32_t answer = word_ask(*this, w, word_start, word_length);
    if (!control_is_alive(this) || serial != own_serial) return spell_result_stop;
    if (answer == spell_result_stop) {
      result = spell_result_stop;
      break;
    }
    position = word_answer_apply(*this, w, answer, word_start, word_length, wrapped ? &end : nullptr);
    if (answer == spell_result_change) search_text_prepare(*this, wide_search, search);
  }
  if (!(check_flags & spell_check_no_report)) report_show(*this);
  return result;
}
