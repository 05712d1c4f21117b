// The printed table of contents and index (nqf_print.h): entries as paths
// (contents titles split at "\", index keywords at ","), parent components
// printed once as headings, the last component with dotted leaders to its
// page number at the column's right edge; the index in columns of about
// three inches. Drawn in the printer's device pixels.
#include <algorithm>
#include <cmath>
#include <vector>

#include "qx/help/nqf_document.h"
#include "qx/help/nqf_print.h"
#include "qx/window/canvas.h"
#include "qx/window/font_data.h"
#include "qx/window/printer_canvas.h"

namespace {

// Prints the contents list and the index from paths split into components. ListPages opens a page
// when the first line needs one, moves through columns and pages as they fill, and closes the last
// page at the end; its methods share the current column, the y position and the open-page flag.
// Contents entries keep document order, while index entries are sorted. The index takes its page
// numbers from run.anchor_pages, so nqf_print_links_connect has to run first. Stored pages count
// from 0 and gain 1 here.
double size_limited(double size) { return std::clamp(size, nqf_print_font_min, nqf_print_font_max); }

// One entry: its path components and its page number (0: none).
struct ListEntry {
  std::vector<String> path;
  int32_t page = 0;
};

// Splits at the separator; blanks around each component go.
std::vector<String> path_split(const String& text, char separator) {
  std::vector<String> out;
  int start = 0;
  // Goes one step past the end to close the last component. Empty components are kept: "a,,b"
  // gives three and empty text gives one, so the result always has an element.
  for (int i = 0; i <= text.length; ++i) {
    if (i < text.length && text.data[i] != separator) continue;
    String part;
    part.assign_exact(text.data + start, i - start);
    part.trim_left_whitespace();
    part.trim_right_whitespace();
    out.push_back(part);
    start = i + 1;
  }
  return out;
}

// Lays list lines out in columns, page after page.
class ListPages {
 public:
  ListPages(NQFPrintRun& run, const char* title, double entry_size, double title_size, double line_factor,
            int columns_wanted)
      : run_(run), p_(*run.printer), title_(title) {
    entry_font_ = run.doc->default_font;
    entry_font_.size = size_limited(entry_size);
    title_font_ = run.doc->default_font;
    title_font_.size = size_limited(title_size);
    line_height_ = line_height(entry_font_, line_factor);
    title_height_ = line_height(title_font_, line_factor);
    const Rect& a = run.area;
    columns_ = std::max(columns_wanted, 1);
    gap_ = static_cast<int>(std::lround(0.2 * p_.dpi.cx));
    // The gaps are taken out before dividing: 2000 pixels with three columns and gaps of 60 give
    // (2000 - 120) / 3 = 626, the remainder staying unused at the right.
    column_width_ = (a.right - a.left + 1 - gap_ * (columns_ - 1)) / columns_;
    indent_ = static_cast<int>(std::lround(0.25 * p_.dpi.cx));
    if (FontData* f = p_.font_select(entry_font_)) {
      dot_width_ = f->text_width(".", 1);
      // Reserves the width of five digits at the right edge, where entry text is clipped to leave
      // room for the page number.
      nines_ = 5 * f->text_width("9", 1);
      p_.font_restore();
    }
    dot_step_ = std::max(3 * dot_width_, static_cast<int>(std::lround(0.125 * p_.dpi.cx)));
    // The step is a divisor and a loop increment in line_print, so it must not be zero.
    dot_step_ = std::max(dot_step_, 1);
  }

  // Prints every entry; false when a page failed.
  bool print(const std::vector<ListEntry>& entries) {
    std::vector<String> previous;
    for (const ListEntry& e : entries) {
      if (e.path.empty()) continue;
      size_t k = 0;
      while (k < e.path.size() && k < previous.size() && e.path[k] == previous[k]) ++k;
      // Keeps at least the last component, so an entry with the same path as the one before still
      // prints its own page number. After "a\b\c", the path "a\b\d" starts at level 2 and prints
      // only "d".
      k = std::min(k, e.path.size() - 1);
      for (size_t level = k; level < e.path.size(); ++level) {
        const bool last = level + 1 == e.path.size();
        // Parent components pass page 0, which prints them as headings without dots or number.
        if (!line_print(e.path[level], static_cast<int>(level), last ? e.page : 0)) return false;
      }
      previous = e.path;
    }
    // With no line printed no page was opened, and an empty list counts as success.
    return !page_open_ || page_end();
  }

 private:
  int line_height(const FontSpec& font, double factor) {
    int h = 0;
    if (FontData* f = p_.font_select(font)) {
      h = f->height;
      p_.font_restore();
    }
    // The added 1 keeps lines advancing even if no font could be selected. A height of 21 with
    // factor 1.2 gives 26.2, rounded up to 27.
    return static_cast<int>(std::ceil(h * factor + 1));
  }

  bool page_begin() {
    if (!p_.print_page_start(true, false)) return false;
    page_open_ = true;
    column_ = 0;
    y_ = run_.area.top;
    if (first_page_) {
      first_page_ = false;
      if (p_.font_select(title_font_)) {
        const Rect r(run_.area.left, y_, run_.area.right, y_ + title_height_ - 1);
        p_.text_draw(r, title_, text_center_horizontal | text_no_clip);
        p_.font_restore();
      }
      // Leaves one blank title height under the title, and moves down even if the title font was
      // not available.
      y_ += 2 * title_height_;
    }
    return true;
  }

  bool page_end() {
    // Cleared before the call, so the page no longer counts as open even if ending it fails.
    page_open_ = false;
    return p_.print_page_end(true, false);
  }

  // The next line's top: the next column or page when this one is full.
  bool line_place() {
    if (!page_open_ && !page_begin()) return false;
    if (y_ + line_height_ - 1 <= run_.area.bottom) return true;
    if (column_ + 1 < columns_) {
      ++column_;
      y_ = run_.area.top;
      return true;
    }
    // The fit is not tested again on the new page, so a line taller than the area is still printed
    // and does not start page after page.
    if (!page_end() || !page_begin()) return false;
    return true;
  }

  bool line_print(const String& text, int level, int32_t page) {
    if (!line_place()) return false;
    const int left = run_.area.left + column_ * (column_width_ + gap_);
    const int right = left + column_width_ - 1;
    const int x = left + level * indent_;
    const int limit = right - nines_;
    FontData* f = p_.font_select(entry_font_);
    if (f) {
      // Deep indents can push x beyond the limit; the maximum keeps the rectangle's right edge
      // from falling left of its start.
      const Rect clip(x, y_, std::max(x, limit), y_ + line_height_ - 1);
      p_.text_out(x, y_, text.c_str(), &clip, 0, text.length);
      if (page > 0) {
        const String number = String::from_int(page);
        const int number_left = right - f->text_width(number.c_str(), number.length);
        const int text_end = std::min(x + f->text_width(text.c_str(), text.length), limit);
        // Dots sit on a grid measured from the column's left edge, so they line up from row to
        // row. Text ending 100 pixels in with a step of 38 puts the first dot at 114.
        int dot = left + ((text_end - left) / dot_step_ + 1) * dot_step_;
        for (; dot + dot_width_ < number_left; dot += dot_step_) p_.text_out(dot, y_, ".", nullptr, text_no_clip, 1);
        p_.text_out(number_left, y_, number.c_str(), nullptr, text_no_clip, number.length);
      }
      p_.font_restore();
    }
    y_ += line_height_;
    return true;
  }

  NQFPrintRun& run_;
  PrinterCanvas& p_;
  const char* title_;
  FontSpec entry_font_, title_font_;
  int line_height_ = 1, title_height_ = 1;
  int columns_ = 1, gap_ = 0, column_width_ = 1, indent_ = 0;
  int dot_width_ = 1, nines_ = 0, dot_step_ = 1;
  int column_ = 0, y_ = 0;
  bool page_open_ = false, first_page_ = true;
};

// The index's sort key: no double quotes, commas as tabs, lower case.
String index_key(const String& keyword) {
  String key;
  for (int i = 0; i < keyword.length; ++i) {
    const char c = keyword.data[i];
    if (c == '"') continue;
    // The length of 1 is what makes passing &c valid, since a single character has no terminator.
    // A tab has a lower code than a space or a letter, which places subentries ahead of longer
    // words in byte order.
    key.append(c == ',' ? "\t" : &c, 1);
  }
  key.to_lower_ascii();
  return key;
}

String unquoted(const String& text) {
  String out;
  for (int i = 0; i < text.length; ++i)
    if (text.data[i] != '"') out.append(text.data + i, 1);
  return out;
}

}  // namespace

bool nqf_print_contents(NQFPrintRun& run) {
  if (run.step(String("Printing Table of Contents"), 0.98)) return false;
  NQFDocument& doc = *run.doc;
  std::vector<ListEntry> entries;
  for (int32_t t = 0; t < doc.topics.count; ++t) {
    NQFTopic& topic = *doc.topic_get(t);
    if (topic.title.is_blank() || topic.ofptoc || topic.noprint) continue;
    entries.push_back(ListEntry{path_split(topic.title, '\\'), topic.first_page + 1});
  }
  // Before the size limits, a font size of 10 gives entries of 12 and a title of 16.8.
  const double entry_size = size_limited(run.request->settings.font_size * 1.2);
  ListPages pages(run, "Table Of Contents", entry_size, entry_size * 1.4, 1.2, 1);
  return pages.print(entries);
}

bool nqf_print_index(NQFPrintRun& run) {
  if (run.step(String("Printing Index"), 0.99)) return false;
  NQFDocument& doc = *run.doc;
  struct Keyed {
    String key;
    ListEntry entry;
  };
  std::vector<Keyed> keyed;
  for (const NQFIndexKeyword& k : doc.index_keywords) {
    Keyed item{index_key(k.keyword), ListEntry{path_split(unquoted(k.keyword), ','), 0}};
    // Uses the keyword with its quotes, unlike the printed path, because the anchor is looked up
    // by the full keyword text.
    String anchor = String::from_concat2("i:", k.keyword);
    anchor.to_lower_ascii();
    // A keyword without an anchor keeps page 0 and prints as plain text.
    if (const int32_t* page = run.anchor_pages.value_find(anchor)) item.entry.page = *page + 1;
    keyed.push_back(item);
  }
  // Stability keeps keywords whose keys are equal, such as "Font" and "font", in document order.
  std::stable_sort(keyed.begin(), keyed.end(), [](const Keyed& a, const Keyed& b) { return a.key.compare(b.key) < 0; });
  std::vector<ListEntry> entries;
  for (const Keyed& k : keyed) entries.push_back(k.entry);
  const double base = run.request->settings.font_size;
  // An area 6.5 inches wide gives two columns. One under three inches gives 0, which ListPages
  // raises to 1.
  const int columns = static_cast<int>((run.area.right - run.area.left + 1) / (3.0 * run.printer->dpi.cx));
  ListPages pages(run, "Index", base, base * 1.4, 1.0, columns);
  return pages.print(entries);
}
