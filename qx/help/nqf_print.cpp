// The print settings, the format texts, the default progress and the print
// engine's run (nqf_print.h): printer and job, printable area, number band,
// layout of every topic for the printer, the division into pages, the page
// references, the pages in order, then the contents and the index.
#include "qx/help/nqf_print.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "qx/core/var.h"
#include "qx/forms/progress_window.h"
#include "qx/help/nqf_document.h"
#include "qx/system/settings_store.h"
#include "qx/system/ticks.h"
#include "qx/window/canvas.h"
#include "qx/window/print_job.h"
#include "qx/window/printer_canvas.h"
#include "qx/window/window_base.h"

// ---- settings ----

namespace {

// One Var carries the value in either direction. On reading, the setting changes only when the
// store answers true and the number is finite.
void real_exchange(SettingsStore& store, const char* key, double& value) {
  Var v;
  if (store.writing) {
    v.double_set(value);
    store.exchange(key, v);
    return;
  }
  if (!store.exchange(key, v)) return;
  const double read = v.to_double();
  // A NaN or infinite number is dropped here, since it would otherwise spread through the margin
  // and font arithmetic.
  if (std::isfinite(read)) value = read;
}

// The test is negated so that NaN, which fails every comparison, also gives the minimum. A size of
// 1.5 becomes 2 and 500 becomes 200.
double font_limited(double size) {
  if (!(size >= nqf_print_font_min)) return nqf_print_font_min;
  return std::min(size, nqf_print_font_max);
}

}  // namespace

void NQFPrintSettings::exchange(SettingsStore& store) {
  real_exchange(store, "FontSize", font_size);
  // Only a size just read is limited, and writing stores the setting as it stands. The print run
  // therefore limits the size again wherever it uses it.
  if (!store.writing) font_size = font_limited(font_size);
  real_exchange(store, "MarginLeft", margin_left);
  real_exchange(store, "MarginRight", margin_right);
  real_exchange(store, "MarginTop", margin_top);
  real_exchange(store, "MarginBottom", margin_bottom);
  store.exchange_string("HardlinkFormat", hardlink_format);
  // Read through a plain int so that the range can be checked before the setting changes. A stored
  // 9 turns numbering off (0), while an absent key keeps the present position.
  int position = numbering_position;
  if (store.exchange_int("NumberingPosition", &position) && !store.writing)
    numbering_position = position >= print_position_none && position <= print_position_bottom_right ? position : 0;
  store.exchange_string("NumberingFormat", numbering_format);
  store.exchange_bool("PrintIndex", &print_index);
  store.exchange_bool("PrintTOC", &print_toc);
  store.exchange_bool("Reverse", &reverse);
}

// ---- formats ----

String nqf_print_number_text(const String& format, int32_t number) {
  // Built by joining pieces, so a "%" in the user's format is plain text. Only the first "?" is
  // replaced: "Page ? of ?" with 7 gives "Page 7 of ?".
  String out;
  const int mark = format.find_char('?');
  if (mark < 0) return out;
  out.assign_exact(format.data, mark);
  out.append(String::from_format("%d", number));
  out.append(format.data + mark + 1, format.length - mark - 1);
  return out;
}

String nqf_print_layout_hard_link(const String& format) {
  // This call only tests for a "?", and its text is overwritten below. Once it is not empty, the
  // mark found next is certain to be 0 or more.
  String out = nqf_print_number_text(format, 0);
  if (out.is_empty()) return out;
  const int mark = format.find_char('?');
  out.assign_exact(format.data, mark);
  out.append(nqf_print_layout_number);
  out.append(format.data + mark + 1, format.length - mark - 1);
  // Hard blanks replace the ordinary ones throughout, so "(page ?)" becomes one unbroken run with
  // "99" holding the place of the number.
  for (int i = 0; i < out.length; ++i)
    if (out.data[i] == ' ') out.data[i] = nqf_print_hard_blank;
  return out;
}

// Prefixes are compared byte for byte: "topic:3" is internal, "Topic:3" and "file:a;topic:3" are
// not. During layout link_end uses the answer to decide whether a link gets a page reference.
bool nqf_link_target_internal(const String& target) {
  if (target == "i") return true;
  for (const char* prefix : {"i:", "s:", "toc:", "topic:"}) {
    const int n = static_cast<int>(strlen(prefix));
    if (target.length >= n && memcmp(target.data, prefix, static_cast<size_t>(n)) == 0) return true;
  }
  return false;
}

// ---- progress ----

void NQFPrintProgress::open(WindowBase* owner) {
  // Makes the first step of each run show its text at once, however recent the last update of an
  // earlier run.
  text_shown_ = false;
  open_progress(owner && WindowBase::is_alive(owner) ? owner : nullptr, "Print", "Printing...", nullptr, 0);
}

void NQFPrintProgress::close() { close_progress(); }

bool NQFPrintProgress::step(const String& text, double fraction) {
  const uint32_t now = tick_now();
  // Only the text is held back by the interval. The fraction is passed on and an abort is looked
  // for at every call.
  if (!text_shown_ || tick_distance(last_text_tick_, now) >= nqf_print_text_interval_ms) {
    progress_text_set(text.c_str());
    last_text_tick_ = now;
    text_shown_ = true;
  }
  return set_global_progress(fraction) || progress_aborted();
}

// ---- the run ----

bool NQFPrintRun::step(const String& text, double fraction) { return progress->step(text, fraction); }

bool NQFPrintRun::printable(int32_t t) const {
  NQFTopic* topic = doc->topic_get(t);
  return topic && !topic->noprint;
}

// A null list chooses every topic, but an empty one chooses none. Elements are counted from the
// list's front, not from the start of its storage.
bool NQFPrintRun::chosen(int32_t t) const {
  const Throng<int32_t>* list = request->chosen;
  if (!list) return true;
  for (int i = 0; i < list->count; ++i)
    if (list->data[list->front + i] == t) return true;
  return false;
}

namespace {

// The document's layout state while printing, given back on every way out.
class DocumentRestore {
 public:
  // Takes copies of what the layout is about to change, so it must be constructed before
  // topics_confect runs.
  DocumentRestore(NQFDocument& doc)
      : doc_(doc), canvas_(doc.canvas), size_(doc.default_font.size), width_(doc.available_width) {}
  ~DocumentRestore() {
    doc_.hard_link_text.clear();
    doc_.canvas_set(canvas_);
    doc_.default_font.size = size_;
    doc_.available_width = width_;
    for (NQFTopic& topic : doc_.topics) {
      topic.rendition.clear();
      topic.links.clear();
      topic.anchors.clear();
      topic.page_breaks.clear();
    }
    // The variables hold the printing flag and the printer's tab distance.
    doc_.state_refs_drop();
    doc_.variables.clear();
  }

 private:
  NQFDocument& doc_;
  Canvas* canvas_;
  double size_;
  int32_t width_;
};

// The printer in twentieths of a point for laying out and replaying
// topics; popped when it goes.
class TwipsMapping {
 public:
  // Maps 1440 logical units to one inch on both axes; at 600 dpi a device pixel is 2.4 units.
  // Twenty units per point make a 10-point font 200 units high. Device-pixel drawing must stay
  // outside this object's lifetime.
  explicit TwipsMapping(PrinterCanvas& printer) : printer_(printer) {
    printer.mapping_mode_push();
    printer.mapping_mode_anisotropic();
    printer.extents_set(Size(1440, 1440), printer.dpi);
    printer.pixels_per_point = 20.0;
  }
  ~TwipsMapping() { printer_.mapping_mode_pop(); }

 private:
  PrinterCanvas& printer_;
};

// The printable area by the margins (the bottom at least half an inch);
// false when the printer gives no resolution or nothing is left.
bool area_make(NQFPrintRun& run) {
  const NQFPrintSettings& s = run.request->settings;
  PrinterCanvas& p = *run.printer;
  if (p.dpi.cx <= 0 || p.dpi.cy <= 0) return false;
  run.area = print_page_rect(p, s.margin_left, s.margin_top, s.margin_right,
                             std::max(s.margin_bottom, nqf_print_bottom_min));
  // The rectangle's edges are inclusive, so equal left and right still leave one column of pixels.
  return run.area.right >= run.area.left && run.area.bottom >= run.area.top;
}

// The page-number band: twice the number font's height off the top or the
// bottom of the area, the number in the half nearest the edge.
void number_band_make(NQFPrintRun& run) {
  const NQFPrintSettings& s = run.request->settings;
  // A format without "?" has nowhere to put the number, so numbering is off and no band is taken
  // from the area.
  run.number_position = s.numbering_format.find_char('?') < 0 ? 0 : s.numbering_position;
  if (run.number_position < print_position_top_left || run.number_position > print_position_bottom_right) {
    run.number_position = 0;
    return;
  }
  // Points to device pixels, rounded up: 10 points at 600 dpi is 83.3, so 84. The area then loses
  // 168 rows, 84 for the number and 84 as a gap.
  const int height = static_cast<int>(std::ceil(font_limited(s.font_size) / 72.0 * run.printer->dpi.cy));
  const bool top = run.number_position <= print_position_top_right;
  // A reference, so the cuts below shorten the run's own area. The page height must be worked out
  // only after this.
  Rect& a = run.area;
  if (top) {
    run.number_rect = Rect(a.left, a.top, a.right, a.top + height - 1);
    a.top += 2 * height;
  } else {
    run.number_rect = Rect(a.left, a.bottom - height + 1, a.right, a.bottom);
    a.bottom -= 2 * height;
  }
  // Positions 1-3 and 4-6 both give columns 0, 1, 2. Position 5 gives (5 - 1) % 3 = 1, the centre;
  // column 0 adds no flag and stays left.
  const int column = (run.number_position - 1) % 3;
  run.number_align = text_center_vertical | (column == 1 ? text_center_horizontal : column == 2 ? text_align_right : 0);
}

bool job_start(NQFPrintRun& run) {
  if (run.step(String("Initializing printer"), 0)) return false;
  if (run.step(String("Starting print job..."), 0)) return false;
  if (!run.printer->print_doc_start(nqf_print_job_name, true)) return false;
  // Set only once the job has really started. From here on every false return leaves it set, and
  // nqf_print_document then cancels the job.
  run.job_open = true;
  return !run.step(String("Calculating layout..."), 0.01);
}

// Every topic laid out for the printer with `printing` true.
bool topics_confect(NQFPrintRun& run) {
  NQFDocument& doc = *run.doc;
  const NQFPrintSettings& s = run.request->settings;
  // Must be set before the topics run, because link_end appends this text after internal links. It
  // takes up room in the lines before the real page numbers are known.
  doc.hard_link_text = nqf_print_layout_hard_link(s.hardlink_format);
  doc.canvas_set(run.printer);
  // The inclusive pixel width in layout units: 4800 pixels at 600 dpi times 2.4 is 11520.
  doc.available_width = static_cast<int32_t>((run.area.right - run.area.left + 1) * run.units_x);
  doc.default_font.size = font_limited(s.font_size);
  // Fresh variables: the printing flag and the printer's units start again.
  doc.state_refs_drop();
  doc.variables.clear();
  TwipsMapping twips(*run.printer);
  // Topics that are not printable or not chosen are laid out too; the choice is applied only when
  // pages are printed.
  const int32_t n = doc.topics.count;
  for (int32_t t = 0; t < n; ++t) {
    if (run.step(String::from_format("Confecting topic %d", t + 1), 0.02 + 0.5 * t / n)) return false;
    doc.topic_run(t, true);
  }
  return true;
}

// Each topic is handed the count of pages before it, so topics must be divided in document order.
// The chosen list is not asked here: printing a selection keeps the page numbers of the whole
// document.
bool pages_divide(NQFPrintRun& run) {
  const int32_t n = run.doc->topics.count;
  run.total_pages = 0;
  for (int32_t t = 0; t < n; ++t) {
    if (run.step(String::from_format("Dividing pages for topic %d", t + 1), 0.52 + 0.02 * t / n)) return false;
    if (run.printable(t)) run.total_pages += nqf_print_topic_divide(run, t, run.total_pages);
  }
  return true;
}

// The vertical offset of a topic on its page (jy), never negative.
int32_t justify_offset(const NQFPrintRun& run, const NQFTopic& topic) {
  // With a page of 14000 units and content of 10000, centring gives 2000 and bottom 4000. A topic
  // taller than the page has no free space and starts at the top.
  const int32_t free = run.page_height - topic.rendition.content_height;
  if (free <= 0) return 0;
  if (topic.jy == nqf_topic_jy_centre) return free / 2;
  if (topic.jy == nqf_topic_jy_bottom) return free;
  return 0;
}

// Draws in device pixels, so page_print calls it after its unit mapping has ended. If the font
// can't be selected, the page goes out without its number.
void number_draw(NQFPrintRun& run, int32_t number) {
  if (run.number_position == 0) return;
  const String text = nqf_print_number_text(run.request->settings.numbering_format, number);
  FontSpec font = run.doc->default_font;
  font.size = font_limited(run.request->settings.font_size);
  if (!run.printer->font_select(font)) return;
  run.printer->text_draw(run.number_rect, text.c_str(), run.number_align | text_no_clip, text.length);
  run.printer->font_restore();
}

// One page of a topic: the slice from top replayed at the area's top
// (lower by the topic's justification).
bool page_print(NQFPrintRun& run, NQFTopic& topic, int32_t top, int32_t height, int32_t number) {
  PrinterCanvas& p = *run.printer;
  if (!p.print_page_start(true, false)) return false;
  // Clipped to this page's slice: what follows it belongs to the next page.
  const int32_t offset = justify_offset(run, topic);
  Rect slice = run.area;
  slice.top = run.area.top + static_cast<int>(offset / run.units_y);
  // Rounded up so a partly covered pixel row is kept, less 1 for the inclusive edge: 12000 units
  // at 2.4 end 4999 rows below the top. The minimum keeps the slice out of a bottom number band.
  slice.bottom = std::min(run.area.bottom, slice.top + static_cast<int>(std::ceil(height / run.units_y)) - 1);
  // Pushed before the mapping changes, because the slice is in device pixels.
  p.clip_push_intersect(slice);
  {
    TwipsMapping twips(p);
    POINT window{}, viewport{};
    SetWindowOrgEx(p.hdc, 0, 0, &window);
    // Puts layout point (0, 0) on the area's top left corner, measured from the corner of the
    // canvas's bounds.
    SetViewportOrgEx(p.hdc, run.area.left - p.bounds.left, run.area.top - p.bounds.top, &viewport);
    const Point saved = topic.rendition.origin;
    // Shifts the whole topic so that this page's top lands at the offset. For a page starting at
    // 13000 with no offset, an item at 13000 is drawn at 0.
    topic.rendition.origin = Point(0, offset - top);
    topic.rendition.replay(&p);
    topic.rendition.origin = saved;
    SetViewportOrgEx(p.hdc, viewport.x, viewport.y, nullptr);
    SetWindowOrgEx(p.hdc, window.x, window.y, nullptr);
  }
  p.clip_pop();
  // A suppressed number still counts: the following pages are numbered as if it had been printed.
  if (!topic.suppress) number_draw(run, number);
  return p.print_page_end(true, false);
}

// The topics' pages, last to first with Reverse; numbers in document order.
bool topic_pages_print(NQFPrintRun& run) {
  NQFDocument& doc = *run.doc;
  const bool reverse = run.request->settings.reverse;
  const int32_t n = doc.topics.count;
  int32_t done = 0;
  for (int32_t k = 0; k < n; ++k) {
    const int32_t t = reverse ? n - 1 - k : k;
    NQFTopic* topic = doc.topic_get(t);
    if (!run.printable(t) || !run.chosen(t)) continue;
    const int32_t count = topic->page_breaks.count;
    for (int32_t j = 0; j < count; ++j) {
      // The pages within a topic are turned round as well, otherwise a reversed topic of several
      // pages would come out in reading order.
      const int32_t page = reverse ? count - 1 - j : j;
      int32_t top = 0;
      // The page's top is the sum of the heights before it: with 13000, 12000 and 4000 the third
      // page starts at 25000. Summing afresh works in either direction.
      for (int32_t i = 0; i < page; ++i) top += *topic->page_breaks.at(i);
      if (*topic->page_breaks.at(page) <= 0) continue;
      const int32_t number = topic->first_page + page + 1;
      String text = String::from_format("Printing page #%d of %d (topic #%d page #%d of %d)", number, run.total_pages,
                                        t + 1, page + 1, count);
      if (run.step(text, 0.58 + 0.39 * done / std::max(run.total_pages, 1))) return false;
      if (!page_print(run, *topic, top, *topic->page_breaks.at(page), number)) return false;
      ++done;
    }
  }
  return true;
}

// The order matters: the band shortens the area before units and page height are taken, layout
// needs both the width and the units, and links are connected after all topics are divided because
// a reference may point forward.
bool engine_run(NQFPrintRun& run) {
  if (!job_start(run)) return false;
  bool area_ok = area_make(run);
  if (area_ok) {
    number_band_make(run);
    // Checked again because the number band may have used up a low area.
    area_ok = run.area.bottom >= run.area.top;
  }
  if (!area_ok) {
    WindowBase* owner = run.request->owner;
    WindowBase::error_show(owner && WindowBase::is_alive(owner) ? owner : nullptr, nqf_print_area_error);
    return false;
  }
  run.units_x = 1440.0 / run.printer->dpi.cx;
  run.units_y = 1440.0 / run.printer->dpi.cy;
  run.page_height = static_cast<int32_t>((run.area.bottom - run.area.top + 1) * run.units_y);
  if (!topics_confect(run)) return false;
  if (!pages_divide(run)) return false;
  if (!nqf_print_links_connect(run)) return false;
  if (!topic_pages_print(run)) return false;
  if (run.request->settings.print_toc && !nqf_print_contents(run)) return false;
  if (run.request->settings.print_index && !nqf_print_index(run)) return false;
  // Cleared before the job is ended, so a failing end is reported as false without an abort
  // following it.
  run.job_open = false;
  return run.printer->print_doc_end(true);
}

}  // namespace

bool nqf_print_document(const NQFPrintRequest& request) {
  // These refusals come before the document is touched or the progress opened, so there is nothing
  // to undo.
  if (!request.document || !request.printer || !request.printer->hdc) return false;
  NQFDocument& doc = *request.document;
  if (doc.topics.count == 0) return false;
  NQFPrintProgress fallback;
  NQFPrintRun run;
  run.request = &request;
  run.doc = &doc;
  run.printer = request.printer;
  run.progress = request.progress ? request.progress : &fallback;
  // Its destructor runs at the return below, after any cancelling of the job, so the printer
  // canvas stays set on the document until then.
  DocumentRestore restore(doc);
  run.progress->open(request.owner);
  const bool ok = engine_run(run);
  run.progress->close();
  // A job left open (abort, bad area, a failed page) is cancelled.
  if (run.job_open) run.printer->print_abort();
  return ok;
}
