// SearchReplace: the options, their settings and the search in a string
// (search_replace.h). The interactive run is in search_replace_run.cpp.
#define PCRE2_CODE_UNIT_WIDTH 0
#include "qx/forms/search_replace.h"

#include <pcre2.h>

#include <climits>
#include <vector>

#include "qx/core/codepage.h"
#include "qx/core/codepage_units.h"
#include "qx/core/replace_options.h"
#include "qx/core/text_search.h"
#include "qx/forms/qx_config.h"
#include "qx/system/ini_settings_store.h"

// Finds or replaces text in a string, with plain, wildcard or regular expression patterns, over
// 8-bit or UTF-16 text. Both public entries end in replace_in_units(), which checks the request
// and hands it to the regex replace, the plain replace or the find. The position goes in as the
// start, negative for the default end, and comes back as the end of the match or last replacement,
// or -1. Compiled patterns are cached per text form, and the setters drop them when they go stale.
// This instance is the one the table's and edit boxes' search hooks share.
SearchReplace table_search_settings;

namespace {

// Converts between the engine's two forms ("?" for what the code page
// lacks).
String converted(const String& text, bool to_wide, int code_page) {
  // An empty text skips the conversion, but a wide result is still assigned L"" so that it is a
  // UTF-16 string and can be read as one.
  String out;
  if (text.is_empty()) {
    if (to_wide) out.assign_w(L"");
    return out;
  }
  if (to_wide)
    multibyte_to_wide_str(text, out, code_page);
  else
    wide_to_multibyte_str(text, out, code_page, "?", CODEPAGE_NO_BEST_FIT);
  return out;
}

// Lengths and positions are in units of the text's own form: bytes for 8-bit text, UTF-16 units
// for wide text. The two must not be mixed.
int engine_units(const String& text, bool wide_text) { return wide_text ? text.length_w() : text.length; }

// What String::search_replace did, occurrence by occurrence in the order
// it found them: where each stood in the old text, its length and its
// replacement's length.
struct ReplaceRecord {
  struct Occurrence {
    int at;
    int length;
    int replacement_length;
  };
  std::vector<Occurrence> found;
  bool wide_text = false;
};

// Called by the string search for each occurrence. user_data carries the address of the
// ReplaceRecord, and options.current is the replacement whose length is noted.
bool record_occurrence(String&, ReplaceOptions& options, int position, int length) {
  auto* record = reinterpret_cast<ReplaceRecord*>(options.user_data);
  record->found.push_back({position, length, engine_units(options.current, record->wide_text)});
  return false;  // every occurrence is replaced
}

// Where the replacement of the last occurrence found ends in the new text.
int last_replacement_end(const ReplaceRecord& record) {
  // Only occurrences to the left of the last one found shift it, and a backward search finds them
  // in descending order, hence the comparison by position. Replacing "a" by "bb" forward in "a-a"
  // records 0 and 2: 2 moves to 3 and the result is 5. Backward, the last one found is at 0 and
  // the result is 2. The record must not be empty.
  const ReplaceRecord::Occurrence& last = record.found.back();
  int at = last.at;
  for (const auto& o : record.found)
    if (o.at < last.at) at += o.replacement_length - o.length;
  return at + last.replacement_length;
}

// PCRE2's option bits as Regex passes them on.
constexpr uint32_t regex_caseless = PCRE2_CASELESS;
constexpr uint32_t regex_substitute_global = PCRE2_SUBSTITUTE_GLOBAL;

int regex_substitute(Regex& regex, bool wide_text, const String& text, const String& replacement, String& out,
                     int start, uint32_t options, RegexMatch* match) {
  if (wide_text)
    return regex.substitute_w(match, text.c_str_w(), text.length_w(), replacement.c_str_w(), replacement.length_w(),
                              out, start, options);
  return regex.substitute(match, text.c_str(), text.length, replacement.c_str(), replacement.length, out, start,
                          options);
}

}  // namespace

// ---- options ----

uint32_t search_regex_options(bool case_sensitive) { return case_sensitive ? 0 : regex_caseless; }

int SearchReplace::find_flags() const {
  int flags = 0;
  if (!case_sensitive) flags |= FIND_NOCASE;
  if (whole_word) flags |= FIND_WHOLE_WORD;
  if (is_question_mark_mode()) flags |= FIND_QUESTION_MARK;
  if (is_asterisk_mode()) flags |= FIND_WILDCARD;
  if (is_backward()) flags |= FIND_BACKWARD;
  return flags;
}

// Without replace-all the search is told to stop after its first replacement.
int SearchReplace::replace_flags() const { return find_flags() | (replace_all ? 0 : static_cast<int>(REPLACE_FIRST_ONLY)); }

// pattern_for() compiles again at the next use. Whatever changes the search text, the case option
// or the text form has to end up here, or the old pattern goes on being used.
void SearchReplace::patterns_free() {
  regex_8.free();
  regex_16.free();
}

void SearchReplace::search_text_set(const String& text) {
  // Setting the same text again keeps the compiled patterns.
  if (text.length == search_text.length && text.equals(search_text)) return;
  search_text = text;
  patterns_free();
}

void SearchReplace::search_text_set(const char* text) { search_text_set(String(text ? text : "")); }

// The replacement is not part of a compiled pattern, so nothing needs to be freed.
void SearchReplace::replace_text_set(const String& text) {
  if (text.length == replace_text.length && text.equals(replace_text)) return;
  replace_text = text;
}

void SearchReplace::case_sensitive_set(bool on) {
  if (case_sensitive == on) return;
  case_sensitive = on;
  patterns_free();
}

// Converts both texts along with the flag, so the three always agree. Going to 8-bit loses
// characters the code page lacks: they become "?" and do not return when switched back. If the
// form is already right, nothing happens and the code page is not looked at.
void SearchReplace::wide_set(bool on, int code_page) {
  if (wide == on) return;
  search_text = converted(search_text, on, code_page);
  replace_text = converted(replace_text, on, code_page);
  wide = on;
  patterns_free();
}

String SearchReplace::search_text_as(bool wide_form, int code_page) const {
  return wide_form == wide ? search_text : converted(search_text, wide_form, code_page);
}

String SearchReplace::replace_text_as(bool wide_form, int code_page) const {
  return wide_form == wide ? replace_text : converted(replace_text, wide_form, code_page);
}

// Compiles on first use and then returns the cached pattern, whatever code page is passed. A
// caller that changes the code page must call patterns_free() first, as table_prepare() does. Null
// means the expression does not compile; it is tried again on the next call.
Regex* SearchReplace::pattern_for(bool wide_form, int code_page) {
  Regex& regex = wide_form ? regex_16 : regex_8;
  if (!regex.code) {
    String pattern = search_text_as(wide_form, code_page);
    const uint32_t options = search_regex_options(case_sensitive);
    if (wide_form)
      regex.compile_w(pattern.c_str_w(), options);
    else
      regex.compile(pattern.c_str(), options);
  }
  return regex.code ? &regex : nullptr;
}

// ---- settings ----

void SearchReplace::exchange_settings(SettingsStore& store) {
  // The texts and the case option go through copies, because on reading the setters must compare
  // them with the old values to drop stale patterns. The other options are not compiled in and are
  // exchanged directly.
  String search = search_text, replacement = replace_text;
  // Each form has its own setting names. The form itself is not stored, so it must be chosen
  // before loading.
  if (wide) {
    store.exchange_string_w("SearchString2", search);
    store.exchange_string_w("ReplaceString2", replacement);
  } else {
    store.exchange_string("SearchString", search);
    store.exchange_string("ReplaceString", replacement);
  }
  bool case_on = case_sensitive;
  store.exchange_bool("CaseSensitive", &case_on);
  store.exchange_bool("WholeWord", &whole_word);
  store.exchange_int("AdvancedMode", &mode);
  store.exchange_int("Direction", &direction);
  store.exchange_bool("PromptOnReplace", &prompt_on_replace);
  store.exchange_bool("ReplaceAll", &replace_all);
  store.exchange_bool("Option1", &option1);
  store.exchange_bool("Option2", &option2);
  if (store.writing) return;
  // Read values that make no sense fall back to the plain forward search.
  if (mode < search_mode_plain || mode > search_mode_regex) mode = search_mode_plain;
  if (direction < search_forward || direction > search_backward_from_end) direction = search_forward;
  search_text_set(search);
  replace_text_set(replacement);
  case_sensitive_set(case_on);
}

void SearchReplace::save_settings() {
  INI_SettingsStore store(globals_ini_path());
  store.enter(search_settings_section);
  store.writing = true;
  exchange_settings(store);
}

void SearchReplace::load_settings() {
  INI_SettingsStore store(globals_ini_path());
  store.enter(search_settings_section);
  store.writing = false;
  exchange_settings(store);
}

// ---- running on a string ----

int SearchReplace::replace_in_string(String& text, int& position, int code_page, int& match_length) {
  // An 8-bit engine works on the bytes as they are, without any conversion.
  if (!wide) return replace_in_units(text, false, position, code_page, match_length);
  // A UTF-16 engine searches the text as UTF-16 units that keep every byte
  // (codepage_units.h): only what is replaced changes, and offsets go back
  // as the text's own bytes.
  CodepageUnits units;
  if (!codepage_units_from_bytes(text, code_page, units))
    return replace_in_converted(text, position, code_page, match_length);
  // A negative start is passed on, so replace_in_units() picks the default end. Otherwise the byte
  // offset becomes a unit index. With byte_at 0, 1, 3, 4 for "aéb" in UTF-8, byte 2 lies inside
  // "é" and gives unit 2, the "b"; an offset past the end stops at the last entry.
  int at = position;
  if (at > 0) {
    // The first unit at or after the byte offset.
    int u = 0;
    while (u < static_cast<int>(units.byte_at.size()) - 1 && units.byte_at[static_cast<size_t>(u)] < at) ++u;
    at = u;
  }
  const int result = replace_in_units(units.text_w, true, at, code_page, match_length);
  if (result == search_string_refused) return result;
  if (at < 0) {
    position = -1;
    return result;
  }
  // The unit positions now refer to the searched text as it is after the call. A replacement
  // therefore needs the map of the new text, built while the bytes are written back; a mere find
  // can reuse the old map and leaves the text untouched.
  std::vector<int> byte_at;
  if (replace_mode && result == search_string_found)
    codepage_units_to_bytes(units.text_w, code_page, text, byte_at);
  else
    byte_at = std::move(units.byte_at);
  const int last = static_cast<int>(byte_at.size()) - 1;
  const auto byte_of = [&byte_at, last](int unit) {
    return byte_at[static_cast<size_t>(unit < 0 ? 0 : (unit > last ? last : unit))];
  };
  position = byte_of(at);
  // Must run before match_length is overwritten, since it still counts units here. Finding "é" in
  // "aéb" gives at 2 and length 1: position becomes byte 3 and the length 3 - 1 = 2 bytes.
  match_length = position - byte_of(at - match_length);
  return result;
}

// The whole text converted to UTF-16 and back, for a code page whose
// characters cannot be told apart one by one.
int SearchReplace::replace_in_converted(String& text, int& position, int code_page, int& match_length) {
  String text_w = converted(text, true, code_page);
  int at = position;
  // There is no map here, so the start is found by converting the text before it and counting the
  // units that gives.
  if (at > 0) {
    String before;
    before.assign(text.c_str(), at < text.length ? at : text.length);
    at = converted(before, true, code_page).length_w();
  }
  int result = replace_in_units(text_w, true, at, code_page, match_length);
  if (result == search_string_refused) return result;
  // Written back only after a replacement, so a mere search never sends the caller's text through
  // the round trip.
  if (replace_mode && result == search_string_found) text = converted(text_w, false, code_page);
  if (at < 0) {
    position = -1;
    return result;
  }
  // Position and length are measured by converting the text up to the match's end, and the match
  // itself, back to bytes.
  String before;
  before.assign_w(text_w.c_str_w(), at);
  String match_w;
  match_w.assign_w(text_w.c_str_w() + at - match_length, match_length);
  position = converted(before, false, code_page).length;
  match_length = converted(match_w, false, code_page).length;
  return result;
}

// Takes UTF-16 text whatever form the engine is in; the code page matters only when the engine's
// own texts are 8-bit and must be converted.
int SearchReplace::replace_in_string_w(String& text, int& position, int code_page, int& match_length) {
  return replace_in_units(text, true, position, code_page, match_length);
}

// The common path of all string searches. A refusal means that the request cannot run at all,
// unlike a search that finds nothing, and leaves text and position as they were.
int SearchReplace::replace_in_units(String& text, bool wide_text, int& position, int code_page, int& match_length) {
  // Every call counts its own replacements.
  replacements = 0;
  match_length = 0;
  // Regular expressions run forward only.
  if (mode == search_mode_regex && is_backward()) return search_string_refused;
  const int units = engine_units(text, wide_text);
  // A negative start means the end of the text for a backward search and 0 for a forward one; a
  // start past the end is pulled back to the end.
  if (position < 0) position = is_backward() ? units : 0;
  if (position > units) position = units;
  if (mode == search_mode_regex) {
    // Compiled here even for a find, so that a bad expression is reported as refused and not as
    // "not found".
    Regex* regex = pattern_for(wide_text, code_page);
    if (!regex) return search_string_refused;
    if (replace_mode) return regex_replace(*regex, text, wide_text, position, code_page, match_length);
  } else if (replace_mode) {
    return plain_replace(text, wide_text, position, code_page, match_length);
  }
  return find_in_units(text, wide_text, position, code_page, match_length);
}

int SearchReplace::regex_replace(Regex& regex, String& text, bool wide_text, int& position, int code_page,
                                 int& match_length) {
  const String replacement = replace_text_as(wide_text, code_page);
  const int old_units = engine_units(text, wide_text);
  String out;
  RegexMatch last;
  const uint32_t options = replace_all ? regex_substitute_global : 0;
  const int count = regex_substitute(regex, wide_text, text, replacement, out, position, options, &last);
  // A pattern that fails while matching (a PCRE2 error) finds nothing.
  if (count <= 0 || last.offset(0) < 0) {
    position = -1;
    return search_string_not_found;
  }
  // These offsets refer to the old text, not to the result.
  const int last_start = last.offset(0), last_length = last.length(0);
  // The last replacement's own length: the same substitution of that match
  // alone.
  int replaced_length = engine_units(out, wide_text) - old_units + last_length;
  // With several, the change covers them all: "b-b" becomes "xyz-xyz" and would give 7 - 3 + 1 =
  // 5. Replacing the last match alone gives "b-xyz" and 5 - 3 + 1 = 3.
  if (count > 1) {
    String alone;
    if (regex_substitute(regex, wide_text, text, replacement, alone, last_start, 0, nullptr) == 1)
      replaced_length = engine_units(alone, wide_text) - old_units + last_length;
  }
  replacements += count;
  // What follows the last match is unchanged, so the end of the last replacement is found by
  // counting back from the end of the new text.
  const int tail = old_units - (last_start + last_length);
  text.take(out);
  if (wide_text && text.length == 0) text.assign_w(L"");
  position = engine_units(text, wide_text) - tail;
  match_length = replaced_length;
  return search_string_found;
}

int SearchReplace::plain_replace(String& text, bool wide_text, int& position, int code_page, int& match_length) {
  ReplaceRecord record;
  record.wide_text = wide_text;
  ReplaceOptions options;
  options.flags = static_cast<unsigned>(replace_flags());
  options.start = position;
  options.max_count = replace_all ? INT_MAX : 1;
  options.find_text = search_text_as(wide_text, code_page);
  options.replacement = replace_text_as(wide_text, code_page);
  options.callback = record_occurrence;
  // The record is a local, which works because the callback runs within the search call below.
  options.user_data = reinterpret_cast<intptr_t>(&record);
  if (wide_text)
    text.search_replace_w(options);
  else
    text.search_replace(options);
  // The recorded occurrences, not the search's return value, tell whether anything was replaced.
  if (record.found.empty()) {
    position = -1;
    return search_string_not_found;
  }
  replacements += static_cast<int32_t>(record.found.size());
  position = last_replacement_end(record);
  match_length = record.found.back().replacement_length;
  return search_string_found;
}

int SearchReplace::find_in_units(String& text, bool wide_text, int& position, int code_page, int& match_length) {
  const int units = engine_units(text, wide_text);
  if (mode == search_mode_regex) {
    Regex* regex = pattern_for(wide_text, code_page);
    int at = position, length = 0;
    // Regex::find answers false for no match and for a PCRE2 error alike.
    const bool found = regex && (wide_text ? regex->find_w(text.c_str_w(), units, &at, &length, 0)
                                           : regex->find(text.c_str(), units, &at, &length, 0));
    if (!found) {
      position = -1;
      return search_string_not_found;
    }
    // The position is the end of the match, so a forward search can go on from it; the start is
    // position minus match_length.
    position = at + length;
    match_length = length;
    return search_string_found;
  }
  const String pattern = search_text_as(wide_text, code_page);
  const int pattern_units = engine_units(pattern, wide_text);
  WildcardPortions portions;
  // Only a "*" pattern can match a text of another length than its own, so only then are the
  // matched portions collected.
  WildcardPortions* occurrences = is_asterisk_mode() ? &portions : nullptr;
  const int at = wide_text ? text.find_w(pattern.c_str_w(), position, find_flags(), pattern_units, occurrences)
                           : text.find(pattern.c_str(), position, find_flags(), pattern_units, occurrences);
  if (at < 0) {
    position = -1;
    return search_string_not_found;
  }
  int length = pattern_units;
  // For "a*c" in "xabbc" the match starts at 1 and ends at 5, so the length is 4 although the
  // pattern has 3 units.
  if (occurrences) length = (wide_text ? wildcard_match_end_w(occurrences) : wildcard_match_end(occurrences)) - at;
  position = at + length;
  match_length = length;
  return search_string_found;
}
