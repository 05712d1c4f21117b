// Counting a text's characters, lines, paragraphs, sentences and words, and
// writing one block of counts as report lines.
#include "qx/stdcontrols/text_statistics.h"

#include <windows.h>

#include <algorithm>
#include <vector>

#include "qx/system/ticks.h"

namespace {

// Counts a stretch of text and writes the counts as tab-separated report lines.
// TextStatistics::count clamps the range, walks it once through Units for characters and words,
// then hands a copy of it to the string operations for lines, paragraphs and sentences. The struct
// carries the results to report_append, which leaves out lines that would say nothing, such as
// averages over a single paragraph. Some fields are added to and others assigned, so each count
// needs a fresh struct.
constexpr int first_present_char = 32;
constexpr int64_t reading_words_per_minute = 200;
constexpr int reading_time_min_words = 100;

bool is_high_surrogate_unit(int c) { return c >= 0xD800 && c <= 0xDBFF; }
bool is_low_surrogate_unit(int c) { return c >= 0xDC00 && c <= 0xDFFF; }

// The characters of a stretch as code units, one int each.
struct Units {
  const unsigned char* bytes = nullptr;
  const wchar_t* wide = nullptr;
  int count = 0;
  // A set wide pointer decides the kind of text. Both kinds come back as non-negative values,
  // which the callers use as table indexes.
  int at(int i) const { return wide ? static_cast<int>(static_cast<uint16_t>(wide[i])) : bytes[i]; }
};

// The distinct bytes from 32 up, in code order, turned into UTF-16 with the
// system code page.
String present_of_bytes(const Units& u) {
  // A byte is at most 255, so each one has a slot.
  bool seen[256] = {};
  for (int i = 0; i < u.count; ++i) seen[u.at(i)] = true;
  String narrow;
  for (int c = first_present_char; c < 256; ++c)
    if (seen[c]) {
      char ch = static_cast<char>(c);
      narrow.append(&ch, 1);
    }
  // The bytes are collected first and converted together, since the report is UTF-16.
  narrow.to_wide(CP_ACP);
  return narrow;
}

// The distinct code points from 32 up, in increasing order, written back as
// UTF-16 (pairs whole).
String present_of_units(const Units& u) {
  // One flag for each code point up to 0x10FFFF, so any value the loop below forms is in range.
  std::vector<bool> seen(0x110000, false);
  for (int i = 0; i < u.count; ++i) {
    int c = u.at(i);
    // The bound check covers a stretch that ends in the middle of a pair. A surrogate without its
    // partner is recorded under its own value and written back as a single unit.
    if (is_high_surrogate_unit(c) && i + 1 < u.count && is_low_surrogate_unit(u.at(i + 1))) {
      // D83D DE00 gives 0x10000 + (0x3D << 10) + 0x200 = 0x1F600. The extra step of i keeps the
      // low half from being recorded too.
      c = 0x10000 + ((c - 0xD800) << 10) + (u.at(i + 1) - 0xDC00);
      ++i;
    }
    seen[c] = true;
  }
  String out;
  for (int c = first_present_char; c < 0x110000; ++c) {
    if (!seen[c]) continue;
    if (c < 0x10000) {
      out.append_wchar(static_cast<wchar_t>(c));
    } else {
      // Undoes the pairing: 0x1F600 less 0x10000 is 0xF600, whose upper bits give 0x3D and lower
      // ten 0x200, so D83D DE00 again.
      out.append_wchar(static_cast<wchar_t>(0xD800 + ((c - 0x10000) >> 10)));
      out.append_wchar(static_cast<wchar_t>(0xDC00 + ((c - 0x10000) & 0x3FF)));
    }
  }
  return out;
}

// Characters, breaks, extended characters and the words.
void count_characters_and_words(TextStatistics& s, const Units& u) {
  int run = 0;
  for (int i = 0; i < u.count; ++i) {
    int c = u.at(i);
    if (c > 127) ++s.extended;
    if (c != '\r' && c != '\n') ++s.characters_without_breaks;
    if (text_statistics_is_separator(c)) {
      run = 0;
      continue;
    }
    // Only the first character after a separator, or at the start, finds run at 0 and opens a new
    // word.
    if (run++ == 0) ++s.words;
    ++s.word_characters;
  }
  s.characters = u.count;
}

// Lines, paragraphs and sentences by the string operations.
void count_structure(TextStatistics& s, const String& part, bool wide) {
  if (wide) {
    s.lines = part.count_lines_ignoring_last_break_w();
    s.paragraphs = part.count_line_runs_w();
    s.longest_paragraph_characters = part.longest_line_w();
    s.longest_paragraph_words = part.line_with_most_words_w();
    s.sentences = part.count_sentences_w(&s.longest_sentence, &s.shortest_sentence);
  } else {
    s.lines = part.count_lines_ignoring_last_break();
    s.paragraphs = part.count_line_runs();
    s.longest_paragraph_characters = part.longest_line();
    s.longest_paragraph_words = part.line_with_most_words();
    s.sentences = part.count_sentences(&s.longest_sentence, &s.shortest_sentence);
  }
}

// The value must already be UTF-16 like the rest of the report.
void line_append(String& report, const wchar_t* prefix, const wchar_t* name, const String& value_w) {
  report.append_w(prefix);
  report.append_w(name);
  report.append_w(L"\t");
  report.append(value_w);
  report.append_w(L"\r\n");
}

void count_line(String& report, const wchar_t* prefix, const wchar_t* name, int64_t value) {
  line_append(report, prefix, name, String::from_int64_grouped_w(value));
}

void ratio_line(String& report, const wchar_t* prefix, const wchar_t* name, double value) {
  line_append(report, prefix, name, String::from_format_w(L"%.2f", value));
}

// The reading time at 200 words a minute, without the decimal part that
// times under 100 seconds are written with.
String reading_time_text(int words) {
  String text;
  // At 200 words a minute a word takes 300 ms, so 150 words give 45000 ms. The 64-bit cast comes
  // before the multiplication, which would overflow an int from 35792 words on.
  duration_text_w(static_cast<int64_t>(words) * 60000 / reading_words_per_minute, text);
  const wchar_t* w = text.c_str_w();
  int n = text.length_w();
  int dot = -1;
  for (int i = 0; i < n && dot < 0; ++i)
    if (w[i] == L'.') dot = i;
  if (dot < 0) return text;
  // Only the point and the digits right after it are cut, so a unit that follows stays: "45.0 s"
  // would become "45 s".
  int after = dot + 1;
  while (after < n && w[after] >= L'0' && w[after] <= L'9') ++after;
  String out;
  out.append_w(w, dot);
  out.append_w(w + after, n - after);
  return out;
}

void characters_lines(const TextStatistics& s, String& report, const wchar_t* prefix) {
  count_line(report, prefix, L"Characters:", s.characters);
  count_line(report, prefix, L"Characters/Minus line-breaks:", s.characters_without_breaks);
  // The test above zero also protects the division below. Line breaks are ASCII, so the share is
  // taken of the other characters: 3 extended ones in 40 print as 7.5%.
  if (!s.no_extended && s.characters_without_breaks > 0 && s.characters_without_breaks < s.characters) {
    report.append_w(prefix);
    report.append_w(L"Characters/Extended-ASCII:\t");
    report.append(String::from_int64_grouped_w(s.extended));
    if (s.extended != 0)
      report.append(String::from_format_w(L" (%.1f%%)", s.extended * 100.0 / s.characters_without_breaks));
    report.append_w(L"\r\n");
  }
  if (!s.no_present && !s.present.is_empty()) line_append(report, prefix, L"Characters/Present:", s.present);
}

void paragraph_lines(const TextStatistics& s, String& report, const wchar_t* prefix) {
  if (s.paragraphs <= 0) return;
  count_line(report, prefix, L"Paragraphs:", s.paragraphs);
  // With one paragraph the averages and the longest values would only repeat the totals.
  if (s.paragraphs <= 1) return;
  // Held as a double so that the divisions keep their fraction: 250 words in 4 paragraphs print as
  // 62.50.
  double paragraphs = s.paragraphs;
  ratio_line(report, prefix, L"Paragraphs/Average length:", s.characters_without_breaks / paragraphs);
  if (s.sentences > 0) ratio_line(report, prefix, L"Paragraphs/Average sentences:", s.sentences / paragraphs);
  ratio_line(report, prefix, L"Paragraphs/Average words:", s.words / paragraphs);
  count_line(report, prefix, L"Paragraphs/Longest/Characters:", s.longest_paragraph_characters);
  count_line(report, prefix, L"Paragraphs/Longest/Words:", s.longest_paragraph_words);
}

void sentence_lines(const TextStatistics& s, String& report, const wchar_t* prefix) {
  // Leaving here also keeps the INT_MAX that shortest_sentence starts with out of the report.
  if (s.sentences <= 0) return;
  count_line(report, prefix, L"Sentences:", s.sentences);
  if (s.sentences > 1) {
    double sentences = s.sentences;
    ratio_line(report, prefix, L"Sentences/Average length:", s.characters_without_breaks / sentences);
    ratio_line(report, prefix, L"Sentences/Average words:", s.words / sentences);
  }
  count_line(report, prefix, L"Sentences/Longest:", s.longest_sentence);
  count_line(report, prefix, L"Sentences/Shortest:", s.shortest_sentence);
}

}  // namespace

// Other punctuation does not separate: "a;b" is one word, while "3.14" is two.
bool text_statistics_is_separator(int c) {
  return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == ',' || c == '.';
}

void TextStatistics::count(const String& text, bool wide, int first, int last) {
  int total = wide ? text.length_w() : text.length;
  first = std::clamp(first, 0, total);
  // The lower bound is the clamped first, so a reversed range becomes empty: 8 to 3 in a text of
  // 10 gives 8 to 8.
  last = std::clamp(last, first, total);
  Units u;
  u.count = last - first;
  if (wide)
    u.wide = text.c_str_w() + first;
  else
    u.bytes = reinterpret_cast<const unsigned char*>(text.c_str()) + first;
  count_characters_and_words(*this, u);
  String part = wide ? text.substr_w(first, u.count) : text.substr(first, u.count);
  count_structure(*this, part, wide);
  // Skipped by default; the caller clears no_present before counting to get this list.
  if (!no_present) present = wide ? present_of_units(u) : present_of_bytes(u);
}

void TextStatistics::report_append(String& report, const wchar_t* prefix) const {
  characters_lines(*this, report, prefix);
  count_line(report, prefix, L"Lines:", lines);
  paragraph_lines(*this, report, prefix);
  // Exactly 100 words still give no reading time; 101 do.
  if (words > reading_time_min_words) line_append(report, prefix, L"Reading Time:", reading_time_text(words));
  sentence_lines(*this, report, prefix);
  // Checked above 1, which also rules out a division by zero.
  if (words > 1) {
    count_line(report, prefix, L"Words:", words);
    ratio_line(report, prefix, L"Words/Average length:", static_cast<double>(word_characters) / words);
  }
}
