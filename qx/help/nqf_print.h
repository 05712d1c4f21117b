// Printing a help document: the print settings a help view keeps per
// document, the progress the printing reports through, and the print engine
// that lays the chosen topics out for a printer, cuts them into pages
// (keep blocks respected), fills in the page references after internal
// links, and prints the pages with their numbers, then optionally a table of
// contents and a multi-column index with dotted leaders.
//
// Units: topics are laid out in twentieths of a point (1440 per inch) on
// the printer canvas; page numbers, the contents and the index are drawn in
// the printer's device pixels (paper coordinates).
//
// Invariants: whatever way the engine ends, the document's canvas, base font
// size, available width and hard-link text are given back as they were
// before it (the hard-link text empty) and every topic's rendition is
// dropped, so the screen never shows a printer layout; every page cut of a
// topic has a height above 0 or ends that topic's division. User formats
// never reach a printf-style formatter. Main thread only.
#pragma once

#include <cstdint>

#include "qx/containers/hashtable.h"
#include "qx/containers/throng.h"
#include "qx/core/geometry.h"
#include "qx/core/string.h"

class DrawList;
class NQFDocument;
class PrinterCanvas;
class SettingsStore;
class WindowBase;

// The base font size's limits (points).
constexpr double nqf_print_font_min = 2.0;
constexpr double nqf_print_font_max = 200.0;
// The bottom margin is never less than this when printing (inches).
constexpr double nqf_print_bottom_min = 0.5;
// The first "?" of the hard-link format while laying out.
constexpr const char* nqf_print_layout_number = "99";
// The blank of the layout's hard-link text (a non-breaking blank).
constexpr char nqf_print_hard_blank = '\xA0';
// Page text updates of the progress window at most this often.
constexpr uint32_t nqf_print_text_interval_ms = 200;
constexpr const char* nqf_print_job_name = "NQF Document";
constexpr const char* nqf_print_area_error = "Error: invalid print area";

// The view's print settings (section "Printer" of the document's settings).
struct NQFPrintSettings {
  double font_size = 10.0;
  double margin_left = 0.25;
  double margin_right = 0.25;
  double margin_top = 0.5;
  double margin_bottom = 0.5;
  String hardlink_format = String("(page ?)");
  int32_t numbering_position = 5;  // 0 none; 1-3 top left/centre/right; 4-6 bottom
  String numbering_format = String("Page ?");
  bool print_index = false;
  bool print_toc = false;
  bool reverse = false;

  // Every setting back to its default.
  void reset() { *this = NQFPrintSettings(); }
  // The keys in their order, in the store's current section and direction;
  // an absent key leaves its setting; a size read is limited to 2-200.
  void exchange(SettingsStore& store);
};

// The format with its first "?" replaced by the number and every other
// byte, "%" included, as written; empty when the format has no "?".
String nqf_print_number_text(const String& format, int32_t number);
// The layout's hard-link text: blanks as non-breaking blanks, the first "?"
// as "99"; empty without "?".
String nqf_print_layout_hard_link(const String& format);
// Whether a link target leads inside the document ("i:", "s:", "toc:",
// "topic:" or exactly "i").
bool nqf_link_target_internal(const String& target);

// Where the engine reports its phases. The default opens the framework's
// global progress window ("Print", "Printing..."), shows the phase texts at
// most every 200 ms and answers its Abort.
class NQFPrintProgress {
 public:
  virtual ~NQFPrintProgress() = default;
  virtual void open(WindowBase* owner);
  virtual void close();
  // The phase's text and the fraction done; true when the user aborted.
  virtual bool step(const String& text, double fraction);

 private:
  uint32_t last_text_tick_ = 0;
  bool text_shown_ = false;
};

// One print run's inputs.
struct NQFPrintRequest {
  NQFDocument* document = nullptr;
  PrinterCanvas* printer = nullptr;  // attached to a printer
  NQFPrintSettings settings;
  // Topic numbers chosen in the dialog's list; null: every printable topic.
  const Throng<int32_t>* chosen = nullptr;
  WindowBase* owner = nullptr;  // owns the error boxes and the progress
  NQFPrintProgress* progress = nullptr;  // null: the global progress window
};

// Prints the document (the steps are in nqf_print.cpp); true when the job
// ended. False for a document without topics, an abort, an invalid print
// area ("Error: invalid print area" shown) or a printer call that failed.
bool nqf_print_document(const NQFPrintRequest& request);

// ---- the engine's steps (nqf_print_layout.cpp, nqf_print_tables.cpp) ----

// One run of the engine: the request, the printable area and the number
// band, in device pixels.
struct NQFPrintRun {
  const NQFPrintRequest* request = nullptr;
  NQFDocument* doc = nullptr;
  PrinterCanvas* printer = nullptr;
  NQFPrintProgress* progress = nullptr;
  Rect area;
  Rect number_rect;
  unsigned number_align = 0;
  int32_t number_position = 0;
  // Layout units per device pixel, across and down.
  double units_x = 1.0;
  double units_y = 1.0;
  int32_t page_height = 0;  // layout units
  int32_t total_pages = 0;
  bool job_open = false;  // started and neither ended nor aborted
  // "topic:n" and every anchor of the printable topics -> page (0-based).
  HashTable<int32_t, String> anchor_pages;

  // The phase text and progress; true when aborted.
  bool step(const String& text, double fraction);
  bool printable(int32_t t) const;
  bool chosen(int32_t t) const;
};

// Cuts a printable topic into pages: its page heights and first page
// number; answers the number of pages.
int32_t nqf_print_topic_divide(NQFPrintRun& run, int32_t t, int32_t pages_before);
// The end of a page starting at top (layout units, exclusive), of at most
// page_height: the top of the highest item that would be cut in the lower
// half of the page (or its keep block's top when that lies inside the
// page), so the page's last line is the device line above it.
int32_t nqf_print_page_end(DrawList& list, int32_t top, int32_t page_height, bool keep_blocks);
// The anchors of the printable topics with their pages, then the links'
// page references; false when aborted.
bool nqf_print_links_connect(NQFPrintRun& run);
// The table of contents and the index pages; false when a page failed or
// the user aborted.
bool nqf_print_contents(NQFPrintRun& run);
bool nqf_print_index(NQFPrintRun& run);
